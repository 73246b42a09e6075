#include "support/log_rotation.h"

#include <filesystem>
#include <system_error>

namespace dorvan {

namespace {

std::string generation(const std::string& path, int n) {
    return path + "." + std::to_string(n);
}

}  // namespace

void rotateLogBetweenRuns(const std::string& path, int64_t maxBytes, int keep) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (maxBytes <= 0 || keep < 1) return;
    if (!fs::is_regular_file(path, error)) return;
    const auto size = fs::file_size(path, error);
    if (error || static_cast<int64_t>(size) <= maxBytes) return;
    fs::remove(generation(path, keep), error);
    for (int n = keep - 1; n >= 1; --n) {
        const std::string older = generation(path, n);
        if (fs::exists(older, error)) fs::rename(older, generation(path, n + 1), error);
    }
    // Renamed, not copied: another program appending to the log follows it to its new
    // name until its next line, which finds the path gone and begins the fresh log.
    fs::rename(path, generation(path, 1), error);
}

}  // namespace dorvan
