/*
 * Gives the test kit its POSIX side: temporary folders, file times, facts about an entry, exit
 * statuses, a mount probe and environment variables. Failures surface in different ways: making a
 * folder throws, reading facts returns false, and setting a time or a variable reports nothing.
 * The mount probe builds on the kit's own TempDir and shell.
 */
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "testkit/temp_tree.h"
#include "testkit/test_system.h"

namespace dorvan::testkit {

std::string nativeSeparators(std::string text) {
    return text;
}

std::string makeTempDirectory() {
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset; otherwise the folder would be made directly below "/".
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/dorvan-test-XXXXXX";
    // mkdtemp writes the final name over the X's, so it needs a writable, null-terminated copy,
    // and the path is read back from it.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
    return std::string(buf.data()) + "/";
}

void setModifiedTime(const std::string& path, std::time_t mtime) {
    struct timeval times[2] = {{mtime, 0}, {mtime, 0}};
    utimes(path.c_str(), times);
}

bool entryFacts(const std::string& path, EntryFacts& facts) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return false;
    facts.link = S_ISLNK(st.st_mode);
    facts.folder = S_ISDIR(st.st_mode);
    facts.special = !S_ISREG(st.st_mode) && !facts.link && !facts.folder;
    facts.mode = static_cast<unsigned>(st.st_mode & 07777);
    facts.owner = static_cast<long>(st.st_uid);
    facts.group = static_cast<long>(st.st_gid);
    return true;
}

int exitStatusOf(int rc) {
    // An "exit 3" gives 3 here; a command ended by a signal has no exit status and gives -1.
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

bool canMountHere() {
    if (geteuid() != 0) return false;
    TempDir probe;
    const bool ok =
        shell("mount -t tmpfs -o size=64k tmpfs '" + probe.path() + "' 2>/dev/null") == 0;
    // The unmount must come before probe goes out of scope, because its destructor removes the
    // directory.
    if (ok) shell("umount '" + probe.path() + "'");
    return ok;
}

void setEnvironment(const char* name, const char* value) {
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

}  // namespace dorvan::testkit
