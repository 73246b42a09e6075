#include "setfile/set_file.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string_view>

#include "platform/error_text.h"
#include "platform/paths.h"
#include "setfile/set_file_lines.h"

namespace dorvan {

namespace {

using std::string_view_literals::operator""sv;

constexpr char kDirSep = platform::kDirSep;
constexpr char kNameSep = platform::kNameSep;

// ---- reading ------------------------------------------------------------------------------

std::string_view trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= 32) ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
    return s.substr(b, e - b);
}

char upperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// keyword is in upper case.
bool startsWithKeyword(std::string_view line, std::string_view keyword) {
    if (line.size() < keyword.size()) return false;
    for (size_t i = 0; i < keyword.size(); ++i)
        if (upperAscii(line[i]) != keyword[i]) return false;
    return true;
}

bool endsWithSeparator(std::string_view value) {
    return !value.empty() && (value.back() == kDirSep || value.back() == kNameSep);
}

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A listing name must stay below the entry's root: no absolute path, no drive, no ".."
// level, and not the root itself. Either separator counts, since the name meets the file
// system with "\" made native and a "/" already native.
bool leavesRoot(std::string_view name) {
    if (name.empty() || name[0] == kNameSep || name[0] == kDirSep) return true;
    if (name.size() >= 2 && name[1] == ':' && isAsciiLetter(name[0])) return true;
    // A ".." level is two dots between separators or the ends of the name.
    for (size_t i = 0; i + 1 < name.size(); ++i) {
        if (name[i] != '.' || name[i + 1] != '.') continue;
        const bool startsLevel = i == 0 || name[i - 1] == kNameSep || name[i - 1] == kDirSep;
        const bool endsLevel =
            i + 2 == name.size() || name[i + 2] == kNameSep || name[i + 2] == kDirSep;
        if (startsLevel && endsLevel) return true;
    }
    return false;
}

// A decimal integer with an optional sign, within [low, high].
bool parseNumber(std::string_view text, int64_t low, int64_t high, int64_t& value) {
    if (!text.empty() && text[0] == '+') {
        text.remove_prefix(1);
        if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    }
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && value >= low && value <= high;
}

struct ListingFields {
    std::string_view name, time, size, attr;
    size_t attrEnd = 0;  // one-based position of the "|" after the attributes, or length + 2
    int64_t timeValue = 0, sizeValue = 0, attrValue = 0;
};

// Splits a listing line at its bars and reads its numbers. False for a malformed line.
bool parseListing(std::string_view line, ListingFields& f) {
    const size_t b1 = line.find('|');
    const size_t b2 = b1 == std::string_view::npos ? b1 : line.find('|', b1 + 1);
    const size_t b3 = b2 == std::string_view::npos ? b2 : line.find('|', b2 + 1);
    if (b3 == std::string_view::npos) return false;
    const size_t b4 = line.find('|', b3 + 1);
    f.name = trim(line.substr(0, b1));
    f.time = trim(line.substr(b1 + 1, b2 - b1 - 1));
    f.size = trim(line.substr(b2 + 1, b3 - b2 - 1));
    f.attr = trim(line.substr(b3 + 1, b4 == std::string_view::npos ? b4 : b4 - b3 - 1));
    f.attrEnd = b4 == std::string_view::npos ? line.size() + 2 : b4 + 1;
    // Attributes are unsigned bits; a writer that kept them signed gave the high bit as "-".
    return parseNumber(f.time, INT32_MIN, INT32_MAX, f.timeValue) &&
           parseNumber(f.size, INT32_MIN, INT32_MAX, f.sizeValue) &&
           parseNumber(f.attr, INT32_MIN, UINT32_MAX, f.attrValue);
}

enum class Field { Source, Destination, OtherDestination };

class Reader {
  public:
    Reader(Session& session, const std::string& path)
        : m_session(session), m_path(path), m_traced(session.log.LogLevel >= 5) {}

    // One line as read, not trimmed yet.
    void line(std::string_view raw);
    // Sorts the listing of the last entry.
    void end() { finishListing(); }
    int reported() const { return m_reported; }

  private:
    tslot1& current() { return m_session.BackupSet[m_current]; }
    void trace(const std::string& message) const { m_session.WriteLog(message, 5); }
    void header(std::string_view line);
    void keyLine(std::string_view line, size_t keywordLength, Field field);
    void singleLine();
    void listingLine(std::string_view line);
    void report(std::string_view line);
    void finishListing();

    Session& m_session;
    const std::string& m_path;
    const bool m_traced;  // level-5 lines are built only when the log keeps them
    int m_counter = 0;
    int m_current = -1;
    int m_reported = 0;
    bool m_sourceSeparatorAdded = false;  // by the reader, to the current entry's source
};

