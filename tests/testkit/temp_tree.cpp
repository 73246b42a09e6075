/*
 * Builds and inspects real directory trees on disk. A TempDir owns one directory from construction
 * to destruction; writeFile and makeTree fill such a place, and listTree and describeTree walk it.
 * Both walks sort their lines at the end, because directory iteration has no fixed order and tests
 * compare the whole list.
 */
#include "testkit/temp_tree.h"

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace dorvan::testkit {

TempDir::TempDir() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/dorvan-test-XXXXXX";
    // mkdtemp replaces the X characters in place, so it needs a writable buffer with its own
    // terminating zero.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
    m_path = std::string(buf.data()) + "/";
}

TempDir::~TempDir() {
    std::error_code ec;
    // Make everything writable again first, so read-only folders of a test go too.
    for (auto it = fs::recursive_directory_iterator(m_path, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // is_directory follows links, so without the second check a link to a folder outside the
        // tree would have its target's mode changed. The rights are added before the iterator
        // moves on, since that step opens the folder.
        if (it->is_directory(ec) && !it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(m_path, ec);
}

void makeDirs(const std::string& path) {
    fs::create_directories(path);
}

void writeFile(const std::string& path, const std::string& content, std::time_t mtime) {
    fs::path p(path);
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << content;
        if (!out) throw std::runtime_error("cannot write " + path);
    }
    if (mtime != 0) {
        // The stream above is closed by its inner block before this runs; data flushed later would
        // set the last-write time to now again.
        struct timeval times[2] = {{mtime, 0}, {mtime, 0}};
        utimes(path.c_str(), times);
    }
}

void makeTree(const std::string& root, std::initializer_list<TreeFile> files) {
    fs::create_directories(root);
    // The two strings are simply joined, so root must end with "/": "/tmp/x" and "a.txt" would
    // give "/tmp/xa.txt".
    for (const auto& f : files) writeFile(root + f.path, f.content, f.mtime);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool exists(const std::string& path) {
    struct stat st;
    // lstat looks at the link itself, so a link whose target is gone still exists here.
    return lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> listTree(const std::string& root) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec) && !it->is_symlink(ec))
            out.push_back(fs::relative(it->path(), root).string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> describeTree(const std::string& root) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const std::string path = it->path().string();
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) continue;
        std::string line = fs::relative(it->path(), root).string();
        char mode[8];
        // The mask drops the file type and keeps the setuid, setgid and sticky bits beside the
        // permissions, which is at most four octal digits.
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        if (S_ISLNK(st.st_mode)) {
            line += " l -> " + fs::read_symlink(it->path(), ec).string();
        } else if (S_ISDIR(st.st_mode)) {
            line += std::string(" d ") + mode;
        } else {
            line += std::string(" f ") + mode + " " + std::to_string(st.st_uid) + ":" +
                    std::to_string(st.st_gid) + " " + readFile(path);
        }
        out.push_back(std::move(line));
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> readLogMessages(const std::string& logPath) {
    // "01/02/03 04:05:06 Start" and "01/02/03 Start" both become "Start"; a date further along the
    // line stays.
    static const std::regex stamp(R"(^\d\d/\d\d/\d\d( \d\d:\d\d:\d\d)? )");
    std::vector<std::string> out;
    std::string text = readFile(logPath);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        // A last line without CRLF runs to the end of the text. When the text does end in CRLF,
        // start lands on its size and no empty line is added.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        out.push_back(std::regex_replace(line, stamp, "", std::regex_constants::format_first_only));
        start = end + 2;
    }
    return out;
}

int shell(const std::string& command) {
    int rc = std::system(command.c_str());
    // Gives -1 when the shell could not be started or was ended by a signal.
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

bool canMount() {
    if (geteuid() != 0) return false;
    TempDir probe;
    // Being root is no proof, as a container can withhold the right to mount, so a tiny tmpfs is
    // really mounted. It is unmounted before probe is destroyed, because a mount point cannot be
    // removed.
    const bool ok =
        shell("mount -t tmpfs -o size=64k tmpfs '" + probe.path() + "' 2>/dev/null") == 0;
    if (ok) shell("umount '" + probe.path() + "'");
    return ok;
}

}  // namespace dorvan::testkit
