/*
 * Saves sessions with WriteSetFile into temporary folders and compares the bytes on disk with
 * literal text, or with what ReadSetFile makes of them in a second session. The expected text has
 * CRLF line ends and one numbered section for each entry: its paths, its flags, then one line per
 * listed file. Later tests turn to the save as a file operation: mode, symbolic links, leftovers
 * and error codes. A save returns 0 on success and an errno value such as ENOENT or ENOSPC on
 * failure.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <vector>

#include "setfile/listing_line_name.h"
#include "setfile/set_file.h"
#include "testkit/test_session.h"

namespace dorvan {
namespace {

using testkit::TestSession;

// A listing line holds name, time, size and attributes in that order. buildWorkedExample must
// produce exactly this text, so a change to one needs the same change in the other.
const std::string kWorkedExample =
    "[List0]\r\n"
    "*source=/data/Letters/\r\n"
    "*destination=/backup/Letters/\r\n"
    "*adestination=\r\n"
    "notes.txt | 716067776 | 2048 | 32\r\n"
    "old\\draft.doc | 711100581 | 19456 | 33\r\n"
    "[List1]\r\n"
    "*source=/data/plan.txt\r\n"
    "*destination=/backup/Plans/\r\n"
    "*adestination=/copies/\r\n"
    "*single\r\n"
    "plan.txt | 696336885 | 512 | 32\r\n";

// The caller owns the new record and hands it on to a listing, which takes it as a unique_ptr.
std::unique_ptr<tfileinfo> record(int32_t time, int32_t size, uint32_t attr) {
    auto r = std::make_unique<tfileinfo>();
    r->time = time;
    r->size = size;
    r->attr = attr;
    return r;
}

// Replaces any list the entry had. The items are plain values, and elements of an initializer_list
// are const and cannot be moved from, so each one is built again on the heap through record().
void addListing(tslot1& entry, std::initializer_list<std::pair<const char*, tfileinfo>> items) {
    entry.destList = std::make_unique<Listing>();
    for (const auto& [name, r] : items)
        entry.destList->AddObject(name, record(r.time, r.size, r.attr));
    // Without this flag a save leaves the listing out, even though the list is there.
    entry.destListed = true;
}

void buildWorkedExample(TestSession& ts) {
    ts.addEntry("/data/Letters/", "/backup/Letters/");
    // old\draft.doc is added before notes.txt, while kWorkedExample has notes.txt first, so the
    // byte comparison passes only if the names come out sorted and not in the order added.
    addListing(ts.session.BackupSet[0],
               {{"old\\draft.doc", {711100581, 19456, 33}}, {"notes.txt", {716067776, 2048, 32}}});
    ts.addEntry("/data/plan.txt", "/backup/Plans/", "/copies/", true);
    addListing(ts.session.BackupSet[1], {{"plan.txt", {696336885, 512, 32}}});
}

// Temporary files of a save left behind in the folder: hidden files, as the test makes
// none of its own.
std::vector<std::string> leftovers(const testkit::TempDir& dir) {
    std::vector<std::string> out;
    // The first test catches a hidden name at the top of the folder, the second one deeper down,
    // as in "real/.x". front() needs a name that is not empty.
    for (const std::string& name : testkit::listTree(dir.path()))
        if (name.front() == '.' || name.find("/.") != std::string::npos) out.push_back(name);
    return out;
}

TEST(WriteSetFile, WritesTheWorkedExampleByteForByte) {
    TestSession ts;
    buildWorkedExample(ts);
    const std::string path = ts.dir / "set.dvk";
    EXPECT_EQ(WriteSetFile(ts.session, path), 0);
    EXPECT_EQ(testkit::readFile(path), kWorkedExample);
    EXPECT_TRUE(ts.log().empty());
}

TEST(WriteSetFile, WorkedExampleRoundTrips) {
    // The second text holds the same two entries with drive letters and backslashes. Both must
    // come back unchanged, so neither reading nor writing may convert separators to those of the
    // platform.
    for (const std::string& text :
         {kWorkedExample,
          std::string("[List0]\r\n*source=C:\\Work\\Letters\\\r\n*destination=E:\\Backup\\Letters\\"
                      "\r\n*adestination=\r\nnotes.txt | 716067776 | 2048 | 32\r\nold\\draft.doc | "
                      "711100581 | 19456 | 33\r\n[List1]\r\n*source=C:\\Work\\plan.txt\r\n"
                      "*destination=E:\\Backup\\Plans\\\r\n*adestination=F:\\Copies\\\r\n*single"
                      "\r\nplan.txt | 696336885 | 512 | 32\r\n")}) {
        TestSession ts;
        testkit::writeFile(ts.dir / "in.dvk", text);
        ASSERT_TRUE(ReadSetFile(ts.session, ts.dir / "in.dvk"));
        ASSERT_EQ(ts.session.BackupSet.Count(), 2);
        // No line of the text states destListed; the reader sets it because the section has
        // listing lines.
        EXPECT_TRUE(ts.session.BackupSet[0].destListed);
        EXPECT_TRUE(ts.session.BackupSet[1].destListed);
        ASSERT_EQ(WriteSetFile(ts.session, ts.dir / "out.dvk"), 0);
        EXPECT_EQ(testkit::readFile(ts.dir / "out.dvk"), text);
    }
}

// What a listing stands for (the zone of its times, and whether both sides agreed on it)
// follows its lines; a reader that does not know these lines passes them over (they match
// no keyword and hold no bar), and a set without them has none.
TEST(WriteSetFile, TheListingsZoneAndAgreedStateRoundTrip) {
    // The three sections cover a zone with *agreed, a zone alone, and neither. The byte comparison
    // at the end also fixes their place: after the listing lines, *zone before *agreed.
    const std::string text =
        "[List0]\r\n*source=/data/Letters/\r\n*destination=/backup/Letters/\r\n"
        "*adestination=\r\nnotes.txt | 716067776 | 2048 | 32\r\n*zone=Europe/Paris\r\n"
        "*agreed\r\n[List1]\r\n*source=/a/\r\n*destination=/b/\r\n*adestination=\r\n"
        "b.txt | 716067776 | 1 | 32\r\n*zone=UTC\r\n[List2]\r\n*source=/c/\r\n"
        "*destination=/d/\r\n*adestination=\r\nc.txt | 716067776 | 1 | 32\r\n";
    TestSession ts;
    testkit::writeFile(ts.dir / "in.dvk", text);
    ASSERT_TRUE(ReadSetFile(ts.session, ts.dir / "in.dvk"));
    ASSERT_EQ(ts.session.BackupSet.Count(), 3);
    const tnsbackup& set = ts.session.BackupSet;
    EXPECT_EQ(set[0].listingZone, "Europe/Paris");
    EXPECT_TRUE(set[0].listingAgreed);
    EXPECT_EQ(set[1].listingZone, "UTC");
    EXPECT_FALSE(set[1].listingAgreed);
    EXPECT_EQ(set[2].listingZone, "");
    EXPECT_FALSE(set[2].listingAgreed);
    // One file is listed, so a count of 1 shows that *zone and *agreed were not taken for listing
    // lines.
    EXPECT_EQ(set[0].destList->Count(), 1);
    ASSERT_EQ(WriteSetFile(ts.session, ts.dir / "out.dvk"), 0);
    EXPECT_EQ(testkit::readFile(ts.dir / "out.dvk"), text);
}

// Exclusion rules are one line of their own, which a reader that does not know it passes
// over (it matches no keyword and holds no bar); a set without rules has no such line.
TEST(WriteSetFile, ExclusionRulesRoundTrip) {
    // The rules share one line, separated by semicolons, and that line stands after *single and
    // before the listing lines. The last section has no rules and must gain no empty *exclude line
    // when saved.
    const std::string text =
        "[List0]\r\n*source=/data/Letters/\r\n*destination=/backup/Letters/\r\n"
        "*adestination=\r\n*exclude=*.tmp;node_modules/;/build/;**/cache/**\r\n"
        "notes.txt | 716067776 | 2048 | 32\r\n[List1]\r\n*source=/data/plan.txt\r\n"
        "*destination=/backup/Plans/\r\n*adestination=/copies/\r\n*single\r\n*exclude=P*.TXT\r\n"
        "plan.txt | 696336885 | 512 | 32\r\n[List2]\r\n*source=/a/\r\n*destination=/b/\r\n"
        "*adestination=\r\n";
    TestSession ts;
    testkit::writeFile(ts.dir / "in.dvk", text);
    ASSERT_TRUE(ReadSetFile(ts.session, ts.dir / "in.dvk"));
    ASSERT_EQ(ts.session.BackupSet.Count(), 3);
    EXPECT_EQ(ts.session.BackupSet[0].exclude, "*.tmp;node_modules/;/build/;**/cache/**");
    EXPECT_EQ(ts.session.BackupSet[1].exclude, "P*.TXT");
    EXPECT_EQ(ts.session.BackupSet[2].exclude, "");
    ASSERT_EQ(WriteSetFile(ts.session, ts.dir / "out.dvk"), 0);
    EXPECT_EQ(testkit::readFile(ts.dir / "out.dvk"), text);
}

TEST(WriteSetFile, LeavesOutRulesALineCannotCarry) {
    TestSession ts;
    ts.addEntry("/a/", "/b/");
    // Rules are dropped one by one: "a|b" holds the bar that divides listing fields and "x\ny"
    // would break the line in two, so "*.tmp;cache/" is what remains.
    ts.session.BackupSet[0].exclude = "*.tmp;a|b;x\ny;cache/";
    ts.addEntry("/c/", "/d/");
    // Here the single rule is dropped, and with nothing left the whole *exclude line is omitted.
    ts.session.BackupSet[1].exclude = "only|bars";
    ASSERT_EQ(WriteSetFile(ts.session, ts.dir / "set.dvk"), 0);
    EXPECT_EQ(testkit::readFile(ts.dir / "set.dvk"),
              "[List0]\r\n*source=/a/\r\n*destination=/b/\r\n*adestination=\r\n"
              "*exclude=*.tmp;cache/\r\n[List1]\r\n*source=/c/\r\n*destination=/d/\r\n"
              "*adestination=\r\n");
}

// A listing is written when three things hold together: destListed is set, the list exists and it
// has lines. Each entry here fails a different one, and the session must still save without error.
TEST(WriteSetFile, WritesListingsOnlyWhenCurrentAndNotEmpty) {
    TestSession ts;
    ts.addEntry("/a/", "/b/");
    addListing(ts.session.BackupSet[0], {{"x", {1, 2, 3}}});
    ts.session.BackupSet[0].destListed = false;  // the destination changed since
    ts.addEntry("/c/", "/d/");
    addListing(ts.session.BackupSet[1], {});
    ts.addEntry("/e/", "/f/");
    ts.session.BackupSet[2].destListed = true;  // listed but no list
    const std::string path = ts.dir / "set.dvk";
    ASSERT_EQ(WriteSetFile(ts.session, path), 0);
    EXPECT_EQ(testkit::readFile(path),
              "[List0]\r\n*source=/a/\r\n*destination=/b/\r\n*adestination=\r\n"
              "[List1]\r\n*source=/c/\r\n*destination=/d/\r\n*adestination=\r\n"
              "[List2]\r\n*source=/e/\r\n*destination=/f/\r\n*adestination=\r\n");

    TestSession back;
    ASSERT_TRUE(ReadSetFile(back.session, path));
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(back.session.BackupSet[i].destListed);
        // A section without listing lines leaves the pointer null instead of giving an empty list,
        // so code using a session that was read must test destList before following it.
        EXPECT_FALSE(back.session.BackupSet[i].destList);
    }
}

TEST(WriteSetFile, OddPathsReadBackAsWritten) {
    TestSession ts;
    ts.addEntry("/ends/with/separator/", "C:\\Backup\\", "");
    // Empty paths must still give a section, or the count of 4 below fails and later entries move
    // up by one. This entry differs from the last one in *single alone.
    ts.addEntry("", "", "", true);
    ts.addEntry("x", "/d/", "/o/", true);
    ts.addEntry("", "", "");
    ASSERT_EQ(WriteSetFile(ts.session, ts.dir / "set.dvk"), 0);
    TestSession back;
    ASSERT_TRUE(ReadSetFile(back.session, ts.dir / "set.dvk"));
    ASSERT_EQ(back.session.BackupSet.Count(), 4);
    for (int i = 0; i < 4; ++i) {
        const tslot1& a = ts.session.BackupSet[i];
        const tslot1& b = back.session.BackupSet[i];
        EXPECT_EQ(b.source, a.source) << i;
        EXPECT_EQ(b.destination, a.destination) << i;
        EXPECT_EQ(b.adestination, a.adestination) << i;
        EXPECT_EQ(b.single, a.single) << i;
    }
}

TEST(WriteSetFile, AnEmptySetGivesAnEmptyFile) {
    TestSession ts;
    const std::string path = ts.dir / "set.dvk";
    // The file starts with contents, so the test fails if a save of an empty set skips the writing
    // and leaves the old text in place.
    testkit::writeFile(path, kWorkedExample);
    ASSERT_EQ(WriteSetFile(ts.session, path), 0);
    EXPECT_EQ(testkit::readFile(path), "");
}

TEST(WriteSetFile, ReplacesAnExistingFileKeepingItsMode) {
    TestSession ts;
    buildWorkedExample(ts);
    const std::string path = ts.dir / "set.dvk";
    testkit::writeFile(path, "old contents, longer than nothing");
    // With the common umask 022 a new file would get 0644, and one from mkstemp 0600. Finding 0640
    // afterwards therefore shows that the mode was taken over from the old file.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ASSERT_EQ(WriteSetFile(ts.session, path), 0);
    EXPECT_EQ(testkit::readFile(path), kWorkedExample);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries, leaving the permission, set-id
    // and sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(leftovers(ts.dir), std::vector<std::string>{});
}

TEST(WriteSetFile, FollowsASymbolicLink) {
    TestSession ts;
    buildWorkedExample(ts);
    testkit::makeDirs(ts.dir / "real");
    testkit::writeFile(ts.dir / "real/set.dvk", "old");
    // The target is relative and so resolves from the folder holding the link, not from the test's
    // working directory.
    ASSERT_EQ(symlink("real/set.dvk", (ts.dir / "link.dvk").c_str()), 0);
    ASSERT_EQ(WriteSetFile(ts.session, ts.dir / "link.dvk"), 0);
    struct stat st;
    // stat would follow the link and report a regular file either way. lstat shows whether the
    // link itself is still there, which a rename onto its path would have replaced.
    ASSERT_EQ(lstat((ts.dir / "link.dvk").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(testkit::readFile(ts.dir / "real/set.dvk"), kWorkedExample);
}

TEST(WriteSetFile, FailureIsReportedAndLeavesNothingBehind) {
    TestSession ts;
    buildWorkedExample(ts);
    // A folder where the file should be: the rename over it fails.
    testkit::makeDirs(ts.dir / "taken.dvk/inside");
    EXPECT_NE(WriteSetFile(ts.session, ts.dir / "taken.dvk"), 0);
    EXPECT_TRUE(testkit::exists(ts.dir / "taken.dvk/inside"));
    EXPECT_EQ(WriteSetFile(ts.session, ts.dir / "no/such/folder/set.dvk"), ENOENT);
    EXPECT_EQ(leftovers(ts.dir), std::vector<std::string>{});
    // Each of the two failed saves above counts once.
    EXPECT_EQ(ts.session.OtherFailures, 2);
}

// Unmounts on every way out of the test.
struct Mount {
    // The path goes into a shell command between single quotes, so it must hold none itself. A
    // mount that fails leaves mounted false, and the destructor then has nothing to undo.
    explicit Mount(const std::string& at) : path(at) {
        mounted = testkit::shell("mount -t tmpfs -o size=64k tmpfs '" + at + "' 2>/dev/null") == 0;
    }
    ~Mount() {
        if (mounted) testkit::shell("umount '" + path + "'");
    }
    std::string path;
    bool mounted = false;
};

TEST(WriteSetFile, FullDiskKeepsThePreviousFile) {
    if (!testkit::canMount()) GTEST_SKIP() << "cannot mount a tmpfs here";
    TestSession ts;
    testkit::TempDir disk;
    // Declared after disk because locals are destroyed in reverse order: the unmount has to come
    // before the folder goes away.
    Mount mount(disk.path());
    ASSERT_TRUE(mount.mounted);
    const std::string path = disk / "set.dvk";
    testkit::writeFile(path, kWorkedExample);

    ts.addEntry("/a/", "/b/");
    ts.session.BackupSet[0].destList = std::make_unique<Listing>();
    // A line such as "file4999 | 1 | 1 | 1" takes 22 bytes with its CRLF, and all 5000 come to
    // about 109,000 bytes, well over the 65,536 the mount can hold.
    for (int i = 0; i < 5000; ++i)
        ts.session.BackupSet[0].destList->appendUnsorted("file" + std::to_string(i),
                                                         record(1, 1, 1));
    ts.session.BackupSet[0].destList->finish();
    ts.session.BackupSet[0].destListed = true;
    EXPECT_EQ(WriteSetFile(ts.session, path), ENOSPC);
    EXPECT_EQ(testkit::readFile(path), kWorkedExample);
    // The listing covers the whole mount, so a partly written temporary file would show up here as
    // a second name.
    EXPECT_EQ(testkit::listTree(disk.path()), std::vector<std::string>{"set.dvk"});
}

// Every name Linux allows is stored: the bytes a listing line cannot carry as they are go
// as "/" and two hexadecimal digits, every other name byte for byte, and the set reads back
// exactly.
struct NameCase {
    std::string name;  // as a listing holds it ("/" for a "\" within a file's own name)
    std::string line;  // its name field on the listing line
};

const NameCase kNameCases[] = {
    {"plain.txt", "plain.txt"},
    {"sub\\deeper\\x y.doc", "sub\\deeper\\x y.doc"},
    {"*star.txt", "*star.txt"},
    {"[draft] notes.txt", "[draft] notes.txt"},
    {"x?y<z>\"q\"", "x?y<z>\"q\""},
    {"ab:c", "ab:c"},
    {"sub\\c:d", "sub\\c:d"},
    {"sub\\ lead\\trail \\x", "sub\\ lead\\trail \\x"},
    {"a|b.txt", "a/7Cb.txt"},
    {" lead.txt", "/20lead.txt"},
    {"trail.txt ", "trail.txt/20"},
    {"  two  ", "/20 two /20"},
    {" ", "/20"},
    {"\ttabs\t", "/09tabs/09"},
    {"cr\rlf\n", "cr/0Dlf/0A"},
    {"eof\x1a.txt", "eof/1A.txt"},
    {"back/slash", "back/5Cslash"},
    {"dir/\\file", "dir/5C\\file"},
    {"c:drive", "c/3Adrive"},
    {"[List3] notes", "/5BList3] notes"},
    {"[list", "/5Blist"},
    {"*source=x", "/2Asource=x"},
    {"*DESTINATION", "/2ADESTINATION"},
    {"*adestination=y", "/2Aadestination=y"},
    {"*Single", "/2ASingle"},
    {"*exclude=*.o", "/2Aexclude=*.o"},
    {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},
};

TEST(WriteSetFile, NamesALineCannotCarryAreEscapedAndReadBackExactly) {
    TestSession ts;
    ts.addEntry("/data/", "/backup/");
    tslot1& entry = ts.session.BackupSet[0];
    entry.destList = std::make_unique<Listing>();
    entry.destListed = true;
    for (const NameCase& c : kNameCases) entry.destList->appendUnsorted(c.name, record(1, 2, 32));
    entry.destList->finish();
    const std::string path = ts.dir / "set.dvk";
    ASSERT_EQ(WriteSetFile(ts.session, path), 0);

    const std::string text = testkit::readFile(path);
    // The line break before and the fields after make this match a whole line; without them a
    // short field like "/20" would also be found inside longer names.
    for (const NameCase& c : kNameCases)
        EXPECT_NE(text.find("\r\n" + c.line + " | 1 | 2 | 32\r\n"), std::string::npos) << c.line;

    TestSession back;
    // Starts at -1 so that the 0 expected below must have been stored by ReadSetFile.
    int reported = -1;
    ASSERT_TRUE(ReadSetFile(back.session, path, &reported));
    EXPECT_EQ(reported, 0);
    ASSERT_EQ(back.session.BackupSet.Count(), 1);
    const Listing& read = *back.session.BackupSet[0].destList;
    ASSERT_EQ(read.Count(), entry.destList->Count());
    for (int k = 0; k < read.Count(); ++k) EXPECT_EQ(read.Name(k), entry.destList->Name(k));
    // Saving what was read must give the same bytes. If reading left "/20" undecoded, its slash
    // would be escaped again here as "/5C20".
    ASSERT_EQ(WriteSetFile(back.session, ts.dir / "again.dvk"), 0);
    EXPECT_EQ(testkit::readFile(ts.dir / "again.dvk"), text);
}

// A listing of many lines is written in batches on several threads: the file holds what
// writing the lines one after the other gives, in the listing's order, across batches and
// entries, with escaped names and negative numbers spread through it; and a save that would
// change nothing leaves the file as it is.
TEST(WriteSetFile, AListingOfManyLinesWritesAsLineAfterLine) {
    TestSession ts;
    std::string expected;
    for (int e = 0; e < 2; ++e) {
        const std::string n = std::to_string(e);
        ts.addEntry("/s" + n + "/", "/d" + n + "/");
        expected += "[List" + n + "]\r\n*source=/s" + n + "/\r\n*destination=/d" + n +
                    "/\r\n*adestination=\r\n";
        tslot1& entry = ts.session.BackupSet[e];
        entry.destList = std::make_unique<Listing>();
        entry.destListed = true;
        const int count = e == 0 ? 70001 : 5000;
        for (int i = 0; i < count; ++i) {
            // Names with i % 9 == 4 get a bar, so "a|4", "a|13" and so on need escaping and their
            // lines grow by two bytes.
            const std::string name = (i % 9 == 4 ? "a|" : "f") + std::to_string(i);
            // In the first entry times run from -35000 to 35000 and sizes from 0 down to -70000.
            // Attributes start at 2147483648, past the int32_t range, so they must be printed as
            // unsigned.
            entry.destList->appendUnsorted(name, record(i - 35000, -i, 0x80000000u + i));
        }
        entry.destList->finish();
        const Listing& list = *entry.destList;
        // The expected text follows the list's own order after finish(). It also uses
        // listingLineName, so this test checks how lines are joined; the escapes themselves are
        // fixed by kNameCases.
        for (int k = 0; k < list.Count(); ++k) {
            const tfileinfo& r = *list.Record(k);
            expected += listingLineName(list.Name(k)) + " | " + std::to_string(r.time) + " | " +
                        std::to_string(r.size) + " | " + std::to_string(r.attr) + "\r\n";
        }
    }
    const std::string path = ts.dir / "set.dvk";
    ASSERT_EQ(WriteSetFile(ts.session, path), 0);
    EXPECT_EQ(testkit::readFile(path), expected);
    EXPECT_EQ(SetFileText(ts.session.BackupSet), expected);

    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    ASSERT_EQ(WriteSetFile(ts.session, path), 0);
    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    // A replacing file exists beside the old one until the rename, so it would have another inode
    // number. The same number shows that the second save did not replace the file.
    EXPECT_EQ(after.st_ino, before.st_ino);
}

}  // namespace
}  // namespace dorvan
