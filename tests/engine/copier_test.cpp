/*
 * Drives CopyOne over hand-built copy plans on real temporary folders and checks what it leaves:
 * file contents, modes and times, log lines, progress texts, messages, counters and the records in
 * destList. The base fixture owns a session with one entry from src to dst. A test writes files,
 * adds items with planCopy, adjusts settings and then calls copy(), which hands the plan to
 * CopyOne. Settings and scripted confirm answers have to be in place before that call, since the
 * whole plan runs inside it. The disk fixtures mount a small disk over dst to bring about ENOSPC.
 */
#include "engine/copier.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "plan_fixture.h"
#include "platform/error_text.h"
#include "testkit/run_unprivileged.h"
#include "testkit/small_disk.h"
#include "testkit/test_session.h"

namespace dorvan {
namespace {

using testkit::eventsWith;
using testkit::exists;
using testkit::listTree;
using testkit::makeDirs;
using testkit::makeTree;
using testkit::namesOf;
using testkit::planCopy;
using testkit::readFile;
using testkit::writeFile;
using Lines = std::vector<std::string>;

// A failed stat is recorded as a non-fatal failure and the zeroed struct is returned, so the
// caller goes on and its own comparisons then run against zeros.
struct stat statOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

class CopierTest : public ::testing::Test {
  protected:
    // Both roots are made before the entry is added. The index addEntry returns selects the
    // matching element in BackupSet and in t.runs, so e() and r() speak of the same entry.
    CopierTest() {
        makeDirs(src);
        makeDirs(dst);
        entry = t.addEntry(src, dst);
    }

    tslot1& e() { return s.BackupSet[entry]; }
    EntryRun& r() { return t.runs[entry]; }
    // Runs CopyOne as the copy run would, with CopyTotal set to the plan's size.
    void copy() {
        // Filled in only while it is 0, so a test can preset its own total. A test that wants no
        // usable total has to set a negative number, because 0 would be replaced by the plan's
        // count here.
        if (s.CopyTotal == 0 && r().copyList) s.CopyTotal = r().copyList->Count();
        auto label = t.port.openProgress("Copy...", "Copying...");
        CopyOne(s, entry, t.runs[entry], *label, CopyTarget::Destination);
    }

