#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/name_store.h"
#include "platform/c_file.h"
#include "platform/codepage.h"
#include "platform/parallel_parts.h"
#include "platform/paths.h"
#include "platform/system_info.h"
#include "setfile/line_kinds.h"
#include "setfile/listing_line_name.h"
#include "setfile/set_file.h"
#include "setfile/set_file_lines.h"
#include "support/number_text.h"
#include "support/run_log.h"

namespace dorvan {

namespace {

constexpr char kDirSep = platform::kDirSep;
constexpr char kNameSep = platform::kNameSep;

std::string_view trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= 32) ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
    return s.substr(b, e - b);
}

bool endsWithSeparator(std::string_view value) {
    return platform::endsWithSeparator(value) || (!value.empty() && value.back() == kNameSep);
}

// A listing name must name a file below the entry's root, and only one name may name it: no
// empty level (an absolute path, a doubled or a trailing "\"), no "." or ".." level. (A
// drive, or a "/" that leads out, never reads back as a name: see listing_line_name.h.)
bool leavesRoot(std::string_view name) {
    size_t begin = 0;
    for (;;) {
        const size_t end = std::min(name.find(kNameSep, begin), name.size());
        const std::string_view level = name.substr(begin, end - begin);
        if (level.empty() || level == "." || level == "..") return true;
        if (end == name.size()) return false;
        begin = end + 1;
    }
}

// A single-file source names a file: a separator at its end, whoever wrote it there (the
// reader before the "*single" line, or a hand), would make it name no file at all. The
// blanks it may have stood after go too, as the line they came on would lose them when read
// again; and so does every separator they uncover, or the source saved would lose one more
// when read back.
void dropTrailingSeparator(std::string& source) {
    while (source.size() > 1 && endsWithSeparator(source)) {
        source.pop_back();
        while (!source.empty() && static_cast<unsigned char>(source.back()) <= 32)
            source.pop_back();
    }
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
    std::string_view nameField, time, size, attr;
    std::string name;    // the name field read back (setfile/listing_line_name.h)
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
    f.nameField = trim(line.substr(0, b1));
    f.time = trim(line.substr(b1 + 1, b2 - b1 - 1));
    f.size = trim(line.substr(b2 + 1, b3 - b2 - 1));
    f.attr = trim(line.substr(b3 + 1, b4 == std::string_view::npos ? b4 : b4 - b3 - 1));
    f.attrEnd = b4 == std::string_view::npos ? line.size() + 2 : b4 + 1;
    // Attributes are unsigned bits; a writer that kept them signed gave the high bit as "-".
    return readListingLineName(f.nameField, f.name) &&
           parseNumber(f.time, INT32_MIN, INT32_MAX, f.timeValue) &&
           parseNumber(f.size, INT32_MIN, INT32_MAX, f.sizeValue) &&
           parseNumber(f.attr, INT32_MIN, UINT32_MAX, f.attrValue);
}

// Listing lines are read in batches of up to this many, each batch split among threads by
// parts of at least kLinesPerPart: a listing of 100,000 lines is read on every run, and its
// names, numbers and sort keys took nearly half of a run with nothing changed.
constexpr size_t kHeldLines = 32768;
constexpr size_t kLinesPerPart = 4096;
constexpr size_t kHeldBytesPerLine = 64;  // room held for a line of a batch at first

// A listing line held for reading.
struct HeldLine {
    size_t offset = 0, length = 0;  // in the held text
    int number = 0;                 // its line number in the file
};

// What reading a held line gave: its fields (views of the held text), its record, and its
// name and sort key in its part's store. Kept apart from the held lines, by the thread that reads
// them: the main thread then touches little memory for each line it holds.
struct ReadLine {
    bool read = false;  // well formed, and its name stays below the root
    std::string_view nameField, time, size, attr;
    size_t attrEnd = 0;
    int64_t timeValue = 0, sizeValue = 0, attrValue = 0;
    const char* name = nullptr;  // the name, then its key
    size_t nameLength = 0, keyLength = 0;
    size_t traceAt = 0, traceLength = 0;  // its trace lines in its part's traces
    Owned record;                         // made on the thread that read the line
};

