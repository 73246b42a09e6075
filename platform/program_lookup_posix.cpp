/*
 * Tells whether a program name can be started: a name with a slash is tested as it stands, a bare
 * one below each PATH folder in turn, up to the first hit.
 */
#include "platform/program_lookup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace dorvan::platform {

namespace {

bool executableFile(const std::string& path) {
    struct stat st;
    // X_OK also succeeds on a folder that may be searched, hence the test for a regular file; stat
    // follows links, so a link to a program counts.
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

bool programFound(const std::string& program) {
    if (program.empty()) return false;
    if (program.find('/') != std::string::npos) return executableFile(program);
    const char* env = std::getenv("PATH");
    std::string_view path = env ? env : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        const size_t colon = path.find(':');
        // Without a colon left, npos makes this the whole rest, so the last folder is still tried.
        std::string_view folder = path.substr(0, colon);
        // An empty entry of PATH means the current folder.
        std::string candidate = folder.empty() ? std::string(".") : std::string(folder);
        if (executableFile(candidate + "/" + program)) return true;
        if (colon == std::string_view::npos) return false;
        path.remove_prefix(colon + 1);
    }
}

}  // namespace dorvan::platform
