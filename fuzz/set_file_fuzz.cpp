// Fuzzes the set-file reader and writer: any input is read, the set is written, and what
// was written must read back and write again byte for byte the same. All of it happens in
// memory, so that the fuzzer spends its time in the reader and not on the disk.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ports/scripted_port.h"
#include "setfile/set_file.h"

namespace {

// Reads the text into a fresh session and gives what the writer makes of its set, or
// nothing when the text is not a set file.
bool readAndWrite(std::string_view text, int logLevel, std::string& written) {
    dorvan::ScriptedPort port;
    dorvan::Session session(port);
    session.settings.ShowErrors = false;
    // With no log file no line is written; the level decides which lines are built.
    session.log.LogLevel = logLevel;
    if (!dorvan::ReadSetText(session, text, "input.dvk")) {
        if (!session.BackupSet.empty() || session.OtherFailures != 1) std::abort();
        return false;
    }
    if (!port.failures().empty()) std::abort();
    written = dorvan::SetFileText(session.BackupSet);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // The first byte picks whether the level-5 trace lines are built too: they cost more
    // than the reading itself, and only one input in eight needs to build them.
    const int logLevel = size > 0 && (data[0] & 7) == 0 ? 10 : 1;
    std::string first, second;
    if (!readAndWrite(input, logLevel, first)) return 0;
    // What the writer wrote is always a set file, and reads back as itself.
    if (!readAndWrite(first, 1, second) || second != first) std::abort();
    return 0;
}
