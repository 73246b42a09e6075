#include "engine/copy_ahead.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace dorvan