// A listing line gives six trace lines in a log that keeps debug lines.
constexpr uint64_t kTraceLinesPerListingLine = 6;

// What reading a part of a batch gave: a ReadLine for each of its lines, and their names
// and keys, stored where the listing keeps them: the listing takes the store over, so that
// no name is copied again, nor its memory touched first, on the main thread.
struct PartRead {
    std::vector<ReadLine> lines;
    NameStore names;
    std::string traces;  // their trace lines, where they are kept
};

// Listing lines held for reading, with what reading them gave.
struct HeldBatch {
    std::string text;
    std::vector<HeldLine> lines;
    std::vector<PartRead> parts;  // as many as the batch was read in
    std::string current;          // the entry's number, for the trace lines
};

// The trace lines of a listing line, made where it is read: they are written in line order
// with the set's other lines. The name as the line holds it: an escaped name keeps the log
// line one line.
void traceListingLine(const HeldLine& held, const ReadLine& f, std::string_view current,
                      std::string& out) {
    appendLogLine(out, {"read str ", DecimalText(held.number), " \"", f.nameField, "\""});
    appendLogLine(out, {f.time, "-", DecimalText(f.timeValue)});
    appendLogLine(out, {f.size, "-", DecimalText(f.sizeValue)});
    appendLogLine(out, {"i=", DecimalText(static_cast<int64_t>(f.attrEnd)),
                        " ls=", DecimalText(static_cast<int64_t>(held.length))});
    appendLogLine(out, {f.attr, "-", DecimalText(f.attrValue)});
    appendLogLine(out, {"Curr=", current});
}

// Reads the held lines [begin, end) into part, with their trace lines where traced.
void readHeldLines(std::string_view text, const std::vector<HeldLine>& lines, size_t begin,
                   size_t end, const platform::NameCollator& collator, PartRead& part,
                   std::string_view current, bool traced) {
    ListingFields f;
    std::string key;
    part.lines.clear();
    part.traces.clear();
    for (size_t k = begin; k < end; ++k) {
        const HeldLine& held = lines[k];
        ReadLine& out = part.lines.emplace_back();
        out.read = parseListing(text.substr(held.offset, held.length), f) && !leavesRoot(f.name);
        if (!out.read) continue;
        out.nameField = f.nameField;
        out.time = f.time;
        out.size = f.size;
        out.attr = f.attr;
        out.attrEnd = f.attrEnd;
        out.timeValue = f.timeValue;
        out.sizeValue = f.sizeValue;
        out.attrValue = f.attrValue;
        out.record = std::make_unique<tfileinfo>();
        out.record->time = static_cast<int32_t>(f.timeValue);
        out.record->size = static_cast<int32_t>(f.sizeValue);
        out.record->attr = static_cast<uint32_t>(f.attrValue);
        collator.sortKey(f.name, key);
        out.name = part.names.add(f.name, key);
        out.nameLength = f.name.size();
        out.keyLength = key.size();
        if (!traced) continue;
        out.traceAt = part.traces.size();
        traceListingLine(held, out, current, part.traces);
        out.traceLength = part.traces.size() - out.traceAt;
    }
}

// Reads a batch's lines, split among threads: threads parts at most, the calling thread's
// included; with their trace lines where traced.
void readBatch(HeldBatch& batch, const platform::NameCollator& collator, unsigned threads,
               bool traced) {
    const size_t count = batch.lines.size();
    const size_t parts = platform::partCount(count, kLinesPerPart, threads);
    if (batch.parts.size() != parts) batch.parts.resize(parts);
    platform::runInParts(parts, [&](size_t part) {
        readHeldLines(batch.text, batch.lines, platform::partBegin(count, parts, part),
                      platform::partBegin(count, parts, part + 1), collator, batch.parts[part],
                      batch.current, traced);
    });
}

enum class Field { Source, Destination, OtherDestination };

class Reader {
  public:
    Reader(Session& session, const std::string& path)
        : m_session(session), m_path(path), m_traced(session.log.LogLevel >= kLogDebug) {}

