/*
 * Makes, reads and describes the files and folders that tests work on. A TempDir owns a folder for
 * one scope, writeFile and makeTree fill it, and listTree or describeTree turn the result into
 * sorted lines that a test can compare. Paths come in and go out as UTF-8 strings, converted by
 * native and utf8 around the std::filesystem calls. What differs between systems, such as entry
 * facts and file times, is left to the functions of test_system.h.
 */
#include "testkit/temp_tree.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "testkit/test_system.h"

namespace fs = std::filesystem;

namespace dorvan::testkit {

namespace {

// Paths in the tests are UTF-8, on every system.
fs::path native(const std::string& path) {
    // Building the path straight from the string would use the system's narrow encoding, which
    // need not be UTF-8 on Windows.
    return fs::u8path(path);
}

// The generic form has forward slashes everywhere, so expected paths read the same on each system.
// The copy is needed because a u8string does not convert to a std::string.
std::string utf8(const fs::path& path) {
    const std::u8string text = path.generic_u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace

TempDir::TempDir() : m_path(makeTempDirectory()) {}

// Uses the error_code forms of the filesystem calls, so a failed cleanup is passed over instead of
// throwing out of a destructor.
TempDir::~TempDir() {
    std::error_code ec;
    // Make everything writable again first, so read-only folders of a test go too.
    for (auto it = fs::recursive_directory_iterator(native(m_path), ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // The iterator enters a folder only at the next increment, so one without read permission
        // is opened up in time. Links are left out because permissions would follow them and
        // change a folder that may lie outside the tree.
        if (it->is_directory(ec) && !it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(native(m_path), ec);
}

void makeDirs(const std::string& path) {
    fs::create_directories(native(path));
}

void writeFile(const std::string& path, const std::string& content, std::time_t mtime) {
    const fs::path p = native(path);
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    {
        // Binary mode keeps "\r\n" as it is; text mode would turn the "\n" into another "\r\n" on
        // Windows.
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out << content;
        if (!out) throw std::runtime_error("cannot write " + path);
    }
    // The stream is closed by the end of its block before this, since a later flush would replace
    // the time. An mtime of 0 means leaving the time of writing.
    if (mtime != 0) setModifiedTime(path, mtime);
}

void makeTree(const std::string& root, std::initializer_list<TreeFile> files) {
    fs::create_directories(native(root));
    // The strings are joined without a separator, so either the root ends with a slash or each
    // path starts with one.
    for (const auto& f : files) writeFile(root + f.path, f.content, f.mtime);
}

// A file that cannot be opened gives an empty string, the same as an empty file; a test that must
// tell them apart needs exists.
std::string readFile(const std::string& path) {
    std::ifstream in(native(path), std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool exists(const std::string& path) {
    EntryFacts facts;
    return entryFacts(path, facts);
}

// Lists regular files only, so empty folders and links do not show. Sorting is needed because
// directory iteration has no fixed order. A missing root gives an empty list.
std::vector<std::string> listTree(const std::string& root) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(native(root), ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec) && !it->is_symlink(ec))
            out.push_back(utf8(fs::relative(it->path(), native(root))));
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Gives one entry per file, folder, link or special file, for example "sub/a.txt f 0644 1000:1000
// hello", so comparing two results shows changes of mode, owner or content. Times are not
// included.
std::vector<std::string> describeTree(const std::string& root) {
    std::vector<std::string> out;
    std::error_code ec;
    fs::path base = native(root);
    // A root such as /tmp/t/ ends in an empty file name. Its parent path is /tmp/t, whose parts
    // match the start of each entry's path.
    if (!base.has_filename()) base = base.parent_path();
    for (auto it = fs::recursive_directory_iterator(native(root), ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const std::string path = utf8(it->path());
        EntryFacts st;
        if (!entryFacts(path, st)) continue;
        // Lexically: fs::relative would follow a link the path names.
        std::string line = utf8(it->path().lexically_relative(base));
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", st.mode);
        // Links are sorted out first and shown by the target they store, so the content behind
        // them is not read.
        if (st.link) {
            line += " l -> " + utf8(fs::read_symlink(it->path(), ec));
        } else if (st.folder) {
            line += std::string(" d ") + mode;
        } else if (st.special) {
            // A FIFO, socket or device: never opened, which could hang the test.
            line += std::string(" s ") + mode;
        } else {
            line += std::string(" f ") + mode + " " + std::to_string(st.owner) + ":" +
                    std::to_string(st.group) + " " + readFile(path);
        }
        out.push_back(std::move(line));
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> readLogMessages(const std::string& logPath) {
    // The C locale's "01/02/27 21:46:15", or the form of Windows' default (English) locale,
    // "1/2/2027 9:46:15 PM".
    static const std::regex stamp(R"(^\d{1,2}/\d{1,2}/\d\d(\d\d)?( \d{1,2}:\d\d:\d\d( [AP]M)?)? )");
    // Splits the log at "\r\n" and cuts the stamp from the front of each line: "01/02/27 21:46:15
    // Done" becomes "Done". Dates further on in a line stay, as the pattern is tied to the start.
    std::vector<std::string> out;
    std::string text = readFile(logPath);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        // A last line without a line end is still taken; start then lands beyond the text and ends
        // the loop. A final "\r\n" adds no empty message.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        out.push_back(std::regex_replace(line, stamp, "", std::regex_constants::format_first_only));
        start = end + 2;
    }
    return out;
}

// std::system returns a status whose form depends on the platform; exitStatusOf makes it the exit
// code that callers compare with 0.
int shell(const std::string& command) {
    return exitStatusOf(std::system(command.c_str()));
}

bool canMount() {
    return canMountHere();
}

}  // namespace dorvan::testkit
