/*
 * Checks that folders read ahead by worker threads give a visitor the same entries, in the same
 * order and with the same error, as reading them directly. Folders are announced to the reader
 * first and visited later, and the plain forEachEntry serves as the reference. The second test
 * makes sure that reading ahead does not follow a link that has taken a folder's place.
 */
#include "platform/directory_read_ahead.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "testkit/temp_tree.h"

namespace dorvan::platform {
namespace {

using testkit::makeDirs;
using testkit::TempDir;
using testkit::writeFile;

// name, kind and size of every entry, in the order visited
using Visit = std::vector<std::string>;

// Runs either kind of walk and writes its entries down in one format, so two walks can be compared
// as lists. The error code comes back through rc.
Visit visitWith(const std::function<int(const std::function<void(const DirEntry&)>&)>& walk,
                int& rc) {
    Visit out;
    rc = walk([&out](const DirEntry& e) {
        // Size and time are part of the text, so facts that are missing or belong to another entry
        // show up as a difference.
        out.push_back(std::string(e.name) + (e.kind == EntryKind::Directory ? "/" : "") + " " +
                      std::to_string(e.facts.realSize) + " " + std::to_string(e.facts.time));
    });
    return out;
}

TEST(DirectoryReadAhead, VisitsWhatForEachEntryGivesWhateverWasReadAhead) {
    TempDir dir;
    ConfinedDir root;
    ASSERT_EQ(ConfinedDir::openRoot(dir.path(), root), 0);
    std::vector<std::string> folders;  // below the root
    for (int i = 0; i < 40; ++i) {
        folders.push_back("d" + std::to_string(i));
        makeDirs(dir / folders.back() + "/sub");
        // Folder i gets i % 5 files, so 0 to 4, with sizes of 0, 10, 20 and 30 bytes. Folders
        // without files but with the one subfolder are covered too.
        for (int f = 0; f < i % 5; ++f)
            writeFile(dir / folders.back() + "/f" + std::to_string(f), std::string(f * 10, 'x'));
    }
    // A folder that does not exist must report its error to the visit, even if a worker met it
    // first.
    folders.push_back("missing");
    for (unsigned workers : {0u, 1u, 3u}) {
        // Each worker count gets its own reader, which is destroyed at the end of the round with
        // one announced folder still unvisited.
        DirectoryReadAhead reader(root, workers);
        for (const std::string& f : folders) reader.announce(f, f);
        reader.announce("never", "d0/sub");  // announced, never visited
        // Taken from the last: some are read ahead, some are still waiting.
        for (auto f = folders.rbegin(); f != folders.rend(); ++f) {
            int expectedRc = 0, rc = 0;
            const Visit expected = visitWith(
                [&](const auto& visit) { return forEachEntry(dir / *f, visit); }, expectedRc);
            const Visit got =
                visitWith([&](const auto& visit) { return reader.forEachEntry(*f, visit); }, rc);
            EXPECT_EQ(got, expected) << *f << " with " << workers << " workers";
            EXPECT_EQ(rc, expectedRc) << *f;
        }
    }
    int rc = 0;
    // Here nothing is announced, so a visit must also work, and fail properly, for a folder the
    // reader has not heard of.
    DirectoryReadAhead reader(root, 2);
    visitWith([&](const auto& visit) { return reader.forEachEntry(folders.back(), visit); }, rc);
    EXPECT_EQ(rc, ENOENT);
}

TEST(DirectoryReadAhead, AFolderSwappedForALinkIsNotReadThrough) {
    TempDir dir, outside;
    writeFile(outside / "secret.txt", "secret");
    makeDirs(dir / "sub");
    ConfinedDir root;
    ASSERT_EQ(ConfinedDir::openRoot(dir.path(), root), 0);
    for (unsigned workers : {0u, 2u}) {
        DirectoryReadAhead reader(root, workers);
        // The swap is made after the reader exists but before the folder is announced, so both a
        // worker and a direct read meet the link.
        ASSERT_EQ(::rmdir((dir / "sub").c_str()), 0);
        ASSERT_EQ(::symlink(outside.path().c_str(), (dir / "sub").c_str()), 0);
        reader.announce("sub", "sub");
        int rc = 0;
        const Visit got =
            visitWith([&](const auto& visit) { return reader.forEachEntry("sub", visit); }, rc);
        EXPECT_EQ(rc, ELOOP) << workers << " workers";
        EXPECT_EQ(got, Visit{});
        // The folder is put back so that the next round can make the same swap.
        ASSERT_EQ(::unlink((dir / "sub").c_str()), 0);
        makeDirs(dir / "sub");
    }
}

}  // namespace
}  // namespace dorvan::platform
