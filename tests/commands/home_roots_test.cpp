// Roots from the home folder are full paths while a command runs and are written back as
// typed; a relative root is named and refused.

#include "commands/home_roots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/scoped_env.h"

namespace dorvan {
namespace {

TEST(HomeRoots, RelativeRootsAreNamedWithTheirEntry) {
    const struct {
        std::string source, destination, adestination;
        std::string error;
    } cases[] = {
        {"/data/", "/backup/", "", ""},
        {"~/data/", "~", "~/other/", ""},
        {"data/", "/backup/", "",
         "source path N1: \"data/\" is not a full path: begin it with /, "
         "or with ~ for your home folder"},
        {"/data/", "/backup/", "../other/",
         "other destination path N1: \"../other/\" is not a full path: begin it with /, or with "
         "~ for your home folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source + " " + c.destination + " " + c.adestination);
        tnsbackup set;
        set.add("", c.source, c.destination, c.adestination, false);
        EXPECT_EQ(relativeRootError(set), c.error);
    }
}

TEST(HomeRoots, HomeRootsAreFullWhileTheyLiveAndAsTypedAfter) {
    const testkit::ScopedEnv home("HOME", "/home/ann");
    tnsbackup set;
    set.add("", "~/data/", "/backup/", "~", false);
    set.add("", "~/notes.txt", "~/bk", "", true);
    {
        const HomeRoots roots(set);
        EXPECT_EQ(set[0].source, "/home/ann/data/");
        EXPECT_EQ(set[0].destination, "/backup/");
        EXPECT_EQ(set[0].adestination, "/home/ann");
        EXPECT_EQ(set[1].source, "/home/ann/notes.txt");
        // A command may end a single file's destination with the separator.
        set[1].destination = "/home/ann/bk/";
    }
    EXPECT_EQ(set[0].source, "~/data/");
    EXPECT_EQ(set[0].destination, "/backup/");
    EXPECT_EQ(set[0].adestination, "~");
    EXPECT_EQ(set[1].source, "~/notes.txt");
    EXPECT_EQ(set[1].destination, "~/bk/");
}

}  // namespace
}  // namespace dorvan
