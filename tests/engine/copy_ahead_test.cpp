#include "engine/copy_ahead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "platform/confined_dir.h"
#include "platform/file_ops.h"
#include "testkit/temp_tree.h"

namespace dorvan {
namespace {

using testkit::readFile;
using testkit::TempDir;
using testkit::writeFile;

struct Roots {
    explicit Roots(const TempDir& dir) {
        testkit::makeDirs(dir / "from");
        testkit::makeDirs(dir / "to");
        EXPECT_EQ(platform::ConfinedDir::openRoot(dir / "from", from), 0);
        EXPECT_EQ(platform::ConfinedDir::openRoot(dir / "to", to), 0);
    }
    platform::ConfinedDir from, to;
};

// A copy tells the bytes it wrote to whoever follows it, whatever way its data took.
TEST(CopyProgress, ACopyAddsTheBytesItWrote) {
    TempDir dir;
    const Roots roots(dir);
    for (const size_t size : {size_t{0}, size_t{5}, (size_t{3} << 20) + 5}) {
        writeFile(dir / "from/f", std::string(size, 'x'));
        std::atomic<int64_t> written{0};
        platform::CopyOptions options;
        options.progress = &written;
        platform::PreparedCopy copy =
            platform::prepareCopy(roots.from, "f", roots.to, "f", options);
        ASSERT_EQ(copy.error(), 0) << size;
        ASSERT_EQ(copy.commit(), 0) << size;
        EXPECT_EQ(written.load(), static_cast<int64_t>(size));
        EXPECT_EQ(readFile(dir / "to/f").size(), size);
    }
}

// While the caller waits for a copy made ahead, what the copies wrote and were not taken
// yet is there to show, never more than they hold; once taken, it is in their outcome.
TEST(CopyProgress, TheCopiesMadeAheadTellWhatTheyWroteUntilTheyAreTaken) {
    TempDir dir;
    const Roots roots(dir);
    const int64_t large = (int64_t{8} << 20) + 3;
    writeFile(dir / "from/large", std::string(static_cast<size_t>(large), 'l'));
    writeFile(dir / "from/small", "small");
    CopyAhead ahead(2);
    std::vector<int64_t> seen;
    ahead.whileWaiting([&] { seen.push_back(ahead.bytesNotTaken()); },
                       std::chrono::milliseconds(1));
    ahead.submit(&roots.from, "large", &roots.to, "large");
    ahead.submit(&roots.from, "small", &roots.to, "small");
    ahead.wakeWorkers();
    const CopyAhead::Outcome first = ahead.takeOldest();
    const CopyAhead::Outcome second = ahead.takeOldest();
    ASSERT_TRUE(first.placed && second.placed);
    EXPECT_EQ(first.bytes + second.bytes, large + 5);
    for (const int64_t bytes : seen) EXPECT_LE(bytes, large + 5);
    EXPECT_EQ(ahead.bytesNotTaken(), 0);
    EXPECT_EQ(readFile(dir / "to/small"), "small");
}

// The names of the copies asked for in one test: "f000" to "f<count-1>".
std::string nameOf(int k) {
    std::string name = std::to_string(k);
    return "f" + std::string(3 - std::min<size_t>(3, name.size()), '0') + name;
}

// Asks for count copies, from/<name> to to/<name>; the one at missing has no source.
void submitCopies(CopyAhead& ahead, const Roots& roots, const TempDir& dir, int count,
                  int missing) {
    for (int k = 0; k < count; ++k) {
        if (k != missing) writeFile(dir / ("from/" + nameOf(k)), "copy " + std::to_string(k));
        ahead.submit(&roots.from, nameOf(k), &roots.to, nameOf(k));
    }
    ahead.wakeWorkers();
}

std::vector<std::string> firstNames(int count) {
    std::vector<std::string> names;
    for (int k = 0; k < count; ++k) names.push_back(nameOf(k));
    return names;
}

// With any number of workers, none included, the copies are taken in the order asked
// for, each in place with what it holds; a copy that fails is told, nothing after it is
// put in place, and once the rest is dropped the target folder holds exactly the copies
// before it, no temporary file.
TEST(CopyAhead, CopiesAreTakenInOrderAndNoneAfterAFailedOneIsPlaced) {
    for (const unsigned workers : {0u, 1u, 4u}) {
        for (const int missing : {-1, 0, 37}) {
            TempDir dir;
            const Roots roots(dir);
            const int count = 60;
            CopyAhead ahead(workers);
            submitCopies(ahead, roots, dir, count, missing);
            const int taken = missing < 0 ? count : missing + 1;
            for (int k = 0; k < taken; ++k) {
                const CopyAhead::Outcome outcome = ahead.takeOldest();
                const std::string content = "copy " + std::to_string(k);
                EXPECT_EQ(outcome.placed, k != missing) << workers << " " << k;
                if (k != missing) {
                    EXPECT_EQ(outcome.bytes, static_cast<int64_t>(content.size()));
                    EXPECT_EQ(readFile(dir / ("to/" + nameOf(k))), content);
                }
            }
            ahead.discardAll();
            EXPECT_EQ(testkit::listTree(dir / "to"), firstNames(missing < 0 ? count : missing))
                << workers << " " << missing;
        }
    }
}

// A run that stops: stopPlacing() tells how many of the copies not taken are in place
// already, those are the oldest, and they are taken as placed; the others go with
// discardAll(), leaving nothing of themselves.
TEST(CopyAhead, AStopLeavesTheOldestCopiesInPlaceAndNothingElse) {
    for (const unsigned workers : {0u, 1u, 4u}) {
        TempDir dir;
        const Roots roots(dir);
        const int count = 60;
        const int takenBefore = 5;
        CopyAhead ahead(workers);
        submitCopies(ahead, roots, dir, count, -1);
        for (int k = 0; k < takenBefore; ++k) EXPECT_TRUE(ahead.takeOldest().placed);
        const int placed = ahead.stopPlacing();
        EXPECT_GE(placed, 0);
        EXPECT_LE(placed, count - takenBefore);
        for (int k = 0; k < placed; ++k) EXPECT_TRUE(ahead.takeOldest().placed) << workers;
        ahead.discardAll();
        EXPECT_EQ(testkit::listTree(dir / "to"), firstNames(takenBefore + placed)) << workers;
    }
}

}  // namespace
}  // namespace dorvan
