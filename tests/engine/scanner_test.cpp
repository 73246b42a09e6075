/*
 * Runs Search, RecheckDest and ScanSource over real trees in a temporary folder and compares
 * listings, log lines and window events with exact expectations. Many tests go through the
 * fixture's search(), which keeps the latest result for found() to take records from. Files are
 * made with native "/" paths while listing names join levels with "\", so expectations carry both
 * forms. The incomplete mark tells an empty tree from one that could not be read, and the
 * ScanSource tests follow it into the run record and the warning text. The log piles up until
 * cleared, so later scans add to it.
 */
#include "engine/scanner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/directory.h"
#include "platform/file_facts.h"
#include "platform/paths.h"
#include "scan_fixture.h"
#include "testkit/run_unprivileged.h"
#include "testkit/small_disk.h"

namespace dorvan {
namespace {

using testkit::itemNames;
using testkit::makeDirs;
using testkit::only;
using testkit::openUp;
using testkit::runUnprivileged;
using testkit::writeFile;
using Lines = std::vector<std::string>;

// Holds a session, a root folder and the latest scan. GoogleTest builds a new fixture for each
// test, so settings, log level and files changed in one test do not reach the next.
class ScannerTest : public ::testing::Test {
  protected:
    // Scans root (or one file) and gives the names found, in list order.
    Lines search(const std::string& path, bool single = false) {
        // Replacing last frees the previous listing, so a reference obtained from found() must not
        // be used after another search().
        last = Search(s, path, single);
        return itemNames(last.list.get());
    }
    const tfileinfo& found(const std::string& name) {
        const int at = last.list->IndexOf(name);
        // An EXPECT is used because the fatal ASSERT macros cannot stand in a function that
        // returns a value. A missing name is reported and record 0 is given instead, so the
        // listing must hold at least one record.
        EXPECT_GE(at, 0) << name;
        return *last.list->Record(at < 0 ? 0 : at);
    }

