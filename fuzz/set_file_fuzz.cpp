// Fuzzes the set-file reader and writer: any input is read, the set is written, and what
// was written must read back and write again byte for byte the same.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "setfile/set_file.h"
#include "support/differences_table.h"
#include "support/scripted_port.h"

namespace {

namespace fs = std::filesystem;

// A folder of this process for the files of one input, removed at exit. It is never freed,
// so the exit handler can still reach it.
const fs::path& workFolder() {
    static const fs::path* folder = [] {
        std::random_device random;
        auto* path =
            new fs::path(fs::temp_directory_path() / ("set_file_fuzz-" + std::to_string(random())));
        fs::create_directories(*path);
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(workFolder(), ec);
        });
        return path;
    }();
    return *folder;
}

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads the file into a fresh session and writes its set to out; gives what was written.
std::string readAndWrite(const fs::path& in, const fs::path& out) {
    dorvan::ScriptedPort port;
    dorvan::Session session(port);
    session.settings.ShowErrors = false;
    // Every trace line is built; with no log file none is written.
    session.log.LogLevel = 10;
    if (!dorvan::ReadSetFile(session, in.string())) std::abort();
    if (dorvan::WriteSetFile(session, out.string()) != 0) std::abort();
    if (!port.failures().empty()) std::abort();
    return readAll(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path input = workFolder() / "input.dvk";
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const fs::path first = workFolder() / "first.dvk";
    const fs::path second = workFolder() / "second.dvk";
    const std::string written = readAndWrite(input, first);
    if (readAndWrite(first, second) != written) std::abort();
    return 0;
}