    // Has to stay the first member: s is bound to its session, and src and dst are built from its
    // directory, in the order of declaration.
    testkit::TestSession t;
    Session& s = t.session;
    std::string src = t.dir / "src/";
    std::string dst = t.dir / "dst/";
    int entry = 0;
};

// Covers two states: copyList still null, then a Plan without items. Both have to pass without a
// log line, a progress text or a change in the counters.
TEST_F(CopierTest, NoPlanOrAnEmptyPlanDoesNothing) {
    copy();
    r().copyList = std::make_unique<Plan>();
    copy();
    EXPECT_EQ(t.log(), Lines{});
    EXPECT_EQ(eventsWith(t.port.events(), "progress text"), Lines{});
    EXPECT_EQ(s.totals.CopiedCount + s.totals.ErrorCount, 0);
}

struct DirCase {
    const char* what;
    std::vector<std::string> existing;  // folders below the destination beforehand
    std::vector<std::string> names;
    // One line is expected for each planned item that has a folder part, not for each folder made:
    // two files in a\b give "a/b" twice, x is logged though it was there before, and a top-level
    // name gives none.
    Lines createLines;  // folders, below the destination root
};

class CopierDirs : public CopierTest, public ::testing::WithParamInterface<DirCase> {};

// The lines are compared as a list, so their order must follow the plan. The missing levels of a\b
// are named in one line, with no separate line for a.
TEST_P(CopierDirs, FoldersBelowTheDestinationAreMadeAndLogged) {
    const DirCase& c = GetParam();
    for (const auto& d : c.existing) makeDirs(dst + d);
    // Names carry the backslashes of a listing. Without joinNative the file would get a backslash
    // in its own name on Linux instead of lying in a folder.
    for (const auto& n : c.names) writeFile(platform::joinNative(src, n), "data of " + n);
    for (const auto& n : c.names) planCopy(e(), r(), n, acNew);
    copy();
    Lines expected;
    for (const auto& d : c.createLines) expected.push_back("create dir " + dst + d);
    EXPECT_EQ(t.logWith("create dir "), expected);
    EXPECT_EQ(t.logWith("error"), Lines{});
    for (const auto& n : c.names) EXPECT_EQ(readFile(platform::joinNative(dst, n)), "data of " + n);
    EXPECT_EQ(s.totals.CopiedCount, static_cast<int>(c.names.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CopierDirs,
    ::testing::Values(DirCase{"top_level_name", {}, {"top.txt"}, {}},
                      DirCase{
                          "two_missing_levels", {}, {"a\\b\\c.txt", "a\\b\\d.txt"}, {"a/b", "a/b"}},
                      DirCase{"folder_there_before", {"x"}, {"x\\y.txt"}, {"x"}},
                      DirCase{"mixed", {}, {"k.txt", "m\\n.txt"}, {"m"}}),
    [](const auto& info) { return std::string(info.param.what); });

// Puts a short text, an empty file, a larger executable and a read-only file in a folder through
// one plan, so size, permission bits and time are checked at their edges in a single run.
TEST_F(CopierTest, CopyHasTheSourcesContentSizeModeAndTime) {
    struct File {
        std::string name;
        std::string content;
        mode_t mode;
        time_t mtime;
    };
    const std::vector<File> files = {{"doc.txt", "some text", 0644, 1'400'000'000},
                                     {"empty", "", 0600, 1'100'000'000},
                                     {"run.sh", std::string(100'000, 'x'), 0755, 1'500'000'001},
                                     {"sub\\frozen.txt", "frozen", 0444, 1'234'567'890}};
    int64_t bytes = 0;
    for (const auto& f : files) {
        const std::string path = platform::joinNative(src, f.name);
        // The mode is set after the content, as a file that is already 0444 could not be opened
        // for writing by an ordinary user. Changing the mode leaves the modification time as it
        // was set.
        writeFile(path, f.content, f.mtime);
        ::chmod(path.c_str(), f.mode);
        planCopy(e(), r(), f.name, acNew);
        bytes += static_cast<int64_t>(f.content.size());
    }
    // The old copy has 26 bytes and the new content 9, so a copy that overwrote in place without
    // truncating would leave a visible tail.
    writeFile(dst + "doc.txt", "an old copy to be replaced");
    copy();
    for (const auto& f : files) {
        const std::string from = platform::joinNative(src, f.name);
        const std::string to = platform::joinNative(dst, f.name);
        EXPECT_EQ(readFile(to), f.content) << f.name;
        const struct stat a = statOf(from), b = statOf(to);
        EXPECT_EQ(b.st_size, a.st_size) << f.name;
        EXPECT_EQ(b.st_mode & 07777, f.mode) << f.name;
        // Seconds and nanoseconds are compared with the source's own stat, so a copy whose time
        // was cut to whole seconds fails wherever the source has a fraction.
        EXPECT_EQ(b.st_mtim.tv_sec, a.st_mtim.tv_sec) << f.name;
        EXPECT_EQ(b.st_mtim.tv_nsec, a.st_mtim.tv_nsec) << f.name;
    }
    EXPECT_EQ(s.totals.CopiedCount, 4);
    EXPECT_EQ(s.totals.CopiedBytes, bytes);
    EXPECT_EQ(s.totals.ErrorCount, 0);
    EXPECT_EQ(t.logWith("copy file "),
              (Lines{"copy file " + src + "doc.txt to " + dst + "doc.txt",
                     "copy file " + src + "empty to " + dst + "empty",
                     "copy file " + src + "run.sh to " + dst + "run.sh",
                     "copy file " + src + "sub/frozen.txt to " + dst + "sub/frozen.txt"}));
    EXPECT_EQ(listTree(dst), (Lines{"doc.txt", "empty", "run.sh", "sub/frozen.txt"}));
}

struct LabelCase {
    const char* what;
    int32_t total, copied, errors;
    std::string label;
};

class CopierLabel : public CopierTest, public ::testing::WithParamInterface<LabelCase> {};

// The percentage counts failed items as done and drops the fraction: 2 copied and 1 failed of 8 is
// 37.5, shown as 37, and 2 of 3 is shown as 66. A total of -1 gives 0.
TEST_P(CopierLabel, PercentThenName) {
    const LabelCase& c = GetParam();
    writeFile(src + "sub/f.txt", "x");
    planCopy(e(), r(), "sub\\f.txt", acNew);
    s.CopyTotal = c.total;
    // The counters are preset as if earlier items had already run. The one planned file is not
    // part of its own percentage, since the text is set before the file is counted: the first of 4
    // shows 0%.
    s.totals.CopiedCount = c.copied;
    s.totals.ErrorCount = c.errors;
    copy();
    EXPECT_EQ(eventsWith(t.port.events(), "progress text: "), Lines{"progress text: " + c.label});
}

INSTANTIATE_TEST_SUITE_P(Cases, CopierLabel,
                         ::testing::Values(LabelCase{"first", 4, 0, 0, "0% - sub/f.txt"},
                                           LabelCase{"three_of_eight", 8, 2, 1, "37% - sub/f.txt"},
                                           LabelCase{"last_of_three", 3, 2, 0, "66% - sub/f.txt"},
                                           LabelCase{"no_total", -1, 0, 0, "0% - sub/f.txt"}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(CopierTest, WithoutShowProgressTheLabelStays) {
    s.settings.ShowProgress = false;
    writeFile(src + "f.txt", "x");
    planCopy(e(), r(), "f.txt", acNew);
    copy();
    EXPECT_EQ(eventsWith(t.port.events(), "progress text"), Lines{});
    EXPECT_EQ(s.totals.CopiedCount, 1);
}

struct AttrCase {
    const char* what;
    // Attribute bits of the plan's record: 1 read-only, 2 hidden, 4 system, 32 archive. So 7 is
    // the first three together and 33 is archive with read-only.
    uint32_t attr;
    bool checkAttr;
    mode_t after;  // the source is read-only (0444)
};

class CopierAttr : public CopierTest, public ::testing::WithParamInterface<AttrCase> {};

// The record's bits decide, not the mode of the source, which is 0444 in each case. With CheckAttr
// off, any of bits 1, 2 and 4 gives the copy owner write, 0444 becoming 0644; 32 alone leaves
// 0444. With CheckAttr on, even 7 leaves it.
TEST_P(CopierAttr, ReadOnlyHiddenSystemStrippedWhenAttributesAreNotCompared) {
    const AttrCase& c = GetParam();
    s.settings.CheckAttr = c.checkAttr;
    writeFile(src + "f.txt", "x");
    ::chmod((src + "f.txt").c_str(), 0444);
    planCopy(e(), r(), "f.txt", acNew, c.attr);
    copy();
    EXPECT_EQ(statOf(dst + "f.txt").st_mode & 07777, c.after);
    // The stripping must act on the copy alone; the source keeps its read-only mode.
    EXPECT_EQ(statOf(src + "f.txt").st_mode & 07777, 0444u);
}

INSTANTIATE_TEST_SUITE_P(Cases, CopierAttr,
                         ::testing::Values(AttrCase{"all_three", 7, false, 0644},
                                           AttrCase{"archive_only", 32, false, 0444},
                                           AttrCase{"all_three_compared", 7, true, 0444},
                                           AttrCase{"system_only", 4, false, 0644},
                                           AttrCase{"read_only_archive", 33, false, 0644}),
                         [](const auto& info) { return std::string(info.param.what); });

// The mode changes although no bytes arrive: attr 1 with CheckAttr off turns the old copy from
// 0444 to 0644, while its content stays and the failure is counted once.
TEST_F(CopierTest, FailedCopyStillStripsTheExistingDestinationFile) {
    s.settings.CheckAttr = false;
    writeFile(dst + "f.txt", "old");
    ::chmod((dst + "f.txt").c_str(), 0444);
    planCopy(e(), r(), "f.txt", acNew, 1);  // the source is gone
    copy();
    EXPECT_EQ(statOf(dst + "f.txt").st_mode & 07777, 0644u);
    EXPECT_EQ(readFile(dst + "f.txt"), "old");
    EXPECT_EQ(s.totals.ErrorCount, 1);
}

// The direction comes from the action of each item: copy() passes CopyTarget::Destination here
// too, and still the bytes go from dst to src.
TEST_F(CopierTest, CopyTowardTheSourceMakesTheFolderOnBothSides) {
    writeFile(dst + "new/x.txt", "made on the destination", 1'300'000'000);
    writeFile(dst + "a.txt", "newer on the destination", 1'300'000'002);
    writeFile(src + "a.txt", "older on the source");
    planCopy(e(), r(), "a.txt", acCopyToSource);
    planCopy(e(), r(), "new\\x.txt", acNewToSource);
    copy();
    EXPECT_EQ(readFile(src + "a.txt"), "newer on the destination");
    EXPECT_EQ(readFile(src + "new/x.txt"), "made on the destination");
    EXPECT_EQ(statOf(src + "new/x.txt").st_mtim.tv_sec, 1'300'000'000);
    EXPECT_EQ(t.logWith("create dir "),
              (Lines{"create dir " + dst + "new", "create dir " + src + "new"}));
    EXPECT_EQ(t.logWith("copy file "),
              (Lines{"copy file " + src + "a.txt to " + dst + "a.txt",
                     "copy file " + src + "new/x.txt to " + dst + "new/x.txt"}));
    // Files copied toward the source get their records in destList as well, since the destination
    // holds them too.
    EXPECT_EQ(namesOf(e().destList.get()), (Lines{"a.txt", "new\\x.txt"}));
    EXPECT_EQ(s.totals.CopiedCount, 2);
}

// Names in a listing are equal regardless of case, so sub\file.txt and Sub\File.TXT share one
// record. The copy must replace that record, not add a second one.
TEST_F(CopierTest, CopiedFileReplacesTheRecordOfAnEqualName) {
    auto old = std::make_unique<tfileinfo>();
    const tfileinfo* oldRec = old.get();
    testkit::listing(e().destList).AddObject("sub\\file.txt", std::move(old));
    writeFile(src + "Sub/File.TXT", "twelve bytes");
    tfileinfo* rec = planCopy(e(), r(), "Sub\\File.TXT", acUpdated, 33);
    // The plan still says 5 bytes while the file holds 12. The new record keeps the scanned size
    // of 5, but realSize and CopiedBytes take the 12 bytes really copied.
    rec->size = 5;  // the file grew after the scan
    rec->realSize = 5;
    copy();
    // The backup now has the source's spelling, and so has its record.
    ASSERT_EQ(namesOf(e().destList.get()), Lines{"Sub\\File.TXT"});
    const tfileinfo* now = e().destList->Record(0);
    // The listing must hold a record of its own, neither the replaced one nor the plan's.
    // Comparing addresses means something only because the old record has not been freed, which
    // the last check relies on too when it reads through oldRec.
    EXPECT_NE(now, oldRec);
    EXPECT_NE(now, rec);
    EXPECT_EQ(now->time, testkit::kPlanTime);
    EXPECT_EQ(now->size, 5);
    EXPECT_EQ(now->attr, 33u);
    EXPECT_EQ(now->realSize, 12);
    EXPECT_EQ(s.totals.CopiedBytes, 12);
    EXPECT_EQ(oldRec->size, 0) << "the replaced record stays valid while the plan lives";
}

// The entry's source is the file itself, so its path must be used as it stands and not joined with
// the item's name again. CopyOne is called directly, because copy() works on the fixture's own
// entry.
TEST_F(CopierTest, SingleFileEntry) {
    writeFile(src + "one.txt", "single");
    const int single = t.addEntry(src + "one.txt", dst, "", true);
    planCopy(s.BackupSet[single], t.runs[single], "one.txt", acNew);
    s.CopyTotal = 1;
    auto label = t.port.openProgress("Copy...", "Copying...");
    CopyOne(s, single, t.runs[single], *label, CopyTarget::Destination);
    EXPECT_EQ(readFile(dst + "one.txt"), "single");
    EXPECT_EQ(t.logWith("copy file "), Lines{"copy file " + src + "one.txt to " + dst + "one.txt"});
    EXPECT_EQ(namesOf(s.BackupSet[single].destList.get()), Lines{"one.txt"});
}

// --- faults: each leaves the old copy whole and the run going -----------------------------

TEST_F(CopierTest, FileThatVanishedBeforeItsCopy) {
    // The file that fails sits between two good ones, so the result shows both that the earlier
    // copy stands and that the run goes on to the later one. It is unlinked only after planning,
    // as if it went between scan and copy.
    makeTree(src, {{"a.txt", "a"}, {"b.txt", "new b"}, {"c.txt", "c"}});
    writeFile(dst + "b.txt", "old b");
    for (const char* n : {"a.txt", "b.txt", "c.txt"}) planCopy(e(), r(), n, acUpdated);
    ::unlink((src + "b.txt").c_str());
    copy();
    EXPECT_EQ(t.logWith("error"), Lines{"error copy file " + src + "b.txt to " + dst + "b.txt (" +
                                        platform::systemErrorText(ENOENT) + ")"});
    EXPECT_EQ(s.totals.ErrorCount, 1);
    EXPECT_EQ(s.totals.CopiedCount, 2);
    EXPECT_EQ(readFile(dst + "b.txt"), "old b");
    EXPECT_EQ(listTree(dst), (Lines{"a.txt", "b.txt", "c.txt"}));
    // The failed item gains no record: destList started without one, and b.txt stays unlisted
    // although an old copy is on the disk.
    EXPECT_EQ(namesOf(e().destList.get()), (Lines{"a.txt", "c.txt"}));
}

// Mode 0000 does not stop root from reading, so the copy runs without privileges. Otherwise the
// test would see three copies and no error when started as root.
TEST_F(CopierTest, UnreadableSourceFile) {
    makeTree(src, {{"a.txt", "a"}, {"secret.txt", "secret"}, {"z.txt", "z"}});
    writeFile(dst + "secret.txt", "old secret");
    for (const char* n : {"a.txt", "secret.txt", "z.txt"}) planCopy(e(), r(), n, acUpdated);
    ::chmod((src + "secret.txt").c_str(), 0000);
    // The folders are opened up beforehand so that the secret file is the only thing the
    // unprivileged run cannot get at.
    for (const auto& d : {t.dir.path(), src, dst}) testkit::openUp(d);
    auto label = t.port.openProgress("Copy...", "Copying...");
    s.CopyTotal = 3;
    const int result = testkit::runUnprivileged([&] {
        CopyOne(s, entry, t.runs[entry], *label, CopyTarget::Destination);
        // Both counters travel back in the one int the lambda returns: 1 error times 10 plus 2
        // copies is 12.
        return s.totals.ErrorCount * 10 + s.totals.CopiedCount;
    });
    EXPECT_EQ(result, 12) << "one error, two copies";
    EXPECT_EQ(t.logWith("error"), Lines{"error copy file " + src + "secret.txt to " + dst +
                                        "secret.txt (" + platform::systemErrorText(EACCES) + ")"});
    EXPECT_EQ(readFile(dst + "secret.txt"), "old secret");
    EXPECT_EQ(readFile(dst + "z.txt"), "z");
    EXPECT_EQ(listTree(dst), (Lines{"a.txt", "secret.txt", "z.txt"}));
}

TEST_F(CopierTest, DestinationFolderThatCannotBeMade) {
    writeFile(src + "blocker/x.txt", "x");
    writeFile(src + "ok.txt", "ok");
    // A plain file holds the folder's name, so the folder cannot be made and ENOTDIR is the cause
    // both for the folder and for the file below it.
    writeFile(dst + "blocker", "a file where a folder should be");
    planCopy(e(), r(), "blocker\\x.txt", acNew);
    planCopy(e(), r(), "ok.txt", acNew);
    copy();
    // One cause, one line at level 1 (the message says the same); the file it kept from
    // being copied is counted, its line at level 3.
    const std::string folderLine =
        "cannot create folder " + dst + "blocker (" + platform::systemErrorText(ENOTDIR) + ")";
    EXPECT_EQ(t.port.messages(), Lines{folderLine});
    EXPECT_EQ(t.logWith("cannot create folder "), Lines{folderLine});
    EXPECT_EQ(t.logWith("error"),
              (Lines{"error copy file " + src + "blocker/x.txt to " + dst + "blocker/x.txt (" +
                     platform::systemErrorText(ENOTDIR) + ")"}));
    EXPECT_EQ(t.logWith("create dir "), Lines{});
    EXPECT_EQ(readFile(dst + "blocker"), "a file where a folder should be");
    EXPECT_EQ(readFile(dst + "ok.txt"), "ok");
    EXPECT_EQ(s.totals.ErrorCount, 1);
    EXPECT_EQ(s.totals.CopiedCount, 1);
    // At the levels a user reads, the folder is the only line.
    t.clearLog();
    s.log.LogLevel = 2;
    planCopy(e(), r(), "blocker\\x.txt", acNew);
    copy();
    EXPECT_EQ(t.logWith("error"), Lines{});
}

TEST_F(CopierTest, WithoutShowErrorsFailuresAreOnlyLogged) {
    s.settings.ShowErrors = false;
    // Adds a second kind of failure: the copy never arrives, so setting its access rights fails
    // too. Each failure is logged once and neither opens a message.
    s.settings.NTCopy = true;
    writeFile(src + "blocker/x.txt", "x");
    writeFile(dst + "blocker", "file");
    planCopy(e(), r(), "blocker\\x.txt", acNew);
    copy();
    EXPECT_EQ(t.port.messages(), Lines{});
    EXPECT_EQ(t.logWith("cannot create folder ").size(), 1u);
    EXPECT_EQ(t.logWith("Error set access rights to").size(), 1u);
}

struct RightsCase {
    const char* what;
    uint8_t action;
};

class CopierRights : public CopierTest, public ::testing::WithParamInterface<RightsCase> {};

// gone.txt is on neither side, so the copy fails, yet the access rights step still runs and
// reports ENOENT. The message names the path below dst for both directions and is compared to the
// character, spacing included.
TEST_P(CopierRights, FailureNamesTheDestinationPath) {
    s.settings.NTCopy = true;
    planCopy(e(), r(), "gone.txt", GetParam().action);
    copy();
    const std::string text =
        "Error set access rights to" + dst + "gone.txt  :" + platform::systemErrorText(ENOENT);
    EXPECT_EQ(t.port.messages(), Lines{text});
    EXPECT_EQ(t.logWith("Error set access rights"), Lines{text});
    EXPECT_EQ(s.totals.ErrorCount, 1) << "only the failed copy counts";
}

INSTANTIATE_TEST_SUITE_P(Cases, CopierRights,
                         ::testing::Values(RightsCase{"toward_destination", acNew},
                                           RightsCase{"toward_source", acNewToSource}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(CopierTest, AccessRightsCopiedWithTheFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file another owner needs root";
    s.settings.NTCopy = true;
    writeFile(src + "f.txt", "x");
    ::chown((src + "f.txt").c_str(), testkit::kNobody, testkit::kNobody);
    ::chmod((src + "f.txt").c_str(), 0640);
    planCopy(e(), r(), "f.txt", acNew);
    copy();
    const struct stat st = statOf(dst + "f.txt");
    EXPECT_EQ(st.st_uid, testkit::kNobody);
    EXPECT_EQ(st.st_gid, testkit::kNobody);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(t.port.messages(), Lines{});
}

// --- a full disk ------------------------------------------------------------------------

class CopierDiskFull : public CopierTest {
  protected:
    // The order matters: the disk is mounted over the dst the base constructor made, the old
    // f0.txt is written while there is still room, and only then is the rest filled.
    void SetUp() override {
        if (!testkit::canMount()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
        disk = std::make_unique<testkit::SmallDisk>(dst);
        ASSERT_TRUE(disk->mounted());
        writeFile(dst + "f0.txt", "old f0");
        disk->fill();
    }
    // The entry holds its roots open until its plans go: let them go before the disk is
    // unmounted.
    void TearDown() override { t.runs.clear(); }
    // Plans n files f0.txt ... of 8 KiB each.
    void planFiles(int n) {
        // Only f0.txt has an old copy on the disk; the further names are new there. Each file is
        // filled with its own letter.
        for (int i = 0; i < n; ++i) {
            const std::string name = "f" + std::to_string(i) + ".txt";
            writeFile(src + name, std::string(8192, static_cast<char>('a' + i)));
            planCopy(e(), r(), name, acUpdated);
        }
    }
    std::string errorLine(int i) const {
        const std::string name = "f" + std::to_string(i) + ".txt";
        return "error copy file " + src + name + " to " + dst + name + " (" +
               platform::systemErrorText(ENOSPC) + ")";
    }
    std::string question(int i) const {
        return "confirm: Not enough room to copy f" + std::to_string(i) + ".txt to " + dst;
    }
    // The full listing is compared, so a partial or temporary file left by a failed copy would
    // show up beside f0.txt and the filler.
    void expectOldCopyWhole() {
        EXPECT_EQ(readFile(dst + "f0.txt"), "old f0");
        EXPECT_EQ(listTree(dst), (Lines{"f0.txt", "filler"}));
    }

    // Belongs to the derived class and is therefore destroyed before t in the base. That is why
    // the runs have to be cleared in TearDown and cannot wait for t's destructor.
    std::unique_ptr<testkit::SmallDisk> disk;
};

TEST_F(CopierDiskFull, WithoutCheckFreeEveryFailureIsCountedWithoutAQuestion) {
    planFiles(3);
    copy();
    EXPECT_EQ(t.logWith("error"), (Lines{errorLine(0), errorLine(1), errorLine(2)}));
    EXPECT_EQ(eventsWith(t.port.events(), "confirm"), Lines{});
    EXPECT_EQ(s.totals.ErrorCount, 3);
    EXPECT_EQ(s.DiskFullCount, 3);
    expectOldCopyWhole();
}

// After the first failure the question comes at the 2nd, 3rd, 5th and 9th, so the gaps double: 1,
// 1, 2, 4. Ten failures use up just the five answers queued here, and those without a question are
// still logged and counted.
TEST_F(CopierDiskFull, QuestionOnThe1st2nd3rd5thAnd9thFailure) {
    s.settings.CheckFree = true;
    planFiles(10);
    for (int i = 0; i < 5; ++i) t.port.answerConfirm(Answer::Ignore);
    copy();
    EXPECT_EQ(eventsWith(t.port.events(), "confirm"),
              (Lines{question(0), question(1), question(2), question(4), question(8)}));
    Lines errors;
    for (int i = 0; i < 10; ++i) errors.push_back(errorLine(i));
    EXPECT_EQ(t.logWith("error"), errors);
    EXPECT_EQ(s.totals.ErrorCount, 10);
    EXPECT_EQ(s.DiskFullCount, 10);
    expectOldCopyWhole();
}

// Two retries and an Ignore make three attempts and three questions for one file, but one error
// line and one count: a failure is entered only when the file is given up.
TEST_F(CopierDiskFull, RetryTriesTheSameFileAgain) {
    s.settings.CheckFree = true;
    planFiles(1);
    t.port.answerConfirm(Answer::Retry);
    t.port.answerConfirm(Answer::Retry);
    t.port.answerConfirm(Answer::Ignore);
    copy();
    EXPECT_EQ(eventsWith(t.port.events(), "confirm"),
              (Lines{question(0), question(0), question(0)}));
    EXPECT_EQ(t.logWith("error"), Lines{errorLine(0)});
    EXPECT_EQ(s.totals.ErrorCount, 1);
    EXPECT_EQ(s.DiskFullCount, 1);
    expectOldCopyWhole();
}

// The file that led to the question is still logged and counted. DiskFullCount turns to -1 as the
// mark of the abort, and the single progress text shows that the second and third items never had
// their turn.
TEST_F(CopierDiskFull, AbortStopsTheEntry) {
    s.settings.CheckFree = true;
    planFiles(3);
    t.port.answerConfirm(Answer::Abort);
    copy();
    EXPECT_EQ(t.logWith("error"), Lines{errorLine(0)});
    EXPECT_EQ(eventsWith(t.port.events(), "progress text"), Lines{"progress text: 0% - f0.txt"});
    EXPECT_EQ(s.totals.ErrorCount, 1);
    EXPECT_EQ(s.DiskFullCount, -1);
    expectOldCopyWhole();
}

// Folders are made at the turn of the first item that needs them: after an Abort no folder
// stands for an item that was never attempted.
TEST_F(CopierDiskFull, AbortLeavesNoFolderForItemsNotReached) {
    // f0.txt is planned first and meets the full disk, so the three items in folders come after
    // the Abort. Their names go into the plan in listing form.
    s.settings.CheckFree = true;
    planFiles(1);
    for (const char* name : {"later/x.txt", "later/deeper/y.txt", "other/z.txt"}) {
        writeFile(src + name, std::string(8192, 'z'));
        planCopy(e(), r(), platform::toListingName(name), acNew);
    }
    t.port.answerConfirm(Answer::Abort);
    copy();
    EXPECT_EQ(s.DiskFullCount, -1);
    EXPECT_FALSE(exists(dst + "later"));
    EXPECT_FALSE(exists(dst + "other"));
    EXPECT_EQ(t.logWith("create dir"), Lines{});
    expectOldCopyWhole();
}

// Cancel and None must end as Ignore does: the error is counted and the run goes on to the next
// file, with no retry and no abort.
TEST_F(CopierDiskFull, QuestionClosedWithoutAChoiceCountsAsIgnore) {
    s.settings.CheckFree = true;
    planFiles(2);
    t.port.answerConfirm(Answer::Cancel);
    t.port.answerConfirm(Answer::None);
    copy();
    EXPECT_EQ(t.logWith("error"), (Lines{errorLine(0), errorLine(1)}));
    EXPECT_EQ(s.totals.ErrorCount, 2);
    EXPECT_EQ(s.DiskFullCount, 2);
    expectOldCopyWhole();
}

// Copies are made ahead of their turn; none may take the room of an earlier file or land
// after an Abort.
class CopierNearlyFull : public CopierTest {
  protected:
    // The disk is left unfilled here; each test writes a filler of its own size to set how much
    // room remains.
    void SetUp() override {
        if (!testkit::canMount()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
        disk = std::make_unique<testkit::SmallDisk>(dst);
        ASSERT_TRUE(disk->mounted());
    }
    std::unique_ptr<testkit::SmallDisk> disk;
};

TEST_F(CopierNearlyFull, FilesCopiedAreThoseThatFitOneAfterTheOther) {
    // Room for the large file and a few small ones after it. The small ones are made ahead
    // while the large one is still being copied, yet it is copied, and then the small ones
    // that fit after it in plan order.
    writeFile(dst + "filler", std::string(200 * 1024, 'z'));
    writeFile(src + "a.bin", std::string(40 * 1024, 'a'));
    planCopy(e(), r(), "a.bin", acNew);
    std::vector<std::string> small;
    // Numbers from 10 to 29 all have two digits, so the order by name is the same as the order in
    // the plan.
    for (int i = 10; i < 30; ++i) {
        small.push_back("s" + std::to_string(i));
        writeFile(src + small.back(), std::string(4096, 's'));
        planCopy(e(), r(), small.back(), acNew);
    }
    copy();
    EXPECT_EQ(readFile(dst + "a.bin"), std::string(40 * 1024, 'a'));
    const int smallCopied = s.totals.CopiedCount - 1;
    // At least one small file has to fit and at least one has to fail, or the disk would not run
    // full among them and the check of their order below would prove nothing.
    EXPECT_GT(smallCopied, 0);
    EXPECT_GT(s.totals.ErrorCount, 0);
    EXPECT_EQ(smallCopied + s.totals.ErrorCount, 20);
    // The copied files must be an unbroken run from the start of the plan: with 7 copied, s10 to
    // s16 exist and s17 to s29 do not.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(exists(dst + small[i]), i < smallCopied) << small[i];
    EXPECT_EQ(e().destList->Count(), s.totals.CopiedCount);
}

// a.bin does not fit beside the filler, while b.txt and c.txt have one byte each and would. Copies
// of them made ahead must be gone after the Abort, so only the filler is left and nothing counts
// as copied.
TEST_F(CopierNearlyFull, AbortLeavesNoLaterFileBehind) {
    writeFile(dst + "filler", std::string(200 * 1024, 'z'));
    writeFile(src + "a.bin", std::string(100 * 1024, 'a'));
    writeFile(src + "b.txt", "b");
    writeFile(src + "c.txt", "c");
    for (const char* name : {"a.bin", "b.txt", "c.txt"}) planCopy(e(), r(), name, acNew);
    s.settings.CheckFree = true;
    t.port.answerConfirm(Answer::Abort);
    copy();
    EXPECT_EQ(listTree(dst), Lines{"filler"});
    EXPECT_EQ(s.totals.CopiedCount, 0);
    EXPECT_EQ(s.totals.ErrorCount, 1);
}

}  // namespace
}  // namespace dorvan
