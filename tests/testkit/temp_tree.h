#pragma once
// Real temporary directories and declarative trees for tests.

#include <ctime>
#include <initializer_list>
#include <string>
#include <vector>

namespace dorvan::testkit {

// The text with each "/" turned into the system's separator (nothing changes on Linux).
std::string nativeSeparators(std::string text);

// A fresh directory below $TMPDIR (or /tmp), removed with everything in it at the end.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The directory's path ending with "/".
    const std::string& path() const { return m_path; }
    // path() + relative, written with "/" between levels, with the system's own separator
    // between them (on Windows "\\"), as the program writes paths.
    std::string operator/(const std::string& relative) const {
        return m_path + nativeSeparators(relative);
    }

  private:
    std::string m_path;
};

// One file of a tree: a native relative path ("sub/b.txt"), its contents, and its
// last-write time (0 keeps the time of writing).
struct TreeFile {
    std::string path;
    std::string content;
    std::time_t mtime = 0;
};

// Writes every file below root, making the directories it needs.
void makeTree(const std::string& root, std::initializer_list<TreeFile> files);
void writeFile(const std::string& path, const std::string& content, std::time_t mtime = 0);
std::string readFile(const std::string& path);
bool exists(const std::string& path);
void makeDirs(const std::string& path);
// Every regular file below root as native relative paths, sorted bytewise.
std::vector<std::string> listTree(const std::string& root);

// Every entry below root, links and folders included, one line each in bytewise order of
// the relative path: "path d 0755" for a folder, "path l -> target" for a symbolic link,
// "path f 0644 uid:gid contents" for a file, "path s 0644" for a FIFO, socket or device. Two equal
// descriptions mean nothing below root was written, deleted, moved or had its mode or owner
// changed.
std::vector<std::string> describeTree(const std::string& root);

// The messages of a run log, each line less its date and time (the C locale's form).
std::vector<std::string> readLogMessages(const std::string& logPath);

// Runs a shell command and gives its exit status (for tests that need chmod, mount...).
int shell(const std::string& command);
// True when the process may mount file systems (root with CAP_SYS_ADMIN).
bool canMount();

}  // namespace dorvan::testkit
