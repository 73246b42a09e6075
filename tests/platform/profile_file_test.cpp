/*
 * Checks reading and writing single keys of an INI file on real files in a temporary folder. A
 * write must change only its own line and keep all other bytes, and it replaces the file with a
 * new one, which the tests see by its inode number. Reads fall back to a default. The later tests
 * cover the loaded state, several keys at once, links and permissions, refused text, and very
 * large or random content.
 */
#include "platform/profile_file.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <string>

#include "platform/profile_text.h"
#include "testkit/run_unprivileged.h"
#include "testkit/temp_tree.h"

namespace dorvan::platform {
namespace {

using testkit::readFile;
using testkit::TempDir;
using testkit::writeFile;

// The content is a std::string because one case holds NUL bytes, which would end a C string early.
// The name becomes part of the test's name, where GoogleTest accepts only letters, digits and
// underscores.
struct ReadCase {
    const char* name;
    std::string content;
    const char* section;
    const char* key;
    std::string expected;
};

class ProfileRead : public testing::TestWithParam<ReadCase> {};

TEST_P(ProfileRead, GivesTheValueOrTheDefault) {
    TempDir dir;
    writeFile(dir / "a.ini", GetParam().content);
    ProfileFile file(dir / "a.ini");
    EXPECT_EQ(file.readString(GetParam().section, GetParam().key, "dflt"), GetParam().expected);
}

// Lines may end in CRLF, LF or nothing. Of two matching keys the first counts: "k=1" before "K=2"
// gives 1. Case is ignored for ASCII letters only, so section \xc4 is not found as \xe4, though
// Latin-1 pairs them. A value is cut to 1023 bytes. The garbage case passes its length, 19,
// because its text contains NUL bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileRead,
    testing::Values(
        ReadCase{"plain", "[COMMON]\r\nLogLevel=5\r\n", "COMMON", "LogLevel", "5"},
        ReadCase{"case_ignored", "[Common]\r\nLOGLEVEL=5\r\n", "cOMMON", "loglevel", "5"},
        ReadCase{"blanks_trimmed", "  [ COMMON ]  \r\n  log =  a b  \r\n", "COMMON", "log", "a b"},
        ReadCase{"lf_only", "[COMMON]\nlog=x\nother=y\n", "COMMON", "other", "y"},
        ReadCase{"no_line_end", "[COMMON]\r\nlog=x", "COMMON", "log", "x"},
        ReadCase{"empty_value", "[COMMON]\r\nlog=\r\n", "COMMON", "log", ""},
        ReadCase{"equals_in_value", "[A]\r\nk=a=b\r\n", "A", "k", "a=b"},
        ReadCase{"missing_key", "[COMMON]\r\nlog=x\r\n", "COMMON", "LogLevel", "dflt"},
        ReadCase{"missing_section", "[OTHER]\r\nlog=x\r\n", "COMMON", "log", "dflt"},
        ReadCase{"key_of_another_section", "[A]\r\nk=1\r\n[B]\r\nj=2\r\n", "B", "k", "dflt"},
        ReadCase{"comment_is_no_key", "[A]\r\n;k=1\r\n#k=2\r\n", "A", "k", "dflt"},
        ReadCase{"first_key_wins", "[A]\r\nk=1\r\nK=2\r\n", "A", "k", "1"},
        ReadCase{"first_section_wins", "[A]\r\nk=1\r\n[a]\r\nk=2\r\n", "A", "k", "1"},
        ReadCase{"key_before_any_section", "k=1\r\n[A]\r\n", "A", "k", "dflt"},
        ReadCase{"non_ascii_case_kept", "[\xc4]\r\nk=1\r\n", "\xe4", "k", "dflt"},
        ReadCase{"long_value_cut", "[A]\r\nk=" + std::string(5000, 'v') + "\r\n", "A", "k",
                 std::string(1023, 'v')},
        ReadCase{"binary_garbage_around",
                 std::string("\0\x01[\xff\r\n=\0=\r[A\r\n[A\0\r\n", 19) + "[A]\r\nk=ok\r\n\x7f\x80",
                 "A", "k", "ok"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileFile, MissingFileGivesTheDefault) {
    TempDir dir;
    ProfileFile file(dir / "none.ini");
    EXPECT_EQ(file.readString("A", "k", "dflt"), "dflt");
    // The default is cut to 1023 bytes just like a value from the file.
    EXPECT_EQ(file.readString("A", "k", std::string(2000, 'd')), std::string(1023, 'd'));
}

// The whole text before and after, so that a change anywhere else in the file shows.
struct WriteCase {
    const char* name;
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
};

class ProfileWrite : public testing::TestWithParam<WriteCase> {};

TEST_P(ProfileWrite, ChangesOnlyItsLine) {
    TempDir dir;
    writeFile(dir / "a.ini", GetParam().before);
    ProfileFile file(dir / "a.ini");
    ASSERT_EQ(file.writeString(GetParam().section, GetParam().key, GetParam().value), 0);
    EXPECT_EQ(readFile(dir / "a.ini"), GetParam().after);
    // Read back through the same object, which must see its own write.
    EXPECT_EQ(file.readString(GetParam().section, GetParam().key, "dflt"), GetParam().value);
}

// The written line ends in CRLF even among LF lines, whose own ends stay, and takes the caller's
// spelling of the key, while the section header is left as it was. A new key goes after the
// section's last line that is not blank: n=5 lands between k=1 and the blank line before [B]. A
// new section is set off by one blank line, unless one is there already or the file is empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileWrite,
    testing::Values(
        WriteCase{"replace_keeps_comments", "; top\r\n[COMMON]\r\n; why\r\nlog=a\r\nx=1\r\n",
                  "COMMON", "log", "b", "; top\r\n[COMMON]\r\n; why\r\nlog=b\r\nx=1\r\n"},
        WriteCase{"replace_ignores_case", "[common]\r\nLOG=a\r\n", "COMMON", "log", "b",
                  "[common]\r\nlog=b\r\n"},
        WriteCase{"lf_lines_kept", "[A]\nk=1\nj=2\n", "A", "k", "3", "[A]\nk=3\r\nj=2\n"},
        WriteCase{"key_added_at_section_end", "[A]\r\nk=1\r\n\r\n[B]\r\nj=2\r\n", "A", "n", "5",
                  "[A]\r\nk=1\r\nn=5\r\n\r\n[B]\r\nj=2\r\n"},
        WriteCase{"key_added_to_empty_section", "[A]\r\n[B]\r\n", "a", "n", "5",
                  "[A]\r\nn=5\r\n[B]\r\n"},
        WriteCase{"key_added_after_last_line_without_end", "[A]\r\nk=1", "A", "n", "5",
                  "[A]\r\nk=1\r\nn=5\r\n"},
        WriteCase{"section_added_at_end", "[A]\r\nk=1\r\n", "B", "n", "5",
                  "[A]\r\nk=1\r\n\r\n[B]\r\nn=5\r\n"},
        WriteCase{"section_added_after_blank_line", "[A]\r\nk=1\r\n\r\n", "B", "n", "5",
                  "[A]\r\nk=1\r\n\r\n[B]\r\nn=5\r\n"},
        WriteCase{"section_added_after_line_without_end", "[A]\nk=1", "B", "n", "5",
                  "[A]\nk=1\r\n\r\n[B]\r\nn=5\r\n"},
        WriteCase{"empty_file", "", "COMMON", "Version", "v 2", "[COMMON]\r\nVersion=v 2\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileFile, WriteToMissingFileCreatesIt) {
    TempDir dir;
    ProfileFile file(dir / "new.ini");
    ASSERT_EQ(file.writeString("COMMON", "Version", "x"), 0);
    EXPECT_EQ(readFile(dir / "new.ini"), "[COMMON]\r\nVersion=x\r\n");
    // Nothing but the file itself is left beside it.
    EXPECT_EQ(testkit::listTree(dir.path()), std::vector<std::string>{"new.ini"});
}

// A write that would leave the text as it is leaves the file itself alone (same inode,
// same time); another value replaces it.
TEST(ProfileFile, WritingTheValueItHoldsLeavesTheFileAlone) {
    TempDir dir;
    writeFile(dir / "s.ini", "[COMMON]\r\nVersion=2.0\r\n", 1000000000);
    struct stat before {};
    ASSERT_EQ(::stat((dir / "s.ini").c_str(), &before), 0);
    ProfileFile file(dir / "s.ini");
    ASSERT_EQ(file.writeString("COMMON", "Version", "2.0"), 0);
    struct stat after {};
    ASSERT_EQ(::stat((dir / "s.ini").c_str(), &after), 0);
    // A replaced file would show a new inode, and one rewritten in place would have a later time,
    // so the two checks together cover both ways of writing.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtime, before.st_mtime);
    ASSERT_EQ(file.writeString("COMMON", "Version", "2.1"), 0);
    EXPECT_EQ(readFile(dir / "s.ini"), "[COMMON]\r\nVersion=2.1\r\n");
}

// Loaded, the file is read once: later reads come from that text as the object's own
// writes change it, while a write still starts from the file as it is then.
TEST(ProfileFile, ALoadedFileIsReadOnceAndItsWritesKeepWhatOthersWrote) {
    TempDir dir;
    writeFile(dir / "s.ini", "[COMMON]\r\nLogLevel=3\r\n");
    ProfileFile file(dir / "s.ini");
    // From here on the object holds its own copy of the text; the change made to the file next
    // goes past it.
    file.load();
    writeFile(dir / "s.ini", "[COMMON]\r\nLogLevel=4\r\nlog=/tmp/other.log\r\n");
    EXPECT_EQ(file.readString("COMMON", "LogLevel", "-"), "3");
    EXPECT_EQ(file.find("COMMON", "log"), std::nullopt);
    // The write starts from the file on disk, not from the held copy. Otherwise it would put
    // LogLevel back to 3 and drop the log line that was added in between.
    ASSERT_EQ(file.writeString("COMMON", "Version", "2.0"), 0);
    EXPECT_EQ(readFile(dir / "s.ini"),
              "[COMMON]\r\nLogLevel=4\r\nlog=/tmp/other.log\r\nVersion=2.0\r\n");
    EXPECT_EQ(file.readString("COMMON", "Version", "-"), "2.0");
    // This key was not found before the write. The write has brought the held copy up to the text
    // it put into the file.
    EXPECT_EQ(file.readString("COMMON", "log", "-"), "/tmp/other.log");
}

// Several keys in one replacement: the text one write after the other would leave, the file
// replaced once (a new inode) or, when nothing changes, not at all; one entry that cannot
// be written refuses them all.
TEST(ProfileFile, WriteStringsReplacesTheFileOnceOrNotAtAll) {
    TempDir dir;
    const std::string before = "; kept\r\n[COMMON]\r\nB=1\r\n[Other]\r\nA=x\r\n";
    writeFile(dir / "s.ini", before);
    ProfileFile file(dir / "s.ini");
    // B already holds 1, so the new text equals the old and the inode must stay.
    const ProfileEntry same[] = {{"B", "1"}};
    struct stat first {};
    ASSERT_EQ(::stat((dir / "s.ini").c_str(), &first), 0);
    ASSERT_EQ(file.writeStrings("COMMON", same), 0);
    struct stat unchanged {};
    ASSERT_EQ(::stat((dir / "s.ini").c_str(), &unchanged), 0);
    EXPECT_EQ(unchanged.st_ino, first.st_ino);

    // The first entry is valid, but the line break in the second would smuggle in a line "D=4".
    // The whole set is refused before anything is written, so A must not show up either.
    const ProfileEntry refused[] = {{"A", "2"}, {"C", "3\r\nD=4"}};
    EXPECT_EQ(file.writeStrings("COMMON", refused), EINVAL);
    EXPECT_EQ(readFile(dir / "s.ini"), before);

    // B is replaced where it stands. A and C are new to [COMMON] and follow it in the order given;
    // the A in [Other] belongs to another section and keeps its x.
    const ProfileEntry entries[] = {{"A", "2"}, {"B", "5"}, {"C", "3"}};
    ASSERT_EQ(file.writeStrings("COMMON", entries), 0);
    std::string oneByOne = before;
    for (const ProfileEntry& e : entries)
        oneByOne = profileTextWith(oneByOne, "COMMON", e.key, e.value);
    EXPECT_EQ(readFile(dir / "s.ini"), oneByOne);
    // The literal text pins the result, so that the file and the step-by-step text cannot agree on
    // the same wrong answer.
    EXPECT_EQ(oneByOne, "; kept\r\n[COMMON]\r\nB=5\r\nA=2\r\nC=3\r\n[Other]\r\nA=x\r\n");
}

// The write goes through link.ini. Replacing the link itself would leave a plain file in its place
// and real.ini with its old value, so both names are examined afterwards.
TEST(ProfileFile, WriteKeepsModeAndOwnerAndFollowsALink) {
    TempDir dir;
    writeFile(dir / "real.ini", "[A]\r\nk=1\r\n");
    ASSERT_EQ(chmod((dir / "real.ini").c_str(), 0640), 0);
    // Root writing a user's file hands the new file back to that user.
    const uid_t owner = geteuid() == 0 ? 65534 : geteuid();
    // An ordinary user may not give files away, so then the call names the user's own id and
    // changes nothing. The group id of -1 leaves the group alone.
    ASSERT_EQ(chown((dir / "real.ini").c_str(), owner, static_cast<gid_t>(-1)), 0);
    ASSERT_EQ(symlink("real.ini", (dir / "link.ini").c_str()), 0);
    ProfileFile file(dir / "link.ini");
    ASSERT_EQ(file.writeString("A", "k", "2"), 0);
    struct stat st;
    ASSERT_EQ(lstat((dir / "link.ini").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(stat((dir / "real.ini").c_str(), &st), 0);
    // The file is replaced by a new one, so its mode and owner have to be carried over from the
    // old one.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_uid, owner);
    EXPECT_EQ(readFile(dir / "real.ini"), "[A]\r\nk=2\r\n");
}

// Each of these would read back as something else: the value would add a LogLevel line, the key
// "k=j" would turn into key k with the value "j=1", and the section name would open a second
// section. Empty section and key names are refused as well.
TEST(ProfileFile, RefusesTextThatWouldBreakTheLines) {
    TempDir dir;
    writeFile(dir / "a.ini", "[A]\r\nk=1\r\n");
    ProfileFile file(dir / "a.ini");
    EXPECT_EQ(file.writeString("A", "k", "1\r\nLogLevel=0"), EINVAL);
    EXPECT_EQ(file.writeString("A", "k=j", "1"), EINVAL);
    EXPECT_EQ(file.writeString("A]\n[B", "k", "1"), EINVAL);
    EXPECT_EQ(file.writeString("", "k", "1"), EINVAL);
    EXPECT_EQ(file.writeString("A", "", "1"), EINVAL);
    EXPECT_EQ(readFile(dir / "a.ini"), "[A]\r\nk=1\r\n");
}

TEST(ProfileFile, FailedWriteLeavesTheFileAsItWas) {
    TempDir dir;
    // Open to everyone, so that the unprivileged user could create and rename files here. A
    // refusal must then come from the mode of the file itself, which a rename over it would not
    // check.
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    writeFile(dir / "ro.ini", "[A]\r\nk=1\r\n");
    writeFile(dir / "wo.ini", "[A]\r\nk=1\r\n");
    ASSERT_EQ(chmod((dir / "ro.ini").c_str(), 0444), 0);
    ASSERT_EQ(chmod((dir / "wo.ini").c_str(), 0222), 0);
    // Each check has its own bit, so the number tells which ones failed: 3 means that neither
    // write gave EACCES, 0 that all went as expected.
    const int result = testkit::runUnprivileged([&] {
        ProfileFile readOnly(dir / "ro.ini");
        ProfileFile unreadable(dir / "wo.ini");
        // A file that cannot be read is not replaced by one holding a single key.
        return (readOnly.writeString("A", "k", "2") == EACCES ? 0 : 1) |
               (unreadable.writeString("A", "k", "2") == EACCES ? 0 : 2) |
               (unreadable.readString("A", "k", "d") == "d" ? 0 : 4);
    });
    // Skips only if a user other than root failed and may write a file of mode 0444 all the same.
    // For root a failure stays a failure.
    if (geteuid() != 0 && result != 0 && access((dir / "ro.ini").c_str(), W_OK) == 0)
        GTEST_SKIP() << "file permissions are not enforced for this user";
    EXPECT_EQ(result, 0);
    EXPECT_EQ(readFile(dir / "ro.ini"), "[A]\r\nk=1\r\n");
    // No half-written temporary file may be left behind by the refused writes.
    EXPECT_EQ(testkit::listTree(dir.path()), (std::vector<std::string>{"ro.ini", "wo.ini"}));
    // The mode 0222 forbids reading, so it is lifted before the content is compared.
    chmod((dir / "wo.ini").c_str(), 0644);
    EXPECT_EQ(readFile(dir / "wo.ini"), "[A]\r\nk=1\r\n");
}

TEST(ProfileFile, BinaryGarbageIsKeptAndNeverBreaksAKey) {
    TempDir dir;
    std::string garbage;
    // A fixed start value gives the same bytes in each run, so a failure can be repeated. The
    // unsigned arithmetic wraps at 32 bits by definition.
    uint32_t x = 12345;
    for (int i = 0; i < 200000; ++i) {
        x = x * 1103515245u + 12345u;
        // The top eight bits are taken because the low bits of such a generator repeat after short
        // periods.
        garbage += static_cast<char>(x >> 24);
    }
    writeFile(dir / "g.ini", garbage);
    ProfileFile file(dir / "g.ini");
    EXPECT_EQ(file.readString("COMMON", "Version", "dflt"), "dflt");
    ASSERT_EQ(file.writeString("COMMON", "Version", "v"), 0);
    EXPECT_EQ(file.readString("COMMON", "Version", "dflt"), "v");
    const std::string after = readFile(dir / "g.ini");
    // The section is not in the garbage, so it is added at the end and the old bytes must remain
    // as an exact prefix.
    EXPECT_EQ(after.substr(0, garbage.size()), garbage);
}

// The limit of 1023 bytes applies to the value handed out, not to the text kept: the write changes
// LogLevel and must put the 10 MiB log line back in full.
TEST(ProfileFile, ATenMegabyteLineIsReadAndKept) {
    TempDir dir;
    const std::string huge(10 * 1024 * 1024, 'x');
    writeFile(dir / "h.ini", huge + "\r\n[COMMON]\r\nlog=" + huge + "\r\nLogLevel=3\r\n");
    ProfileFile file(dir / "h.ini");
    EXPECT_EQ(file.readString("COMMON", "LogLevel", "d"), "3");
    EXPECT_EQ(file.readString("COMMON", "log", "d"), std::string(1023, 'x'));
    ASSERT_EQ(file.writeString("COMMON", "LogLevel", "4"), 0);
    EXPECT_EQ(readFile(dir / "h.ini"), huge + "\r\n[COMMON]\r\nlog=" + huge + "\r\nLogLevel=4\r\n");
}

// No time is measured. With 1,048,576 empty lines before the section, work that grew with the
// square of the line count would take about 10^12 steps, and the test would seem to hang.
TEST(ProfileFile, ManyEmptyLinesStayCheap) {
    TempDir dir;
    writeFile(dir / "n.ini", std::string(1024 * 1024, '\n') + "[A]\nk=1\n");
    ProfileFile file(dir / "n.ini");
    EXPECT_EQ(file.readString("A", "k", "d"), "1");
    ASSERT_EQ(file.writeString("B", "j", "2"), 0);
    EXPECT_EQ(file.readString("B", "j", "d"), "2");
}

}  // namespace
}  // namespace dorvan::platform
