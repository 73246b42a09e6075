#include "support/log_rotation.h"

#include <filesystem>
#include <system_error>

#include "platform/append_file.h"

namespace dorvan {

namespace {

std::string generation(const std::string& path, int n) {
    return path + "." + std::to_string(n);
}

}  // namespace

void rotateLogBetweenRuns(const std::string& path, int64_t maxBytes, int keep) {
    namespace fs = std::filesystem;
    if (maxBytes <= 0 || keep < 1) return;
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return;
    platform::AppendFile log;
    if (log.attach(path) != 0 || log.size() <= maxBytes) return;
    fs::remove(generation(path, keep), error);
    for (int n = keep - 1; n >= 1; --n) {
        const std::string older = generation(path, n);
        if (fs::exists(older, error)) fs::rename(older, generation(path, n + 1), error);
    }
    // Under the log's lock, and only while the path still names the file looked at: two
    // programs that start at once move it aside once between them. Another program
    // appending to it follows it to its new name until its next line, which finds the path
    // gone and begins the fresh log.
    log.moveAside(generation(path, 1));
}

}  // namespace dorvan
