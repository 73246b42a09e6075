/*
 * Checks which names are taken for temporary copies, and which entries a cleanup of one folder
 * then removes. The names run through a table; the cleanup works on a real tree, where the
 * matching names that survive have no file beside them, are too new, or are folders.
 */
#include "platform/leftover_copies.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "testkit/temp_tree.h"

namespace dorvan::platform {
namespace {

using Lines = std::vector<std::string>;

// The system clock, not a steady one, because the value is held against file times, which count
// from the epoch.
int64_t now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

TEST(LeftoverCopies, TheCopiersNamesAreKnownAndNoOthers) {
    struct Case {
        const char* name;
        bool temporary;
    };
    // Exactly six letters or digits must end the name: Xb3k9 has five, Xb3k9Qz seven, and Xb3k-Q
    // holds a dash. The leading dot and a non-empty name before the marker are needed too.
    const Case cases[] = {
        {".a.txt.dorvan-Xb3k9Q", true},
        {".a.dorvan-aaaaaa", true},
        {".a.txt.dorvan-Xb3k9", false},
        {".a.txt.dorvan-Xb3k9Qz", false},
        {"a.txt.dorvan-Xb3k9Q", false},
        {".a.txt.dorvan-Xb3k-Q", false},
        {".a.txt.dorvan-save-Xb3k9Q", false},
        {"..dorvan-Xb3k9Q", false},
        {".dorvan-Xb3k9Q", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isTemporaryCopyName(c.name), c.temporary) << c.name;
}

TEST(LeftoverCopies, OnlyOldOnesBesideTheirFileGo) {
    testkit::TempDir dir;
    // "backup" is six letters long, so .notes.dorvan-backup matches as a name; it stays only
    // because no file "notes" lies beside it.
    testkit::makeTree(dir.path(), {{"sub/a.txt", "whole"},
                                   {"sub/.a.txt.dorvan-Xb3k9Q", "half"},
                                   {"sub/.gone.txt.dorvan-Qw12er", "no file beside it"},
                                   {"sub/.notes.dorvan-backup", "a user's own file"}});
    // The link itself is removed, while a.txt, which it points at, must stay.
    ASSERT_EQ(::symlink("a.txt", (dir / "sub/.b.dorvan-LINK01").c_str()), 0);
    testkit::writeFile(dir / "sub/b", "b");
    testkit::makeDirs(dir / "sub/.a.txt.dorvan-FOLDER");
    // Taken after the old entries and before the last one, so that NEWone counts as too new.
    const int64_t start = now();
    testkit::writeFile(dir / "sub/.a.txt.dorvan-NEWone", "being written now");

    ConfinedDir root;
    ASSERT_EQ(ConfinedDir::openRoot(dir.path(), root), 0);
    std::vector<std::string> removed;
    EXPECT_EQ(removeLeftoverCopies(root, "sub", start, removed), 0);

    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, (Lines{".a.txt.dorvan-Xb3k9Q", ".b.dorvan-LINK01"}));
    EXPECT_EQ(testkit::listTree(dir / "sub/"),
              (Lines{".a.txt.dorvan-NEWone", ".gone.txt.dorvan-Qw12er", ".notes.dorvan-backup",
                     "a.txt", "b"}));
    EXPECT_TRUE(testkit::exists(dir / "sub/.a.txt.dorvan-FOLDER"));
}

}  // namespace
}  // namespace dorvan::platform