    // One line as read, not trimmed yet.
    void line(std::string_view raw);
    // Sorts the listing of the last entry.
    void end() {
        readHeldListingLines();
        finishListing();
    }
    int reported() const { return m_reported; }
    // The first line that is not blank showed that the file is not a set: no line after
    // it is to be read.
    bool notASet() const { return m_notASet; }
    void markNotASet() { m_notASet = true; }
    bool sawHeader() const { return m_current >= 0; }

  private:
    tslot1& current() { return m_session.BackupSet[m_current]; }
    void trace(const std::string& message) const { m_session.WriteLog(message, kLogDebug); }
    void header(std::string_view line);
    void beforeFirstHeader(std::string_view line);
    void keyLine(std::string_view line, size_t keywordLength, Field field);
    void singleLine();
    void excludeLine(std::string_view line);
    void zoneLine(std::string_view line);
    // Holds a listing line, to be read with the others of its batch; every batch is read
    // and taken before any other line, so that what each line logs or reports comes in
    // line order.
    void holdListingLine(std::string_view line);
    // A full batch: it is read on threads of its own while the one before it is taken and
    // the lines of the next one are held.
    void startReadingHeldLines();
    // Waits for the batch being read, if any, and takes its lines.
    void takeBatchBeingRead();
    // Reads and takes every line held: with no more lines to hold meanwhile, the batch is
    // read at once (on this thread too), and a batch of a few lines starts no thread.
    void readHeldListingLines();
    const platform::NameCollator* listingCollator();
    void take(HeldBatch& batch);
    void listingLine(ReadLine& read, std::string_view trace);
    void report(std::string_view line) { report(line, m_counter); }
    void report(std::string_view line, int number);
    void finishListing();

    Session& m_session;
    const std::string& m_path;
    const bool m_traced;  // debug lines are built only when the log keeps them
    int m_counter = 0;
    int m_current = -1;
    HeldBatch m_batches[2];
    HeldBatch* m_holding = &m_batches[0];  // where lines are held
    HeldBatch* m_beingRead = nullptr;      // the batch that m_reading reads, if any
    std::jthread m_reading;
    int m_reported = 0;
    bool m_notASet = false;
};

// The text after the "=" of a "*keyword=" line of that kind, blanks skipped on both sides of
// the "="; nothing when no "=" follows the keyword.
std::optional<std::string_view> valueOf(std::string_view line, LineKind kind) {
    size_t i = keywordLength(kind);
    while (i < line.size() && line[i] == ' ') ++i;
    if (i >= line.size() || line[i] != '=') return std::nullopt;
    ++i;
    while (i < line.size() && line[i] == ' ') ++i;
    return line.substr(i);
}

void Reader::line(std::string_view raw) {
    const std::string_view line = trim(raw);
    ++m_counter;
    const LineKind kind = lineKindOf(line);
    if (kind == LineKind::Other && m_current >= 0) {
        if (line.find('|') != std::string_view::npos) holdListingLine(line);
        return;
    }
    readHeldListingLines();
    if (kind == LineKind::Header) return header(line);
    if (m_current < 0) return beforeFirstHeader(line);
    switch (kind) {
        case LineKind::Source:
            return keyLine(line, keywordLength(kind), Field::Source);
        case LineKind::Destination:
            return keyLine(line, keywordLength(kind), Field::Destination);
        case LineKind::OtherDestination:
            return keyLine(line, keywordLength(kind), Field::OtherDestination);
        case LineKind::Single:
            return singleLine();
        case LineKind::Exclude:
            return excludeLine(line);
        case LineKind::Zone:
            return zoneLine(line);
        case LineKind::Agreed:
            // The listing is the state both sides last agreed on (engine/agreed_state.h).
            current().listingAgreed = true;
            return;
        case LineKind::Header:
        case LineKind::Other:
            break;
    }
}

void Reader::header(std::string_view line) {
    finishListing();
    m_current = m_session.BackupSet.add(std::string(line), "", "", "", false);
    if (m_traced) trace("Curr=" + std::to_string(m_current));
}