    testkit::TestSession t;
    // Bound to a member of t, so t has to be declared first: members are initialized in the order
    // of declaration.
    Session& s = t.session;
    Scanned last;  // what the latest search() found
    // Ends with "/", which lets the tests append relative names with a plain "+".
    std::string root = t.dir / "root/";
};

// --- what a tree scan lists --------------------------------------------------------------

struct TreeCase {
    // Becomes the suffix of the test's name, so it may hold only letters, digits and underscores.
    const char* what;
    std::vector<std::string> files{};  // native relative paths
    std::vector<std::string> dirs{};   // extra, empty directories
    Lines names{};                     // the listing, in its order
};

// The fixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ScanTrees : public ScannerTest, public ::testing::WithParamInterface<TreeCase> {};

TEST_P(ScanTrees, ListsFilesByRelativeNameInNameOrder) {
    const TreeCase& c = GetParam();
    // Needed for the row with no files and no folders, where nothing else would create the root
    // and the scan would report it missing.
    makeDirs(root);
    for (const auto& f : c.files) writeFile(root + f, f);
    for (const auto& d : c.dirs) makeDirs(root + d);
    EXPECT_EQ(search(root), c.names);
    EXPECT_FALSE(last.incomplete);
    // Without the trailing separator the root is the same.
    EXPECT_EQ(search(root.substr(0, root.size() - 1)), c.names);
}

// Only a folder without any content is listed itself: making "x/y/z" gives the single name
// "x\y\z", and neither "x" nor "x\y" appears, since each holds something.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScanTrees,
    ::testing::Values(
        TreeCase{"file_and_subfolder", {"a.txt", "Sub/b.txt"}, {}, {"a.txt", "Sub\\b.txt"}},
        TreeCase{
            "case_ignored_in_order", {"b.txt", "A.txt", "C.txt"}, {}, {"A.txt", "b.txt", "C.txt"}},
        TreeCase{"levels_joined_by_backslash",
                 {"x/y/z.txt", "x/w.txt"},
                 {},
                 {"x\\w.txt", "x\\y\\z.txt"}},
        // Only "." and ".." are passed over: a home folder's settings and keys live in dot
        // folders.
        TreeCase{
            "svn_folder_entered",
            {"keep.txt", ".svn/entries", ".svn/text-base/keep.txt.svn-base", "Sub/.svn/x"},
            {},
            {".svn\\entries", ".svn\\text-base\\keep.txt.svn-base", "keep.txt", "Sub\\.svn\\x"}},
        TreeCase{
            "hidden_files_listed", {".profile", "Sub/.hidden"}, {}, {".profile", "Sub\\.hidden"}},
        TreeCase{"dot_folders_entered",
                 {".cache/big", ".git/HEAD", "ok"},
                 {},
                 {".cache\\big", ".git\\HEAD", "ok"}},
        // A folder that holds nothing listed is listed itself, so the backup has it too.
        TreeCase{"empty_folders_listed",
                 {"deep/er/f"},
                 {"empty", "deep/empty", "x/y/z"},
                 {"deep\\empty", "deep\\er\\f", "empty", "x\\y\\z"}},
        TreeCase{"empty_root", {}, {}, {}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(ScannerTest, RecordsCarryTimeSizeAttributesAndTheRealSize) {
    writeFile(root + "a.txt", "hello", testkit::kBaseTime);
    writeFile(root + "Sub/ro.txt", "read only", testkit::kBaseTime + 3600);
    writeFile(root + ".dot", "");
    // Taking away the write permission is what has to turn up as the read-only mark in the
    // record's attributes.
    ASSERT_EQ(::chmod((root + "Sub/ro.txt").c_str(), 0444), 0);
    search(root);
    for (const auto& [name, native] :
         {std::pair{"a.txt", "a.txt"}, std::pair{"Sub\\ro.txt", "Sub/ro.txt"},
          std::pair{".dot", ".dot"}}) {
        platform::FileFacts facts;
        platform::EntryKind kind;
        // The expected facts are read from the same file through statEntry, so this loop proves
        // that the scan passes them on unchanged. The fixed values after the loop pin down the
        // facts themselves.
        ASSERT_EQ(platform::statEntry(root + native, facts, kind), 0);
        const tfileinfo& rec = found(name);
        EXPECT_EQ(rec.time, facts.time) << name;
        EXPECT_EQ(rec.size, facts.size) << name;
        EXPECT_EQ(rec.attr, facts.attr) << name;
        EXPECT_EQ(rec.realSize, facts.realSize) << name;
    }
    EXPECT_EQ(found("a.txt").time, platform::dosTimeFromUnix(testkit::kBaseTime));
    EXPECT_EQ(found("a.txt").attr, 32u);
    // A plain file carries 32; the file without write permission adds 1, and the name that begins
    // with a dot adds 2, which gives 33 and 34.
    EXPECT_EQ(found("Sub\\ro.txt").attr, 33u);
    EXPECT_EQ(found(".dot").attr, 34u);
}

// --- log, progress window and message pump -----------------------------------------------

TEST_F(ScannerTest, LogsEachStepAndShowsTheDirectoryInProgress) {
    writeFile(root + "Sub/b.txt", "b");
    search(root);
    EXPECT_EQ(t.log(), (Lines{"search " + root, "found " + root + "Sub",
                              "found file " + root + "Sub/b.txt", "search done."}));
    // The progress text gives folders a trailing "/", which the "found" line of the log leaves
    // out. The tree has two entries, "Sub" and "b.txt", so the message pump runs 1 + 2 = 3 times.
    EXPECT_EQ(t.port.events(), (Lines{"progress: Searching in " + root + " ... | Searching...",
                                      "progress text: " + root, "progress text: " + root + "Sub/",
                                      "show main window", "progress closed"}));
    // Once before the walk, then once per directory entry.
    EXPECT_EQ(t.port.processMessagesCalls(), 3);
}

TEST_F(ScannerTest, WithoutShowProgressMessagesRunOnceAndTheLabelStays) {
    writeFile(root + "a/b/c.txt", "c");
    s.settings.ShowProgress = false;
    search(root);
    EXPECT_EQ(t.port.events(), (Lines{"progress: Searching in " + root + " ... | Searching...",
                                      "show main window", "progress closed"}));
    // The walk meets three entries, "a", "b" and "c.txt", yet only the call before the walk
    // remains.
    EXPECT_EQ(t.port.processMessagesCalls(), 1);
}

TEST_F(ScannerTest, PerFileLinesFollowTheLogLevel) {
    writeFile(root + "Sub/b.txt", "b");
    // At this level the "found" lines disappear, while the lines that open and close the scan are
    // still written.
    s.log.LogLevel = 3;
    search(root);
    EXPECT_EQ(t.log(), (Lines{"search " + root, "search done."}));
}

TEST_F(ScannerTest, EachScanGivesAListingOfItsOwn) {
    writeFile(root + "one/a.txt", "a");
    writeFile(root + "two/b.txt", "b");
    // The second search must not carry "a.txt" along: a scan starts from an empty listing and does
    // not add to the one before.
    EXPECT_EQ(search(root + "one/"), Lines{"a.txt"});
    EXPECT_EQ(search(root + "two/"), Lines{"b.txt"});
}

// --- single-file scans --------------------------------------------------------------------

TEST_F(ScannerTest, ASingleFileScanListsTheBareFileName) {
    writeFile(root + "data/report.doc", "report");
    writeFile(root + "data/other.doc", "other");
    const std::string path = root + "data/report.doc";
    // The neighbour "other.doc" must not show up: a single scan looks for one name and does not
    // list the folder around it.
    EXPECT_EQ(search(path, true), Lines{"report.doc"});
    EXPECT_FALSE(last.incomplete);
    EXPECT_EQ(found("report.doc").realSize, 6);
    EXPECT_EQ(t.log(), (Lines{"search " + path, "search path - single: " + path,
                              "found file " + path, "search done."}));
    EXPECT_EQ(t.port.events().front(), "progress: Searching in " + path + " ... | Searching...");
}

TEST_F(ScannerTest, AMissingSingleFileGivesAnEmptyCompleteListing) {
    makeDirs(root + "data");
    EXPECT_EQ(search(root + "data/report.doc", true), Lines{});
    // The list exists even when nothing was found, so callers can count it without testing for
    // null. The folder could be looked into, so the file's absence is a certain answer and the
    // scan is complete.
    ASSERT_NE(last.list, nullptr);
    EXPECT_FALSE(last.incomplete);
}

TEST_F(ScannerTest, ASingleFileInAMissingFolderGivesAnIncompleteListing) {
    EXPECT_EQ(search(root + "gone/report.doc", true), Lines{});
    // Here the folder itself is gone, so nothing can be said about the file. The result is as
    // empty as for a missing file, and only this mark tells the two apart.
    EXPECT_TRUE(last.incomplete);
    EXPECT_EQ(only(t.log(), "search root"), Lines{"search root not found " + root + "gone/"});
}

TEST_F(ScannerTest, ASingleScanOfAFolderListsNothingAndOfALinkTheLinkItself) {
    makeDirs(root + "folder");
    writeFile(root + "target", "target text");
    // The target is stored as the relative text "target", whose six bytes are the link's own size.
    ASSERT_EQ(::symlink("target", (root + "link").c_str()), 0);
    EXPECT_EQ(search(root + "folder", true), Lines{});
    EXPECT_EQ(search(root + "link", true), Lines{"link"});
    EXPECT_EQ(found("link").attr, platform::kAttrReparsePoint | platform::kAttrArchive);
    EXPECT_EQ(found("link").realSize, 6);  // "target", not the 11 bytes it points at
    s.settings.SymLinks = false;
    EXPECT_EQ(search(root + "link", true), Lines{});
    // The log was not cleared between the searches, so it holds the line of the first and of the
    // last one. The search that listed the link logged no skip.
    EXPECT_EQ(only(t.log(), "skip"),
              (Lines{"skip directory " + root + "folder (not a regular file)",
                     "skip symbolic link " + root + "link (symbolic links are not followed)"}));
}

// --- RecheckDest and ScanSource -----------------------------------------------------------

TEST_F(ScannerTest, RecheckDestOfASingleEntryEndsItsDestinationWithTheSeparator) {
    writeFile(t.dir / "src/report.doc", "new");
    writeFile(t.dir / "dst/report.doc", "old copy");
    writeFile(t.dir / "dst/unrelated.doc", "x");
    // The destination goes in without its trailing "/", and RecheckDest has to add it to the entry
    // itself, not just to a local copy.
    const int i = t.addEntry(t.dir / "src/report.doc", t.dir / "dst", "", true);
    RecheckDest(s, i, t.runs[i]);
    const tslot1& e = s.BackupSet[i];
    EXPECT_EQ(e.destination, t.dir / "dst/");
    EXPECT_EQ(itemNames(e.destList.get()), Lines{"report.doc"});
    // The size is that of "old copy", 8 bytes, and not the 3 bytes of "new", which shows that the
    // destination's file was read and not the source's.
    EXPECT_EQ(e.destList->Record(0)->realSize, 8);
    EXPECT_TRUE(e.destListed);
    EXPECT_EQ(t.logWith("search ").front(), "search " + t.dir / "dst/report.doc");
}

TEST_F(ScannerTest, RecheckDestReplacesTheOldListing) {
    writeFile(t.dir / "dst/a.txt", "a");
    const int i = t.addEntry(t.dir / "src/", t.dir / "dst/");
    s.BackupSet[i].destList = std::make_unique<Listing>();
    // This name exists only in the listing, not on disk, so it would survive if the scan added to
    // the old listing.
    s.BackupSet[i].destList->AddObject("stale.txt", std::make_unique<tfileinfo>());
    RecheckDest(s, i, t.runs[i]);
    EXPECT_EQ(itemNames(s.BackupSet[i].destList.get()), Lines{"a.txt"});
    EXPECT_EQ(s.BackupSet[i].destination, t.dir / "dst/");
}

// An empty source whose backup holds files is far more likely a disk not mounted: the
// message says what the command that runs does about it.
TEST_F(ScannerTest, AnEmptySourceIsToldInTheWordsOfTheCommand) {
    writeFile(t.dir / "dst/a.txt", "a");
    makeDirs(t.dir / "src");
    const int i = t.addEntry(t.dir / "src/", t.dir / "dst/");
    // Must come before ScanSource: the warning compares the empty source with the destination's
    // listing, and the "1 are listed" in its text is counted there.
    RecheckDest(s, i, t.runs[i]);
    const struct {
        bool synchronizing;
        std::string consequence;
    } commands[] = {{false, "Nothing is backed up from it"},
                    {true, "Nothing is deleted or copied back for it"}};
    for (const auto& c : commands) {
        SCOPED_TRACE(c.synchronizing);
        // Without this the second round would also find the first command's warning, and the
        // comparison with a single line would fail.
        t.clearLog();
        RunOptions options;
        options.Synchronizing = c.synchronizing;
        ScanSource(s, i, t.runs[i], options);
        EXPECT_TRUE(t.runs[i].sourceEmpty);
        EXPECT_EQ(only(t.log(), "source "),
                  Lines{"source " + t.dir / "src/" + " holds no file while 1 are listed for " +
                        t.dir / "dst/" + ": is its disk mounted? " + c.consequence});
    }
}

TEST_F(ScannerTest, ScanSourceTakesTheListingOverAndNotesWhetherItIsComplete) {
    writeFile(t.dir / "src/a.txt", "a");
    const int i = t.addEntry(t.dir / "src/", t.dir / "dst/");
    // The source folder of this entry is not created until the end of the test, so its scans up to
    // then cannot find their root.
    const int missing = t.addEntry(t.dir / "unmounted/", t.dir / "dst/");
    ScanSource(s, i, t.runs[i]);
    EXPECT_EQ(itemNames(s.BackupSet[i].sourceList.get()), Lines{"a.txt"});
    EXPECT_FALSE(t.runs[i].sourceScanIncomplete);
    // A complete scan that finds files writes no line beginning with "source ", so such a line can
    // be taken as a warning.
    EXPECT_EQ(only(t.log(), "source "), Lines{});

    // What the run cannot do is said in the words of the command.
    const struct {
        bool synchronizing;
        std::string consequence;
    } commands[] = {{false, "what could not be read is not backed up"},
                    {true, "nothing is deleted or copied back for it"}};
    for (const auto& c : commands) {
        SCOPED_TRACE(c.synchronizing);
        t.clearLog();
        RunOptions options;
        options.Synchronizing = c.synchronizing;
        ScanSource(s, missing, t.runs[missing], options);
        // The entry still gets a listing, though an empty one, so it is the mark in the run record
        // that keeps an unread source from passing for an emptied one.
        EXPECT_EQ(itemNames(s.BackupSet[missing].sourceList.get()), Lines{});
        EXPECT_TRUE(t.runs[missing].sourceScanIncomplete);
        EXPECT_EQ(only(t.log(), "source "),
                  Lines{"source " + t.dir / "unmounted/" +
                        " could not be read completely: " + c.consequence});
    }

    // A later complete scan clears the mark.
    makeDirs(t.dir / "unmounted");
    // The folder is empty but readable now, which counts as complete. ScanSource therefore has to
    // write the mark on every scan, not only set it on failure.
    ScanSource(s, missing, t.runs[missing]);
    EXPECT_FALSE(t.runs[missing].sourceScanIncomplete);
}

// --- order independence -------------------------------------------------------------------

// The raw order in which the system gives the entries of a folder.
Lines enumerationOrder(const std::string& dir) {
    Lines out;
    platform::forEachEntry(dir, [&](const platform::DirEntry& e) { out.emplace_back(e.name); });
    return out;
}

// tmpfs gives the entries of a folder newest first, so two folders filled in opposite
// orders enumerate differently (ext4 gives both in the same hash order).
TEST_F(ScannerTest, EqualTreesGiveEqualListingsWhateverOrderTheSystemGivesEntriesIn) {
    const std::string base = t.dir / "trees/";
    // Both trees live on this small disk, so it must stay in scope until they have been scanned.
    testkit::SmallDisk disk(base, "4m");
    const Lines files = {"a.txt",   "B.txt",   "c/d.txt",   "c/E.txt",   "f/g/h.txt",
                         "Read.me", "read.me", "Sub/x.txt", "sub/x.txt", "sub/y.txt"};
    const std::string one = base + "one/", two = base + "two/";
    for (size_t k = 0; k < files.size(); ++k) {
        writeFile(one + files[k], files[k], testkit::kBaseTime + 2 * static_cast<int>(k));
        // Fills the second tree from the back: when k is 0, "one" gets "a.txt" and "two" gets
        // "sub/y.txt", number 9 of the ten. The time depends on the file's place in the list and
        // not on when it is written, so the same file has the same time in both trees. Steps of
        // two seconds keep the times apart in records that store two-second slots.
        const size_t r = files.size() - 1 - k;
        writeFile(two + files[r], files[r], testkit::kBaseTime + 2 * static_cast<int>(r));
    }
    // If both folders enumerate alike, equal listings would prove nothing about the sorting, so
    // the test is skipped instead of passing idly.
    if (enumerationOrder(one) == enumerationOrder(two))
        GTEST_SKIP() << "the file system gives both folders in the same order";
    auto first = Search(s, one, false).list;
    auto second = Search(s, two, false).list;
    // An ASSERT, because the loop below uses the first list's positions on the second and needs
    // both to be equally long.
    ASSERT_EQ(itemNames(first.get()), itemNames(second.get()));
    for (int k = 0; k < first->Count(); ++k) {
        EXPECT_EQ(first->Record(k)->time, second->Record(k)->time) << first->Name(k);
        EXPECT_EQ(first->Record(k)->size, second->Record(k)->size) << first->Name(k);
    }
}

TEST_F(ScannerTest, ScanningATreeTwiceGivesEqualListings) {
    for (const char* f : {"a.txt", "B.txt", "c/d.txt", "Read.me", "read.me", "Sub/x", "sub/x"})
        writeFile(root + f, f);
    const Lines first = search(root);
    EXPECT_EQ(search(root), first);
    // Also pins the order itself: names are sorted without regard to case, and where two differ
    // only in case the byte order decides, so "Read.me" stands before "read.me".
    EXPECT_EQ(first,
              (Lines{"a.txt", "B.txt", "c\\d.txt", "Read.me", "read.me", "Sub\\x", "sub\\x"}));
}

// --- entries that are not listed ----------------------------------------------------------

bool makeSocket(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    struct sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    // The path must leave room for the terminating zero in the fixed-size address, hence ">=". On
    // false the caller leaves the socket out of the lines it expects.
    if (fd < 0 || path.size() >= sizeof addr.sun_path) return false;
    std::strcpy(addr.sun_path, path.c_str());
    // Binding creates the socket's file, and the file stays after the descriptor is closed, so the
    // scan can come across it.
    const bool ok = ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

// A link is listed as a link, with its own facts, and never followed: a link to a folder is
// not entered, whatever it points at.
TEST_F(ScannerTest, LinksAreListedAsLinksAndFifosSocketsAndDevicesSkipped) {
    writeFile(root + "real.txt", "r");
    writeFile(t.dir / "outside/secret.txt", "not below the root");
    ASSERT_EQ(::symlink("real.txt", (root + "link.txt").c_str()), 0);
    ASSERT_EQ(::symlink((t.dir / "outside").c_str(), (root + "linked_dir").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", (root + "dangling").c_str()), 0);
    const struct timespec times[2] = {{testkit::kBaseTime, 0}, {testkit::kBaseTime, 0}};
    // Without AT_SYMLINK_NOFOLLOW the time would be set on "real.txt", and the check of the link's
    // own time further down would fail.
    ASSERT_EQ(::utimensat(AT_FDCWD, (root + "link.txt").c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    ASSERT_EQ(::mkfifo((root + "pipe").c_str(), 0644), 0);
    const bool socket = makeSocket(root + "sock");
    // Making a device node needs privileges the test may lack, so the result is kept and the
    // device's line is expected only if the node exists.
    const bool device = ::mknod((root + "null").c_str(), S_IFCHR | 0644, makedev(1, 3)) == 0;

    // "dangling" points nowhere and "linked_dir" leads outside the root, yet both are plain
    // entries here, and "secret.txt" does not appear.
    EXPECT_EQ(search(root), (Lines{"dangling", "link.txt", "linked_dir", "real.txt"}));
    EXPECT_FALSE(last.incomplete);
    const uint32_t linkAttr = platform::kAttrReparsePoint | platform::kAttrArchive;
    EXPECT_EQ(found("link.txt").attr, linkAttr);
    // A link's size is the length of the text it stores: 8 for "real.txt", and for "linked_dir"
    // the length of the full path to the outside folder.
    EXPECT_EQ(found("link.txt").size, 8);
    EXPECT_EQ(found("link.txt").time, platform::dosTimeFromUnix(testkit::kBaseTime));
    EXPECT_EQ(found("linked_dir").attr, linkAttr);
    EXPECT_EQ(found("linked_dir").realSize, static_cast<int64_t>((t.dir / "outside").size()));
    // The skip lines come in the order in which the system gives the entries, which is not fixed,
    // so both sides are sorted before they are compared.
    Lines skipped = only(t.log(), "skip ");
    std::sort(skipped.begin(), skipped.end());
    Lines expected = {"skip FIFO " + root + "pipe (not a regular file)"};
    if (socket) expected.push_back("skip socket " + root + "sock (not a regular file)");
    if (device) expected.push_back("skip device " + root + "null (not a regular file)");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(skipped, expected);

    // SymLinks 0: passed over as before.
    s.settings.SymLinks = false;
    t.clearLog();
    EXPECT_EQ(search(root), Lines{"real.txt"});
    skipped = only(t.log(), "skip symbolic link ");
    std::sort(skipped.begin(), skipped.end());
    EXPECT_EQ(
        skipped,
        (Lines{"skip symbolic link " + root + "dangling (symbolic links are not followed)",
               "skip symbolic link " + root + "link.txt (symbolic links are not followed)",
               "skip symbolic link " + root + "linked_dir (symbolic links are not followed)"}));

    // The links are still passed over at this level; only the lines about them are left out.
    s.log.LogLevel = 3;
    t.clearLog();
    search(root);
    EXPECT_EQ(only(t.log(), "skip "), Lines{});
}

// Every name Linux allows is listed; a "\\" within a name is held as "/" in the listing
// name, since "\\" separates its levels.
TEST_F(ScannerTest, EveryNameIsListedAndBackslashesWithinNamesAreHeldAsSlashes) {
    writeFile(root + "good.txt", "g");
    // The literal holds one backslash, which is an ordinary character in a Linux file name, so
    // this is a single file directly below the root.
    writeFile(root + "back\\slash.txt", "b");
    writeFile(root + "line\nfeed.txt", "l");
    writeFile(root + "carriage\rreturn.txt", "c");
    // Shows both meanings in one name: the backslash inside the folder's name becomes "/" and the
    // level boundary becomes "\", which gives "odd/dir\inside.txt".
    writeFile(root + "odd\\dir/inside.txt", "i");
    writeFile(root + "bar|and\x1a.txt", "s");
    writeFile(root + " both ends ", "e");
    s.log.LogLevel = 1;
    // Sorted by bytes here because this test is about which names are listed, not about their
    // order.
    Lines names = search(root);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (Lines{" both ends ", "back/slash.txt", "bar|and\x1a.txt", "carriage\rreturn.txt",
                     "good.txt", "line\nfeed.txt", "odd/dir\\inside.txt"}));
    // At level 1 even the opening and closing lines are gone, so an entry left out or complained
    // about above that level would stand alone here.
    EXPECT_EQ(t.log(), Lines{});
}

// Names that differ only in case are files of their own on a file system that tells them
// apart: all are listed, side by side in byte order, each with its own record.
struct TwinCase {
    const char* what;
    std::vector<std::string> files{};  // each file's content is its own path
    Lines names{};
};

class ScanTwins : public ScannerTest, public ::testing::WithParamInterface<TwinCase> {};

// Twins are written as separate files, which needs a file system that tells case apart below the
// temporary folder.
TEST_P(ScanTwins, NamesEqualButForCaseAreAllListedEachWithItsOwnRecord) {
    const TwinCase& c = GetParam();
    for (const auto& f : c.files) writeFile(root + f, f);
    EXPECT_EQ(search(root), c.names);
    for (int i = 0; i < last.list->Count(); ++i) {
        const std::string native = platform::toNativeName(last.list->Name(i));
        // Each file holds its own path as text, so its size must equal the length of its native
        // name: "sub\y.txt" turns back into "sub/y.txt", 9 bytes.
        EXPECT_EQ(last.list->Record(i)->realSize, static_cast<int64_t>(native.size())) << native;
        // Looking a name up must lead to its own position and not to that of a twin, so an exact
        // match has to win over one that only ignores case.
        EXPECT_EQ(last.list->IndexOf(last.list->Name(i)), i);
    }
    EXPECT_EQ(only(t.log(), "skip file"), Lines{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScanTwins,
    ::testing::Values(
        TwinCase{"two", {"read.me", "READ.ME"}, {"READ.ME", "read.me"}},
        TwinCase{"three_ways", {"aB.txt", "ab.txt", "Ab.txt"}, {"Ab.txt", "aB.txt", "ab.txt"}},
        TwinCase{"across_folders",
                 {"sub/x.txt", "Sub/x.txt", "sub/y.txt"},
                 {"Sub\\x.txt", "sub\\x.txt", "sub\\y.txt"}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(ScannerTest, FoldersEqualButForCaseAreBothScanned) {
    writeFile(root + "Sub/only_upper.txt", "u");
    writeFile(root + "sub/only_lower.txt", "l");
    // Case breaks ties only after the whole name has been compared: "only_lower" comes before
    // "only_upper", so the file in "sub" stands first although "S" is the smaller byte.
    EXPECT_EQ(search(root), (Lines{"sub\\only_lower.txt", "Sub\\only_upper.txt"}));
}

// --- what cannot be read ------------------------------------------------------------------

TEST_F(ScannerTest, AMissingRootGivesAnEmptyIncompleteListing) {
    EXPECT_EQ(search(root + "missing/"), Lines{});
    EXPECT_TRUE(last.incomplete);
    EXPECT_EQ(t.log(), (Lines{"search " + root + "missing/",
                              "search root not found " + root + "missing/", "search done."}));
    writeFile(root + "file", "a file is no folder");
    // A root that exists but is not a folder is treated like a missing one: empty and incomplete.
    EXPECT_EQ(search(root + "file"), Lines{});
    EXPECT_TRUE(last.incomplete);
    makeDirs(root + "now");
    search(root + "now");
    // The mark belongs to the one scan, so the failures before it do not stick.
    EXPECT_FALSE(last.incomplete);
}

// Root reads every folder: this runs the scan as a user that permissions bind.
TEST_F(ScannerTest, UnreadableFoldersAreReportedAndMakeTheListingIncomplete) {
    writeFile(root + "ok.txt", "o");
    writeFile(root + "locked/inside.txt", "i");
    writeFile(root + "open/deeper/locked/x.txt", "x");
    writeFile(root + "open/deeper/y.txt", "y");
    writeFile(t.dir / "closed/z.txt", "z");
    writeFile(s.log.LogFileName, "");
    openUp(t.dir.path(), 0777);
    // The scan below runs as another user and logs as it goes, so the log file is created
    // beforehand and made writable for everyone.
    openUp(s.log.LogFileName, 0666);
    ASSERT_EQ(::chmod((root + "locked").c_str(), 0), 0);
    ASSERT_EQ(::chmod((root + "open/deeper/locked").c_str(), 0), 0);
    ASSERT_EQ(::chmod((t.dir / "closed").c_str(), 0), 0);
    Session& session = s;
    const std::string tree = root, closed = t.dir / "closed/";
    // The returned number tells which check failed: 1 for a missing incomplete mark, 2 for wrong
    // names, 3 for the closed root, while 0 means all held.
    const int result = runUnprivileged([&] {
        const Scanned open = Search(session, tree, false);
        if (!open.incomplete) return 1;
        // One unreadable folder does not stop the walk: "y.txt", next to a locked folder, is still
        // listed. The locked folders themselves are not, so they cannot be mistaken for empty
        // ones.
        if (itemNames(open.list.get()) != Lines{"ok.txt", "open\\deeper\\y.txt"}) return 2;
        const Scanned shut = Search(session, closed, false);
        if (!shut.incomplete || shut.list->Count() != 0) return 3;
        return 0;
    });
    ASSERT_EQ(result, 0);
    // Each of the three closed folders is reported once with the system's reason, including the
    // one that was itself the root of a scan.
    EXPECT_EQ(only(t.log(), "cannot read"),
              (Lines{"cannot read directory " + root +
                         "locked/ (Permission denied), its files are not listed",
                     "cannot read directory " + root +
                         "open/deeper/locked/ (Permission denied), its files are not listed",
                     "cannot read directory " + closed +
                         " (Permission denied), its files are not listed"}));
}

}  // namespace
}  // namespace dorvan
