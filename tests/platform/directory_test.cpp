/*
 * Runs forEachEntry on real temporary folders and checks which names it hands out, the kind and
 * facts that come with them, and the code it returns. Most tests go through entriesOf, which turns
 * the callbacks into a map keyed by name, so they can look up one entry without relying on the
 * order of the listing. File facts are compared with those of statEntry for the same path. The
 * permission test calls forEachEntry directly inside runUnprivileged and hands its verdict back as
 * a number.
 */
#include "platform/directory.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "testkit/run_unprivileged.h"
#include "testkit/temp_tree.h"

namespace dorvan::platform {
namespace {

using testkit::makeDirs;
using testkit::openUp;
using testkit::runUnprivileged;
using testkit::TempDir;
using testkit::writeFile;

// What is kept of a DirEntry after the visit; the name is left out because it becomes the map key.
struct Seen {
    EntryKind kind;
    OtherKind other;
    FileFacts facts;
    int error;
};

// Lists dir and returns what the callback saw; rc, when given, receives the return value of
// forEachEntry.
std::map<std::string, Seen> entriesOf(const std::string& dir, int* rc = nullptr) {
    std::map<std::string, Seen> out;
    const int result = forEachEntry(dir, [&](const DirEntry& e) {
        // Checked before the insert, since assigning to the same key twice would silently hide a
        // repeated name.
        EXPECT_EQ(out.count(std::string(e.name)), 0u) << "visited twice: " << e.name;
        out[std::string(e.name)] = Seen{e.kind, e.other, e.facts, e.error};
    });
    if (rc) *rc = result;
    return out;
}

// Creates a socket entry at path. False means that it could not be made here, and the caller then
// leaves it out of what it expects.
bool makeSocket(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    struct sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    // sun_path must also hold the terminating zero, so a path exactly as long as the array is
    // already too long. The strcpy below relies on this check.
    if (path.size() >= sizeof addr.sun_path) {
        ::close(fd);
        return false;
    }
    std::strcpy(addr.sun_path, path.c_str());
    // bind creates the entry in the folder, and closing the descriptor afterwards does not remove
    // it.
    const bool ok = ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

TEST(ForEachEntry, VisitsEveryEntryButDotAndDotDotWithItsKind) {
    TempDir dir;
    writeFile(dir / "a.txt", "abc");
    writeFile(dir / ".hidden", "");
    writeFile(dir / "sub/inner.txt", "not visited: one level only");
    makeDirs(dir / ".svn");
    ASSERT_EQ(::symlink("a.txt", (dir / "link").c_str()), 0);
    ASSERT_EQ(::symlink("sub", (dir / "dirlink").c_str()), 0);
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    const bool socket = makeSocket(dir / "sock");

    // Starts at -1, so the 0 expected below has to come from the call.
    int rc = -1;
    auto seen = entriesOf(dir.path(), &rc);
    EXPECT_EQ(rc, 0);
    std::vector<std::string> names;
    for (const auto& [name, s] : seen) names.push_back(name);
    std::vector<std::string> expected = {".hidden", ".svn", "a.txt", "dirlink",
                                         "fifo",    "link", "sub"};
    if (socket) expected.push_back("sock");
    // The map gives its names in sorted order, and "sock", appended last, belongs between "link"
    // and "sub".
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);

    EXPECT_EQ(seen["a.txt"].kind, EntryKind::File);
    EXPECT_EQ(seen[".hidden"].kind, EntryKind::File);
    EXPECT_EQ(seen["sub"].kind, EntryKind::Directory);
    EXPECT_EQ(seen[".svn"].kind, EntryKind::Directory);
    // One link points to a file and the other to a folder; if links were followed they would show
    // up as File and Directory.
    for (const char* name : {"link", "dirlink"}) {
        EXPECT_EQ(seen[name].kind, EntryKind::Other) << name;
        EXPECT_EQ(seen[name].other, OtherKind::SymbolicLink) << name;
    }
    EXPECT_EQ(seen["fifo"].other, OtherKind::Fifo);
    if (socket) {
        EXPECT_EQ(seen["sock"].other, OtherKind::Socket);
    }
}

TEST(ForEachEntry, GivesFilesTheFactsThatStatEntryGives) {
    TempDir dir;
    writeFile(dir / "a.txt", "abc", 1494585044);
    writeFile(dir / ".hidden", "12345678", 1300000001);
    writeFile(dir / "ro", "r", 1600000000);
    ASSERT_EQ(::chmod((dir / "ro").c_str(), 0444), 0);
    auto seen = entriesOf(dir.path());
    for (const char* name : {"a.txt", ".hidden", "ro"}) {
        FileFacts facts;
        EntryKind kind = EntryKind::Other;
        ASSERT_EQ(statEntry(dir / name, facts, kind), 0);
        const Seen& s = seen[name];
        EXPECT_EQ(s.kind, EntryKind::File) << name;
        EXPECT_EQ(s.facts.time, facts.time) << name;
        EXPECT_EQ(s.facts.size, facts.size) << name;
        EXPECT_EQ(s.facts.realSize, facts.realSize) << name;
        EXPECT_EQ(s.facts.attr, facts.attr) << name;
    }
    // Fixed values besides the comparison above, which would also pass if both functions were
    // wrong in the same way.
    EXPECT_EQ(seen["a.txt"].facts.attr, kAttrArchive);
    EXPECT_EQ(seen[".hidden"].facts.attr, kAttrArchive | kAttrHidden);
    EXPECT_EQ(seen["ro"].facts.attr, kAttrArchive | kAttrReadOnly);
    EXPECT_EQ(seen[".hidden"].facts.size, 8);
}

TEST(ForEachEntry, AnEmptyDirectoryVisitsNothing) {
    TempDir dir;
    int rc = -1;
    EXPECT_TRUE(entriesOf(dir.path(), &rc).empty());
    EXPECT_EQ(rc, 0);
}

TEST(ForEachEntry, ADirectoryThatCannotBeOpenedGivesItsErrnoAndVisitsNothing) {
    TempDir dir;
    writeFile(dir / "file", "x");
    int rc = 0;
    EXPECT_TRUE(entriesOf(dir / "missing/", &rc).empty());
    EXPECT_EQ(rc, ENOENT);
    EXPECT_TRUE(entriesOf(dir / "file/", &rc).empty());
    EXPECT_EQ(rc, ENOTDIR);
    EXPECT_TRUE(entriesOf("", &rc).empty());
    EXPECT_EQ(rc, ENOENT);
}

// As a user that permissions bind: a directory without read permission cannot be listed;
// one with read but without search permission lists names whose facts cannot be read.
TEST(ForEachEntry, PermissionsDecideWhatCanBeRead) {
    TempDir dir;
    writeFile(dir / "locked/a.txt", "x");
    writeFile(dir / "nosearch/b.txt", "x");
    makeDirs(dir / "nosearch/inner");
    // Lets the other user pass through the temporary folder; otherwise the refusal could come from
    // here and not from the folders under test.
    openUp(dir.path(), 0755);
    // 0300 gives read to nobody, and 0444 below gives search to nobody, so the outcome does not
    // depend on whether the unprivileged user owns the folders.
    ASSERT_EQ(::chmod((dir / "locked").c_str(), 0300), 0);
    ASSERT_EQ(::chmod((dir / "nosearch").c_str(), 0444), 0);
    const std::string root = dir.path();
    // The number returned tells which step failed: 1 the unreadable folder, 2 the listing without
    // search permission, 3 the entry found in it.
    const int result = runUnprivileged([&root] {
        int rc = 0;
        int visited = 0;
        rc = forEachEntry(root + "locked/", [&](const DirEntry&) { ++visited; });
        if (rc != EACCES || visited != 0) return 1;
        std::map<std::string, DirEntry> seen;
        rc = forEachEntry(root + "nosearch/",
                          [&](const DirEntry& e) { seen.emplace(std::string(e.name), e); });
        // Both b.txt and inner must be visited with a result of 0: entries whose facts cannot be
        // read do not make the listing fail.
        if (rc != 0 || seen.size() != 2) return 2;
        const DirEntry& file = seen.at("b.txt");
        if (file.kind != EntryKind::Other || file.other != OtherKind::Unreadable ||
            file.error != EACCES)
            return 3;
        return 0;
    });
    EXPECT_EQ(result, 0);
}

}  // namespace
}  // namespace dorvan::platform
