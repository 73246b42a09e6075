// What only Windows has: native attributes, a case-blind file system, reparse points, long
// paths, the set file replaced while a run holds its lock, set files in the ANSI code page.

#include <windows.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/case_sense.h"
#include "platform/codepage.h"
#include "platform/confined_dir.h"
#include "platform/file_lock.h"
#include "platform/file_ops.h"
#include "platform/file_replacement.h"
#include "platform/paths.h"
#include "testkit/temp_tree.h"

namespace dorvan::platform {
namespace {

// The buffer starts at one wchar_t per UTF-8 byte, which is enough because a character takes no
// more UTF-16 units than it has bytes; the second resize trims the rest. "é" is two bytes and ends
// as one unit.
std::wstring wide(const std::string& utf8) {
    std::wstring out(utf8.size(), L'\0');
    out.resize(static_cast<size_t>(::MultiByteToWideChar(CP_UTF8, 0, utf8.data(),
                                                         static_cast<int>(utf8.size()), out.data(),
                                                         static_cast<int>(out.size()))));
    for (wchar_t& c : out)
        if (c == L'/') c = L'\\';
    return L"\\\\?\\" + out;
}

DWORD attributesOf(const std::string& path) {
    return ::GetFileAttributesW(wide(path).c_str());
}

// Gives each test an empty source and destination root side by side in one temporary folder. The
// folders must exist before openRoot is called on them. Members are destroyed in reverse order, so
// both ConfinedDir objects go before the tree they were opened in.
class WindowsOnly : public ::testing::Test {
  protected:
    void SetUp() override {
        testkit::makeDirs(tmp / "src");
        testkit::makeDirs(tmp / "dst");
        ASSERT_EQ(ConfinedDir::openRoot(tmp / "src", src), 0);
        ASSERT_EQ(ConfinedDir::openRoot(tmp / "dst", dst), 0);
    }
    testkit::TempDir tmp;
    ConfinedDir src, dst;
};

TEST_F(WindowsOnly, ACopyCarriesReadOnlyHiddenAndArchive) {
    testkit::writeFile(tmp / "src\\a.txt", "data");
    ASSERT_TRUE(::SetFileAttributesW(wide(tmp / "src\\a.txt").c_str(), FILE_ATTRIBUTE_READONLY |
                                                                           FILE_ATTRIBUTE_HIDDEN |
                                                                           FILE_ATTRIBUTE_ARCHIVE));
    int64_t bytes = 0;
    ASSERT_EQ(copyFileReplacing(src, "a.txt", dst, "a.txt", bytes), 0);
    EXPECT_EQ(bytes, 4);
    // The mask leaves out other bits the file system may set by itself, so only the three
    // attributes set above are compared.
    const DWORD kept = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE;
    EXPECT_EQ(attributesOf(tmp / "dst\\a.txt") & kept, kept);
    FileFacts facts;
    EntryKind kind;
    OtherKind other;
    ASSERT_EQ(dst.statEntry("a.txt", facts, kind, other), 0);
    EXPECT_EQ(facts.attr, kAttrReadOnly | kAttrHidden | kAttrArchive);
    // A read-only copy is replaced by the next copy, but never deleted as a stale file.
    EXPECT_EQ(copyFileReplacing(src, "a.txt", dst, "a.txt", bytes), 0);
    // The copy above got past the read-only attribute of its target, while this call must report
    // EACCES for the same file.
    EXPECT_EQ(dst.deleteFileRefusingReadOnly("a.txt"), EACCES);
}

TEST_F(WindowsOnly, NamesDifferingInCaseAreOneFile) {
    testkit::writeFile(tmp / "dst\\readme.txt", "x");
    FileFacts facts;
    EntryKind kind;
    OtherKind other;
    EXPECT_EQ(dst.statEntry("README.TXT", facts, kind, other), 0);
    EXPECT_EQ(caseSenseOf(dst), CaseSense::Folds);
}

TEST_F(WindowsOnly, MalformedAndStreamNamesAreRefused) {
    testkit::writeFile(tmp / "src\\a.txt", "data");
    int64_t bytes = 0;
    // In turn: a climb out of the root, a climb hidden behind a subfolder, an alternate data
    // stream, a leading separator and a wildcard. The source is valid throughout, so EINVAL can
    // only come from the target name.
    for (const char* to : {"..\\x.txt", "sub\\..\\..\\x.txt", "a.txt:stream", "\\x.txt", "a*.txt"})
        EXPECT_EQ(copyFileReplacing(src, "a.txt", dst, to, bytes), EINVAL) << to;
    // Both climbing names would resolve to the temporary folder itself, one level above dst, so
    // that is where an escaped file would show.
    EXPECT_FALSE(testkit::exists(tmp / "x.txt"));
}

TEST_F(WindowsOnly, ALinkBelowARootIsRefused) {
    testkit::makeDirs(tmp / "outside");
    if (!::CreateSymbolicLinkW(
            wide(tmp / "dst\\link").c_str(), wide(tmp / "outside").c_str(),
            SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
        GTEST_SKIP() << "this system makes no symbolic links here (scripts/test-windows tests "
                        "links made by the file system's host)";
    testkit::writeFile(tmp / "src\\a.txt", "data");
    int64_t bytes = 0;
    // The result is kept rather than asserted at once, so that the check that nothing was written
    // through the link runs even when the case is then skipped.
    const int rc = copyFileReplacing(src, "a.txt", dst, "link\\a.txt", bytes);
    EXPECT_FALSE(testkit::exists(tmp / "outside\\a.txt"));
    // Wine makes the link without a target it can open: then nothing is there to refuse.
    if (rc == ENOENT) GTEST_SKIP() << "the link made here leads nowhere";
    // The error says that a link was met, and linkIn tells which part of the path it is: "link",
    // without the file name after it.
    EXPECT_EQ(rc, ELOOP);
    EXPECT_EQ(dst.linkIn("link\\a.txt"), "link");
}

TEST_F(WindowsOnly, PathsLongerThan260CharactersWork) {
    std::string deep;
    // Levels 0 to 9 take 30 characters each with their backslash, and levels 10 and 11 take 31, so
    // deep has 362 characters even before the root is put in front.
    for (int i = 0; i < 12; ++i) deep += "level-" + std::to_string(i) + "-abcdefghijklmnopqrstu\\";
    ASSERT_GT((tmp / "dst\\" + deep).size(), 260u);
    testkit::writeFile(tmp / "src\\a.txt", "data");
    // The substr drops the trailing backslash, so the last level is passed as a plain folder name.
    ASSERT_EQ(dst.makeFolders(deep.substr(0, deep.size() - 1)), 0);
    int64_t bytes = 0;
    ASSERT_EQ(copyFileReplacing(src, "a.txt", dst, deep + "a.txt", bytes), 0);
    FileFacts facts;
    EntryKind kind;
    OtherKind other;
    EXPECT_EQ(dst.statEntry(deep + "a.txt", facts, kind, other), 0);
    EXPECT_EQ(facts.realSize, 4);
}

TEST_F(WindowsOnly, TheSetFileIsReplacedWhileItsLockIsHeld) {
    const std::string set = tmp / "set.dvk";
    testkit::writeFile(set, "old");
    FileLock lock;
    ASSERT_EQ(lock.tryLock(set), 0);
    FileLock other;
    // The lock excludes a second FileLock even within the same process, so one process is enough
    // to test it.
    EXPECT_EQ(other.tryLock(set), EWOULDBLOCK);
    FileReplacement file(set);
    file.write("new");
    ASSERT_EQ(file.commit(), 0);
    EXPECT_EQ(testkit::readFile(set), "new");
    // The lock stays with the file that was opened, while the path now leads to its replacement.
    // Whoever holds a lock across a commit must therefore ask isFileOf before relying on it for
    // the path.
    EXPECT_FALSE(lock.isFileOf(set));
    EXPECT_EQ(other.tryLock(set), 0) << "the new file is free to lock";
}

TEST(WindowsOnlyPaths, DrivesAndSharesAreFullPathsAndBothSlashesSeparate) {
    for (const char* full : {"C:\\data", "c:/data", "\\\\server\\share\\x", "//server/share"})
        EXPECT_TRUE(isFullPath(full)) << full;
    // "C:data" depends on the current folder of drive C and "\data" on the current drive, so
    // neither is full although both look rooted.
    for (const char* relative : {"data", "C:data", "\\data", "~\\x", ""})
        EXPECT_FALSE(isFullPath(relative)) << relative;
    // A separator is added only where none ends the path, and a forward slash counts as one:
    // "C:/data/" comes back unchanged.
    EXPECT_EQ(withTrailingSeparator("C:\\data"), "C:\\data\\");
    EXPECT_EQ(withTrailingSeparator("C:/data/"), "C:/data/");
    // The cut falls after the last separator of either kind, and the separators before it keep the
    // form they were given in.
    EXPECT_EQ(directoryPart("C:\\data/sub\\a.txt"), "C:\\data/sub\\");
    EXPECT_EQ(fileNamePart("C:\\data/sub/a.txt"), "a.txt");
    EXPECT_EQ(joinRelative("sub", "a.txt"), "sub\\a.txt");
    EXPECT_EQ(splitLastLevel("a/b\\c").head, "a/b");
    EXPECT_EQ(splitFirstLevel("a/b\\c").tail, "b\\c");
    // A listing name is the native form already.
    EXPECT_EQ(toNativeName("sub\\a.txt"), "sub\\a.txt");
    EXPECT_EQ(joinNative("C:\\d\\", "sub\\a.txt"), "C:\\d\\sub\\a.txt");
    EXPECT_EQ(expandHome("~\\x", "C:\\Users\\ann"), "C:\\Users\\ann\\x");
}

TEST(WindowsOnlyText, ASetFileLineInTheAnsiCodePageIsReadAsUtf8) {
    std::string out;
    // The bytes c3 a9 are already valid UTF-8 for "é", so the line is not converted and the result
    // is false.
    EXPECT_FALSE(legacyLineAsUtf8("caf\xc3\xa9.txt | 1 | 2 | 32", out));
    ASSERT_EQ(::GetACP(), 1252u) << "the test's bytes are those of windows-1252";
    // A lone e9 followed by a dot cannot be UTF-8. Read as windows-1252 it is "é", which becomes
    // the two bytes c3 a9.
    ASSERT_TRUE(legacyLineAsUtf8("caf\xe9.txt | 1 | 2 | 32", out));
    EXPECT_EQ(out, "caf\xc3\xa9.txt | 1 | 2 | 32");
}

}  // namespace
}  // namespace dorvan::platform