// A section line ("[" ... "]"): the shape of a header, though maybe not its keyword.
bool isSectionLine(std::string_view line) {
    return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

void Reader::beforeFirstHeader(std::string_view line) {
    if (line.empty()) return;
    // A file that does not begin as a set holds text of another kind: none of it is read,
    // so that it is never saved over with an empty set. (Before the first header every
    // line that is not blank is reported or ends the reading: none reported yet means
    // this is the first.)
    if (m_reported == 0 && !isSectionLine(line)) {
        m_notASet = true;
        return;
    }
    // A damaged first header: the lines up to the next header have no entry to belong to,
    // and a save would drop them.
    report(line);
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
        if (field == Field::Source && entry.single) {
            dropTrailingSeparator(target);
        } else if (!endsWithSeparator(target)) {
            target.push_back(kDirSep);
        }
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
    // The source line may have come first and got a separator appended.
    dropTrailingSeparator(entry.source);
    trace("single file!");
}

// "*exclude=" and the entry's rules. A second such line adds its rules to the first's.
void Reader::excludeLine(std::string_view line) {
    const std::optional<std::string_view> value = valueOf(line, LineKind::Exclude);
    if (!value) return report(line);
    std::string& rules = current().exclude;
    if (!rules.empty() && !value->empty()) rules.push_back(';');
    rules.append(*value);
    if (m_traced) trace("exclude " + rules);
}

// "*zone=" and the time zone the entry's listing was made in (engine/listing_zone.h).
void Reader::zoneLine(std::string_view line) {
    const std::optional<std::string_view> value = valueOf(line, LineKind::Zone);
    if (!value) return report(line);
    current().listingZone = std::string(*value);
    if (m_traced) trace("zone " + current().listingZone);
}

void Reader::holdListingLine(std::string_view line) {
    // Room for a whole batch at once, kept from batch to batch: memory touched anew costs
    // a page fault a page, which came to more than the threads saved.
    HeldBatch& batch = *m_holding;
    if (batch.lines.capacity() == 0) {
        batch.lines.reserve(kHeldLines);
        batch.text.reserve(kHeldLines * kHeldBytesPerLine);
    }
    HeldLine held;
    held.offset = batch.text.size();
    held.length = line.size();
    held.number = m_counter;
    batch.text.append(line);
    batch.lines.push_back(held);
    if (batch.lines.size() >= kHeldLines) startReadingHeldLines();
}

// The keys are made by the collator of the entry's listing, or of a new listing when the
// entry has none yet (given as none: the first new listing's collator takes a while to make,
// which a batch read on its own thread does there).
const platform::NameCollator* Reader::listingCollator() {
    return current().destList ? &current().destList->collator() : nullptr;
}

const platform::NameCollator& keyCollator(const platform::NameCollator* listing) {
    return listing ? *listing : Listing().collator();
}

void Reader::startReadingHeldLines() {
    // The batch before is taken while this one is read: it is done being read, and this
    // one's lines come after all of its.
    HeldBatch* const before = m_beingRead;
    if (before) m_reading.join();
    HeldBatch& batch = *m_holding;
    batch.current = std::to_string(m_current);
    m_reading = std::jthread([&batch, listing = listingCollator(), traced = m_traced] {
        readBatch(batch, keyCollator(listing), platform::helperThreadCount(), traced);
    });
    m_beingRead = &batch;
    m_holding = m_holding == &m_batches[0] ? &m_batches[1] : &m_batches[0];
    if (before) take(*before);
}

void Reader::takeBatchBeingRead() {
    if (!m_beingRead) return;
    m_reading.join();
    take(*m_beingRead);
    m_beingRead = nullptr;
}

void Reader::readHeldListingLines() {
    takeBatchBeingRead();
    if (m_holding->lines.empty()) return;
    m_holding->current = std::to_string(m_current);
    readBatch(*m_holding, keyCollator(listingCollator()), platform::helperThreadCount() + 1,
              m_traced);
    take(*m_holding);
}

void Reader::take(HeldBatch& batch) {
    const size_t count = batch.lines.size();
    const size_t parts = batch.parts.size();
    // Six trace lines for every listing line: handed to the log together.
    const RunLog::Gathering gathering(m_session.log);
    for (size_t part = 0; part < parts; ++part) {
        PartRead& read = batch.parts[part];
        const size_t begin = platform::partBegin(count, parts, part);
        for (size_t k = begin; k < platform::partBegin(count, parts, part + 1); ++k) {
            const HeldLine& held = batch.lines[k];
            ReadLine& got = read.lines[k - begin];
            const std::string_view line =
                std::string_view(batch.text).substr(held.offset, held.length);
            if (got.read)
                listingLine(got,
                            m_traced
                                ? std::string_view(read.traces).substr(got.traceAt, got.traceLength)
                                : std::string_view());
            else
                report(line, held.number);
        }
        // Only a line read stored its name, and made the entry's listing.
        if (current().destList) current().destList->adoptNames(std::move(read.names));
    }
    batch.lines.clear();
    batch.text.clear();
}

void Reader::listingLine(ReadLine& f, std::string_view trace) {
    tslot1& entry = current();
    if (!entry.destList) {
        entry.destList = std::make_unique<Listing>();
        entry.destListed = true;
        if (m_traced)
            m_session.WriteLog({"Curr=", DecimalText(m_current), " dest created"}, kLogDebug);
    }
    // Made where the line was read; one of them is of level 5, which a log keeping debug
    // lines keeps too.
    if (m_traced) m_session.log.WriteMade(trace, kTraceLinesPerListingLine, kLogDebug);
    entry.destList->appendUnsortedStored(f.name, f.nameLength, f.keyLength, std::move(f.record));
}

void Reader::report(std::string_view line, int number) {
    const std::string message =
        "Error in " + m_path + " line " + std::to_string(number) + " \"" + std::string(line) + "\"";
    if (m_session.settings.ShowErrors) m_session.port.showMessage(message);
    m_session.ReportFailure(message);
    ++m_reported;
}

void Reader::finishListing() {
    if (m_current < 0 || !current().destList) return;
    // Names that differ only in case are twins, as the scan of a file system telling them
    // apart lists them; a name given twice keeps the last line's numbers. No plan exists
    // yet, so the replaced records can go.
    current().destList->finishKeepingTwins();
    current().destList->releaseRetired();
}

// Reads every line into the session; gives false, with the set empty, for a file that
// is not a set or could not be read to its end.
bool readLines(Session& session, SetFileLines& lines, const std::string& path, bool hasContent,
               int* reportedLines) {
    Reader reader(session, path);
    std::string_view line;
    std::string converted;
    while (!reader.notASet() && lines.next(line)) {
        if (platform::legacyLineAsUtf8(line, converted)) line = converted;
        reader.line(line);
    }
    reader.end();
    // Only a file of no bytes at all is an empty set: one that holds bytes but no header
    // (NUL bytes, a byte 26, blanks: a disk image, a file cut short) is not a set, and
    // saving over it with an empty set would lose whatever it is.
    if (hasContent && !reader.sawHeader() && reader.reported() == 0 && lines.error() == 0)
        reader.markNotASet();
    if (reportedLines) *reportedLines = reader.reported();
    session.SetFileIncomplete = reader.reported() > 0;
    if (reader.notASet()) {
        const std::string message = "Not a backup set file: " + path;
        session.port.showMessage(message);
        session.ReportFailure(message);
    } else if (lines.error() != 0) {
        // A file that cannot be read to its end (a directory, a failing disk) counts as
        // one that cannot be opened: no half of it is kept.
        session.ReportFailure("error open .dvk file " + path);
    } else {
        return true;
    }
    session.BackupSet.Clear();
    return false;
}

}  // namespace

bool ReadSetFile(Session& session, const std::string& path, int* reportedLines) {
    if (reportedLines) *reportedLines = 0;
    std::FILE* file = platform::openForReading(path);
    session.SetFileIncomplete = false;
    if (!file) {
        session.ReportFailure("error open .dvk file " + path);
        return false;
    }
    SetFileLines lines(file);
    const bool hasContent = std::fgetc(file) != EOF && std::fseek(file, 0, SEEK_SET) == 0;
    const bool read = readLines(session, lines, path, hasContent, reportedLines);
    std::fclose(file);
    return read;
}

bool ReadSetText(Session& session, std::string_view text, const std::string& name,
                 int* reportedLines) {
    if (reportedLines) *reportedLines = 0;
    session.SetFileIncomplete = false;
    SetFileLines lines(text);
    return readLines(session, lines, name, !text.empty(), reportedLines);
}

}  // namespace dorvan
