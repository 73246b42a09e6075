#pragma once
// What the test kit needs of the system it runs on, in one place for each system
// (test_system_posix.cpp, test_system_win32.cpp).

#include <ctime>
#include <string>

namespace dorvan::testkit {

// A fresh folder below the system's temporary folder, its path ending with the separator.
std::string makeTempDirectory();
// Sets the last-write (and last-access) time of the file.
void setModifiedTime(const std::string& path, std::time_t mtime);

// What describeTree tells of one entry, never following a link.
struct EntryFacts {
    bool link = false;
    bool folder = false;
    bool special = false;  // a FIFO, socket or device
    unsigned mode = 0;     // the permission bits; on Windows 0444 or 0644 as read-only says
    long owner = 0, group = 0;
};
bool entryFacts(const std::string& path, EntryFacts& facts);

// The exit status of a command run by std::system, from what std::system gave.
int exitStatusOf(int systemResult);
// True when the process may mount file systems (root with CAP_SYS_ADMIN); never on Windows.
bool canMountHere();

// Sets the variable, or unsets it for a null value.
void setEnvironment(const char* name, const char* value);

}  // namespace dorvan::testkit