void Reader::line(std::string_view raw) {
    const std::string_view line = trim(raw);
    ++m_counter;
    if (startsWithKeyword(line, "[LIST")) return header(line);
    // Before the first header a line has no entry to belong to.
    if (m_current < 0) return;
    if (startsWithKeyword(line, "*SOURCE")) return keyLine(line, 7, Field::Source);
    if (startsWithKeyword(line, "*DESTINATION")) return keyLine(line, 12, Field::Destination);
    if (startsWithKeyword(line, "*ADESTINATION")) return keyLine(line, 13, Field::OtherDestination);
    if (startsWithKeyword(line, "*SINGLE")) return singleLine();
    if (line.find('|') != std::string_view::npos) listingLine(line);
}

void Reader::header(std::string_view line) {
    finishListing();
    m_current = m_session.BackupSet.add(std::string(line), "", "", "", false);
    m_sourceSeparatorAdded = false;
    if (m_traced) trace("Curr=" + std::to_string(m_current));
}

void Reader::keyLine(std::string_view line, size_t keywordLength, Field field) {
    size_t i = keywordLength;
    while (i < line.size() && line[i] == ' ') ++i;
    if (i >= line.size() || line[i] != '=') return report(line);
    ++i;
    while (i < line.size() && line[i] == ' ') ++i;
    const std::string_view value = line.substr(i);

    tslot1& entry = current();
    std::string& target = field == Field::Source        ? entry.source
                          : field == Field::Destination ? entry.destination
                                                        : entry.adestination;
    if (!value.empty()) {
        target.assign(value);
        const bool singleSource = field == Field::Source && entry.single;
        const bool append = !singleSource && !endsWithSeparator(target);
        if (append) target.push_back(kDirSep);
        if (field == Field::Source) m_sourceSeparatorAdded = append;
    }
    if (!m_traced) return;
    const char* prefix = field == Field::Source        ? "source "
                         : field == Field::Destination ? "destination "
                                                       : "other destination ";
    trace(prefix + target);
}

void Reader::singleLine() {
    tslot1& entry = current();
    entry.single = true;
    // The source line may have come first and got a separator appended; a source that
    // ended with one as written keeps it, so whatever the writer wrote reads back as it was.
    if (m_sourceSeparatorAdded) entry.source.pop_back();
    m_sourceSeparatorAdded = false;
    trace("single file!");
}

void Reader::listingLine(std::string_view line) {
    ListingFields f;
    if (!parseListing(line, f) || leavesRoot(f.name)) return report(line);

    tslot1& entry = current();
    const std::string position = m_traced ? std::to_string(m_current) : std::string();
    if (!entry.destList) {
        entry.destList = std::make_unique<Listing>();
        entry.destListed = true;
        if (m_traced) trace("Curr=" + position + " dest created");
    }
    if (m_traced) {
        trace("read str " + std::to_string(m_counter) + " \"" + std::string(f.name) + "\"");
        trace(std::string(f.time) + "-" + std::to_string(f.timeValue));
        trace(std::string(f.size) + "-" + std::to_string(f.sizeValue));
        trace("i=" + std::to_string(f.attrEnd) + " ls=" + std::to_string(line.size()));
        trace(std::string(f.attr) + "-" + std::to_string(f.attrValue));
        trace("Curr=" + position);
    }
    auto record = std::make_unique<tfileinfo>();
    record->time = static_cast<int32_t>(f.timeValue);
    record->size = static_cast<int32_t>(f.sizeValue);
    record->attr = static_cast<uint32_t>(f.attrValue);
    entry.destList->appendUnsorted(std::string(f.name), std::move(record));
}

void Reader::report(std::string_view line) {
    const std::string message = "Error in " + m_path + " line " + std::to_string(m_counter) +
                                " \"" + std::string(line) + "\"";
    if (m_session.settings.ShowErrors) m_session.port.showMessage(message);
    m_session.ReportFailure(message);
    ++m_reported;
}

void Reader::finishListing() {
    if (m_current < 0 || !current().destList) return;
    // Equal names fold as one AddObject after the other would: the first line's name text
    // with the last line's numbers. No plan exists yet, so the replaced records can go.
    current().destList->finish();
    current().destList->releaseRetired();
}

// ---- writing ------------------------------------------------------------------------------

// Text collected in blocks and written to one file; the first failure is kept.
class BlockWriter {
  public:
    explicit BlockWriter(std::FILE* file) : m_file(file) { m_text.reserve(kBlock + 4096); }
    void put(std::string_view text) {
        m_text.append(text);
        if (m_text.size() >= kBlock) flush();
    }
    void put(int64_t value) {
        char digits[24];
        auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
        (void)ec;
        m_text.append(digits, end);
    }
    void flush() {
        if (m_error == 0 && !m_text.empty() &&
            std::fwrite(m_text.data(), 1, m_text.size(), m_file) != m_text.size())
            m_error = errno != 0 ? errno : EIO;
        m_text.clear();
    }
    int error() const { return m_error; }

