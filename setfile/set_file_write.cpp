#include <charconv>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/c_file.h"
#include "platform/error_text.h"
#include "platform/file_replacement.h"
#include "platform/file_system_sync.h"
#include "setfile/listing_text.h"
#include "setfile/set_file.h"

namespace dorvan {

namespace {

using std::string_view_literals::operator""sv;

// Text collected in blocks; every full block, and the rest at the end, goes to the sink,
// so that even a listing of a million files costs no write per line.
class BlockWriter {
  public:
    // The text grows to a block once and keeps its room from block to block.
    explicit BlockWriter(std::function<void(std::string_view)> sink) : m_sink(std::move(sink)) {}
    void put(std::string_view text) {
        m_text.append(text);
        if (m_text.size() >= kBlock) flush();
    }
    // Text of its own room: a large piece goes to the sink as it is, not copied.
    void putPiece(std::string_view text) {
        if (m_text.size() + text.size() < kBlock) return put(text);
        flush();
        m_sink(text);
    }
    void put(int64_t value) {
        char digits[24];
        auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
        (void)ec;
        m_text.append(digits, end);
    }
    void flush() {
        if (!m_text.empty()) m_sink(m_text);
        m_text.clear();
    }

  private:
    static constexpr size_t kBlock = 256 * 1024;
    std::function<void(std::string_view)> m_sink;
    std::string m_text;
};

// The rules as a line can carry them: a rule holding a bar would make an older reader take
// the line for a listing line, and CR, LF or a byte 26 would end it; such rules are left out.
std::string storableRules(std::string_view rules) {
    const auto unstorable = [](std::string_view rule) {
        return rule.find_first_of("|\r\n\x1a") != std::string_view::npos;
    };
    if (!unstorable(rules)) return std::string(rules);
    std::string kept;
    while (!rules.empty()) {
        const size_t sep = rules.find(';');
        const std::string_view rule = rules.substr(0, sep);
        if (!unstorable(rule)) {
            if (!kept.empty()) kept.push_back(';');
            kept.append(rule);
        }
        if (sep == std::string_view::npos) break;
        rules.remove_prefix(sep + 1);
    }
    return kept;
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
        if (const std::string rules = storableRules(entry.exclude); !rules.empty()) {
            out.put("*exclude="sv);
            out.put(rules);
            out.put("\r\n"sv);
        }
        if (!entry.destListed || !entry.destList) continue;
        const Listing& list = *entry.destList;
        forEachListingText(list, [&out](std::string_view text) { out.putPiece(text); });
        // What the listing's times and records stand for, after its lines: an older reader
        // passes these by, as every line it does not know.
        if (list.empty()) continue;
        if (!entry.listingZone.empty()) {
            out.put("*zone="sv);
            out.put(entry.listingZone);
            out.put("\r\n"sv);
        }
        if (entry.listingAgreed) out.put("*agreed\r\n"sv);
    }
    out.flush();
}

// Whether the text written block by block is what the file at path holds already.
class SameText {
  public:
    explicit SameText(const std::string& path) : m_file(platform::openForReading(path)) {
        m_same = m_file != nullptr;
    }
    ~SameText() { close(); }
    SameText(const SameText&) = delete;
    SameText& operator=(const SameText&) = delete;
    void compare(std::string_view block) {
        if (!m_same) return;
        m_held.resize(block.size());
        m_same =
            std::fread(m_held.data(), 1, block.size(), m_file) == block.size() && m_held == block;
    }
    // The whole file was compared, and held nothing more. The file is closed: a file open
    // for reading would keep Windows from renaming the new one over it.
    bool whole() {
        const bool same = m_same && std::fgetc(m_file) == EOF;
        close();
        return same;
    }

  private:
    void close() {
        if (m_file) std::fclose(m_file);
        m_file = nullptr;
        m_same = false;
    }
    std::FILE* m_file = nullptr;
    std::string m_held;
    bool m_same = false;
};

std::string joined(const std::vector<std::string>& folders) {
    std::string text;
    for (const std::string& folder : folders) text += (text.empty() ? "" : ", ") + folder;
    return text;
}

}  // namespace

int WriteSetFile(Session& session, const std::string& path) {
    // The listings name the copies made since the last save: after a power loss they must
    // be on the disk, or the next run would trust a listing of copies that are not there.
    if (const int err = platform::syncFileSystemsOf(session.ChangedFolders)) {
        session.WriteLog(
            "the copies in " + joined(session.ChangedFolders) +
                " could not be flushed to their disks: " + platform::systemErrorText(err),
            1);
        session.ReportFailure(setFileSaveError(path, err));
        return err;
    }
    session.ChangedFolders.clear();
    platform::FileReplacement file(path);
    SameText same(path);
    if (file.error() == 0) {
        BlockWriter out([&file, &same](std::string_view block) {
            file.write(block);
            same.compare(block);
        });
        writeEntries(session.BackupSet, out);
    }
    // A save that would change nothing leaves the file as it is: a run that copied nothing
    // never touches its set file.
    if (same.whole() && file.error() == 0) return 0;
    const int err = file.commit();
    if (err != 0) session.ReportFailure(setFileSaveError(path, err));
    return err;
}

std::string setFileSaveError(const std::string& path, int err) {
    return "Error save " + path + ": " + platform::systemErrorText(err);
}

std::string SetFileText(const tnsbackup& set) {
    std::string text;
    BlockWriter out([&text](std::string_view block) { text.append(block); });
    writeEntries(set, out);
    return text;
}

}  // namespace dorvan