  private:
    static constexpr size_t kBlock = 256 * 1024;
    std::FILE* m_file;
    std::string m_text;
    int m_error = 0;
};

// Whether a listing name reads back as itself. Linux names may hold a bar, a byte 26 or
// blanks at either end, which a listing line cannot carry: such a name is left out of the
// stored listing, so the next run copies that file again instead of failing to read the set.
bool storableName(std::string_view name) {
    if (name.empty() || static_cast<unsigned char>(name.front()) <= 32 ||
        static_cast<unsigned char>(name.back()) <= 32)
        return false;
    for (char c : name)
        if (c == '|' || c == '\r' || c == '\n' || c == '\x1a') return false;
    return true;
}

void writeEntries(const tnsbackup& set, BlockWriter& out) {
    for (int i = 0; i < set.Count(); ++i) {
        const tslot1& entry = set[i];
        out.put("[List"sv);
        out.put(i);
        out.put("]\r\n*source="sv);
        out.put(entry.source);
        out.put("\r\n*destination="sv);
        out.put(entry.destination);
        out.put("\r\n*adestination="sv);
        out.put(entry.adestination);
        out.put("\r\n"sv);
        if (entry.single) out.put("*single\r\n"sv);
        if (!entry.destListed || !entry.destList) continue;
        const Listing& list = *entry.destList;
        for (int k = 0; k < list.Count(); ++k) {
            if (!storableName(list.Name(k))) continue;
            const tfileinfo& r = *list.Record(k);
            out.put(list.Name(k));
            out.put(" | "sv);
            out.put(r.time);
            out.put(" | "sv);
            out.put(r.size);
            out.put(" | "sv);
            out.put(static_cast<int64_t>(r.attr));
            out.put("\r\n"sv);
        }
    }
    out.flush();
}

// The file a save replaces: a symbolic link is followed, so the link stays in place.
std::string replacedFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(path, ec)) return path;
    const std::filesystem::path real = std::filesystem::canonical(path, ec);
    return ec ? path : real.string();
}

// Creates a file of a fresh name beside target. Gives it open for writing, or nothing with
// err set.
std::FILE* createTemporary(const std::string& target, std::string& name, int& err) {
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = target + ".tmp";
        for (int i = 0; i < 8; ++i) name.push_back(kDigits[random() % 36]);
        errno = 0;
        // "x": never opens a file that is there already.
        if (std::FILE* file = std::fopen(name.c_str(), "wbx")) return file;
        err = errno != 0 ? errno : EIO;
        if (err != EEXIST) return nullptr;
    }
    return nullptr;
}

int writeReplacing(const tnsbackup& set, const std::string& path) {
    const std::string target = replacedFile(path);
    std::string temporary;
    int err = 0;
    std::FILE* file = createTemporary(target, temporary, err);
    if (!file) return err;

    std::error_code ec;
    const auto status = std::filesystem::status(target, ec);
    if (!ec && std::filesystem::exists(status))
        std::filesystem::permissions(temporary, status.permissions(), ec);

    BlockWriter out(file);
    writeEntries(set, out);
    err = out.error();
    errno = 0;
    if (std::fclose(file) != 0 && err == 0) err = errno != 0 ? errno : EIO;
    errno = 0;
    if (err == 0 && std::rename(temporary.c_str(), target.c_str()) != 0)
        err = errno != 0 ? errno : EIO;
    if (err != 0) std::remove(temporary.c_str());
    return err;
}

}  // namespace

std::string setFileSaveError(const std::string& path, int err) {
    return "Error save " + path + ": " + platform::systemErrorText(err);
}

bool ReadSetFile(Session& session, const std::string& path, int* reportedLines) {
    if (reportedLines) *reportedLines = 0;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    session.SetFileIncomplete = false;
    if (!file) {
        session.ReportFailure("error open .dvk file " + path);
        return false;
    }
    Reader reader(session, path);
    SetFileLines lines(file);
    std::string_view line;
    while (lines.next(line)) reader.line(line);
    reader.end();
    std::fclose(file);
    if (reportedLines) *reportedLines = reader.reported();
    session.SetFileIncomplete = reader.reported() > 0;
    if (lines.error() == 0) return true;
    // A file that cannot be read to its end (a directory, a failing disk) counts as one
    // that cannot be opened: no half of it is kept.
    session.BackupSet.Clear();
    session.ReportFailure("error open .dvk file " + path);
    return false;
}

int WriteSetFile(Session& session, const std::string& path) {
    const int err = writeReplacing(session.BackupSet, path);
    if (err != 0) session.ReportFailure(setFileSaveError(path, err));
    return err;
}

}  // namespace dorvan
