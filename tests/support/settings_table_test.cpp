/*
 * Checks the table that ties the keys of the [COMMON] section to members of Settings and RunLog,
 * through the functions that walk it. readSettings fills both objects from a SettingsFile,
 * writeSettings puts part of the rows back, and takeEditedSettings copies edited values into the
 * settings in use. A typical test writes a small file into a TempDir, reads it, changes or saves
 * the values and compares the file's bytes. Starting values are often set to the opposite of the
 * expected ones, so that a read which leaves a member alone fails. One test hands the functions a
 * table of its own instead of the common rows.
 */
#include "support/settings_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/temp_tree.h"

namespace dorvan {
namespace {

using testkit::readFile;
using testkit::TempDir;
using testkit::writeFile;

// A file as the program has been writing it: the start's Version and log, the Options
// command's keys, a comment and another section.
const std::string kWrittenBefore =
    "[COMMON]\r\nVersion=Dorvane (DORVAN) Ver. 2.0\r\ncheckAttr=0\r\nShowDifference=1\r\n"
    "ShowProgress=0\r\nShowErrors=1\r\nLogLevel=3\r\nlog=/var/log/dorvan.log\r\ncheckFree=1\r\n"
    "NewerFile=0\r\nExistFile=3\r\nNTCopy=1\r\n; kept as it is\r\n[ARC1]\r\nname=zip\r\n";

// Pins both the order of the rows and which of them are saved. A reordered table would move lines
// in newly created files, so a new row needs its place in this list too.
TEST(SettingsTable, TheKeysAreWrittenInTheirFixedOrder) {
    std::vector<std::string_view> keys;
    for (const SettingRow& row : commonSettings()) keys.push_back(row.key);
    EXPECT_EQ(keys, (std::vector<std::string_view>{
                        "checkAttr", "ShowDifference", "ShowProgress", "ShowErrors", "LogLevel",
                        "LogMaxSize", "LogKeep", "checkFree", "NewerFile", "ExistFile", "NTCopy",
                        "Exclude", "Versions", "VersionsFolder", "VersionsKeep", "Verify",
                        "SymLinks", "HardLinks", "MaxDelete"}));
    // The file does not exist yet, so the write has to create it with its section header. Of the
    // 19 keys only nine come out: LogMaxSize, LogKeep and the eight from Exclude on are absent
    // even though they have defaults.
    TempDir dir;
    SettingsFile file(dir / "s.ini");
    ASSERT_EQ(writeSettings(file, Settings{}, RunLog{}), 0);
    EXPECT_EQ(readFile(dir / "s.ini"),
              "[COMMON]\r\ncheckAttr=1\r\nShowDifference=1\r\nShowProgress=1\r\nShowErrors=1\r\n"
              "LogLevel=10\r\ncheckFree=0\r\nNewerFile=2\r\nExistFile=1\r\nNTCopy=0\r\n");
}

TEST(SettingsTable, AFileWrittenBeforeReadsAndWritesBackByteForByte) {
    TempDir dir;
    writeFile(dir / "s.ini", kWrittenBefore);
    SettingsFile file(dir / "s.ini");
    Settings settings;
    RunLog log;
    // LogLevel goes into the RunLog and the other keys into Settings, so a round trip needs the
    // same two objects for reading and for writing.
    readSettings(file, settings, log);
    EXPECT_FALSE(settings.CheckAttr);
    EXPECT_TRUE(settings.ShowDifference);
    EXPECT_FALSE(settings.ShowProgress);
    EXPECT_TRUE(settings.ShowErrors);
    EXPECT_EQ(log.LogLevel, 3);
    EXPECT_TRUE(settings.CheckFree);
    EXPECT_EQ(settings.NewerFile, 0);
    EXPECT_EQ(settings.ExistFile, 3);
    EXPECT_TRUE(settings.NTCopy);
    // Nothing was changed since the read, so saving must replace each value with the same text.
    // The Version and log lines, the comment and [ARC1] belong to no row and have to survive in
    // their places.
    ASSERT_EQ(writeSettings(file, settings, log), 0);
    EXPECT_EQ(readFile(dir / "s.ini"), kWrittenBefore);
}

// A key set by hand is read but never written by the Options command, so a file written
// before it existed saves back as it was.
TEST(SettingsTable, MaxDeleteIsReadButNeverWritten) {
    // The accepted range includes both 0 and 100. One step above it, 101, gives the default 50 and
    // not the nearest bound, as do a negative number and text that is no number. The lower-case
    // key shows that the case of a key does not matter.
    const struct {
        const char* line;
        int32_t maxDelete;
    } cases[] = {{"", 50},
                 {"maxdelete=100\r\n", 100},
                 {"MaxDelete=0\r\n", 0},
                 {"MaxDelete=101\r\n", 50},
                 {"MaxDelete=-5\r\n", 50},
                 {"MaxDelete=x\r\n", 50}};
    for (const auto& c : cases) {
        TempDir dir;
        // The first 10 characters of kWrittenBefore are "[COMMON]" and its line end. Cutting them
        // off and writing the header anew puts the tested line inside the section, ahead of the
        // old keys.
        writeFile(dir / "s.ini", "[COMMON]\r\n" + std::string(c.line) + kWrittenBefore.substr(10));
        SettingsFile file(dir / "s.ini");
        Settings settings;
        RunLog log;
        readSettings(file, settings, log);
        EXPECT_EQ(settings.MaxDelete, c.maxDelete) << c.line;
        const std::string before = readFile(dir / "s.ini");
        // A value that differs from each expected one, so a save that wrote this row would change
        // the file. In the first case it would add a line, in the others alter one.
        settings.MaxDelete = 7;
        ASSERT_EQ(writeSettings(file, settings, log), 0);
        EXPECT_EQ(readFile(dir / "s.ini"), before) << c.line;
    }
}

TEST(SettingsTable, MissingKeysAndBadValuesGiveTheRowsDefaults) {
    TempDir dir;
    writeFile(dir / "s.ini", "[COMMON]\r\nLogLevel=high\r\nNewerFile=\r\nCheckAttr=no\r\n");
    // Each of these eight values is the opposite of, or at least different from, its row's
    // default, for example NewerFile 0 against 2. A read that skipped a missing or bad key would
    // leave them standing and fail below. Members after the eighth start from their own
    // initialisers.
    Settings settings{false, false, false, false, true, 0, 0, true};
    RunLog log;
    log.LogLevel = 0;
    readSettings(SettingsFile(dir / "s.ini"), settings, log);
    // row.member is a variant of member pointers. get_if gives a pointer to the alternative held,
    // so in settings.**flag the second star fetches the member pointer and .* applies it to the
    // object. Rows of another kind, such as the strings, match neither branch.
    for (const SettingRow& row : commonSettings()) {
        if (auto flag = std::get_if<bool Settings::*>(&row.member)) {
            EXPECT_EQ(settings.**flag, row.number != 0) << row.key;
        }
        if (auto number = std::get_if<int32_t Settings::*>(&row.member)) {
            EXPECT_EQ(settings.**number, row.number) << row.key;
        }
    }
    // LogLevel is a member of RunLog, which the loop above does not reach. It was set to 0 before
    // the read, so 10 can only come from the row's default, given for the bad text "high".
    EXPECT_EQ(log.LogLevel, 10);
    // A fresh Settings holds the same defaults.
    const Settings fresh;
    // The defaults stand in two places, the table's rows and the initialisers of the structs.
    // These lines catch a change made to only one of them.
    EXPECT_EQ(fresh.CheckAttr, settings.CheckAttr);
    EXPECT_EQ(fresh.NewerFile, settings.NewerFile);
    EXPECT_EQ(fresh.ExistFile, settings.ExistFile);
    EXPECT_EQ(fresh.NTCopy, settings.NTCopy);
    EXPECT_EQ(RunLog{}.LogLevel, 10);
}

// SymLinks is set by hand in the file: read at start, never written, so a file written
// before it existed saves as it was.
TEST(SettingsTable, SymLinksIsReadFromTheFileButNeverWritten) {
    EXPECT_TRUE(Settings{}.SymLinks);
    for (const auto& [text, expected] : {std::pair{"", true}, std::pair{"SymLinks=0\r\n", false},
                                         std::pair{"symlinks=1\r\n", true}}) {
        TempDir dir;
        writeFile(dir / "s.ini", std::string("[COMMON]\r\n") + text);
        SettingsFile file(dir / "s.ini");
        Settings settings;
        // Starts from the wrong value, so that even the case without a line must have the default
        // true assigned by the read.
        settings.SymLinks = !expected;
        RunLog log;
        readSettings(file, settings, log);
        EXPECT_EQ(settings.SymLinks, expected) << text;
        ASSERT_EQ(writeSettings(file, settings, log), 0);
        // The line as the hand wrote it, or none.
        const std::string written = readFile(dir / "s.ini");
        // Leaving out the first letter lets two searches cover both spellings used in the cases,
        // SymLinks and symlinks. Neither may be found when the case has no line, and one of them
        // must be found when it has.
        EXPECT_EQ(written.find("ymlinks") == std::string::npos &&
                      written.find("ymLinks") == std::string::npos,
                  *text == '\0')
            << written;
        // The line must also still follow the header directly; keys added by the save may only
        // come after it.
        EXPECT_NE(written.find(std::string("[COMMON]\r\n") + text), std::string::npos) << written;
    }
}

// Reading does not hold these three to a range: 7 and -1 come through as they are, and $20 is
// hexadecimal for 32. The range counts when edited values are taken over, as the next test shows,
// whereas MaxDelete is checked on reading.
TEST(SettingsTable, ValuesReadOutsideTheDialogsRangeAreKept) {
    TempDir dir;
    writeFile(dir / "s.ini", "[COMMON]\r\nNewerFile=7\r\nExistFile=-1\r\nLogLevel=$20\r\n");
    Settings settings;
    RunLog log;
    readSettings(SettingsFile(dir / "s.ini"), settings, log);
    EXPECT_EQ(settings.NewerFile, 7);
    EXPECT_EQ(settings.ExistFile, -1);
    EXPECT_EQ(log.LogLevel, 32);
}

// Each integer is judged by itself. NewerFile 4 is refused and leaves the 2 that was there, while
// ExistFile 3 and the flags of the same edit are still taken.
TEST(SettingsTable, EditedIntegersOutsideTheirRangeKeepTheirValues) {
    Settings into;
    Settings edited{false, false, true, false, true, 4, 3, true};
    takeEditedSettings(into, edited);
    EXPECT_FALSE(into.CheckAttr);
    EXPECT_TRUE(into.CheckFree);
    EXPECT_TRUE(into.NTCopy);
    EXPECT_EQ(into.NewerFile, 2);  // 4 is no item of the dialog
    EXPECT_EQ(into.ExistFile, 3);
}

// A string setting and a ranged integer whose bad values give the default, as settings to
// come will be, on a Settings with a member of its own (the member pointers are taken down
// to Settings; the table is only ever applied to this object).
struct WithMore : Settings {
    // These two members hide those of the same names in Settings, so values.Exclude in the test
    // below means this one. kMoreRows points at them as well, which makes it valid only for an
    // object that really is a WithMore.
    std::string Exclude = "*.tmp";
    int32_t MaxDelete = 50;
};
const SettingRow kMoreRows[] = {
    textSetting("Exclude", static_cast<std::string Settings::*>(&WithMore::Exclude), "*.tmp"),
    integerSetting("MaxDelete", static_cast<int32_t Settings::*>(&WithMore::MaxDelete), 50, 0, 100,
                   OutOfRange::GivesDefault),
};

TEST(SettingsTable, StringsAndRangedIntegersReadWriteAndEdit) {
    // A string loses the blanks around it, and an empty one counts as a value: "exclude=" gives
    // "", not "*.tmp". The integer takes both ends of its range, 100 and $0, while 101 and -1 give
    // the default 50.
    const struct {
        const char* file;
        const char* exclude;
        int32_t maxDelete;
    } cases[] = {
        {"", "*.tmp", 50},
        {"Exclude= a;b/*.o \r\nMaxDelete=100\r\n", "a;b/*.o", 100},
        {"exclude=\r\nmaxdelete=101\r\n", "", 50},
        {"MaxDelete=-1\r\n", "*.tmp", 50},
        {"MaxDelete=$0\r\n", "*.tmp", 0},
    };
    for (const auto& c : cases) {
        TempDir dir;
        writeFile(dir / "s.ini", std::string("[COMMON]\r\n") + c.file);
        WithMore values;
        // Unlike any expected text, so the cases without the key show that the read assigns the
        // row's default.
        values.Exclude = "other";
        RunLog log;
        readSettings(SettingsFile(dir / "s.ini"), values, log, kMoreRows);
        EXPECT_EQ(values.Exclude, c.exclude) << c.file;
        EXPECT_EQ(values.MaxDelete, c.maxDelete) << c.file;
    }
    // With these rows both keys are written, MaxDelete included. Being saved is thus a property of
    // the row and not of the key's name.
    TempDir dir;
    SettingsFile file(dir / "s.ini");
    WithMore values;
    values.Exclude = "*.bak";
    ASSERT_EQ(writeSettings(file, values, RunLog{}, kMoreRows), 0);
    EXPECT_EQ(readFile(dir / "s.ini"), "[COMMON]\r\nExclude=*.bak\r\nMaxDelete=50\r\n");

    // The string has no range and is taken as it is; 101 lies above the row's upper bound of 100,
    // so the edit leaves MaxDelete alone.
    WithMore edited;
    edited.Exclude = "x";
    edited.MaxDelete = 101;
    takeEditedSettings(values, edited, kMoreRows);
    EXPECT_EQ(values.Exclude, "x");
    EXPECT_EQ(values.MaxDelete, 50);
}

// The log's size limit lives with the run log; the file alone sets it.
TEST(SettingsTable, LogMaxSizeIsReadIntoTheRunLogAndNeverWritten) {
    const struct {
        const char* file;
        int32_t expected;
    } cases[] = {
        {"", 10},
        {"LogMaxSize=0\r\n", 0},
        {"logmaxsize=$20\r\n", 32},
        {"LogMaxSize=-5\r\n", 10},
    };
    for (const auto& c : cases) {
        TempDir dir;
        writeFile(dir / "s.ini", std::string("[COMMON]\r\n") + c.file);
        SettingsFile file(dir / "s.ini");
        Settings settings;
        RunLog log;
        readSettings(file, settings, log);
        EXPECT_EQ(log.LogMaxSize, c.expected) << c.file;
        // No case and no saved default contains the digits 99, so finding them in the file would
        // mean that this value was written.
        log.LogMaxSize = 99;
        ASSERT_EQ(writeSettings(file, settings, log), 0);
        EXPECT_EQ(readFile(dir / "s.ini").find("99"), std::string::npos) << c.file;
    }
}

// Settings the Options dialog does not show are read from the file and never written to it:
// a file gains no key its user did not write.
TEST(SettingsTable, SettingsOnlyTheFileSetsAreReadAndNeverWritten) {
    // The last case mixes good and bad values in lower-case keys: 0x1 turns Versions on, whereas
    // -3 and yes give the defaults 30 and false.
    const struct {
        const char* file;
        std::string exclude;
        bool versions;
        std::string folder;
        int32_t keep;
        bool verify;
    } cases[] = {
        {"", "", false, ".dorvan-versions", 30, false},
        {"Exclude=*.tmp;cache/\r\nVersions=1\r\nVersionsFolder=/srv/versions\r\n"
         "VersionsKeep=0\r\nVerify=1\r\n",
         "*.tmp;cache/", true, "/srv/versions", 0, true},
        {"versions=0x1\r\nversionskeep=-3\r\nverify=yes\r\n", "", true, ".dorvan-versions", 30,
         false},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string text = std::string("[COMMON]\r\n") + c.file;
        writeFile(dir / "s.ini", text);
        SettingsFile file(dir / "s.ini");
        Settings settings;
        RunLog log;
        readSettings(file, settings, log);
        EXPECT_EQ(settings.Exclude, c.exclude) << c.file;
        EXPECT_EQ(settings.Versions, c.versions) << c.file;
        EXPECT_EQ(settings.VersionsFolder, c.folder) << c.file;
        EXPECT_EQ(settings.VersionsKeep, c.keep) << c.file;
        EXPECT_EQ(settings.Verify, c.verify) << c.file;
        settings.Exclude = "changed";
        ASSERT_EQ(writeSettings(file, settings, log), 0);
        const std::string written = readFile(dir / "s.ini");
        EXPECT_EQ(written.find("changed"), std::string::npos) << written;
        // rfind with position 0 can match only at the very start, which makes this a test for the
        // file beginning with its old text.
        EXPECT_EQ(written.rfind(text, 0), 0u) << written;  // the file's own lines stay first
    }
}

}  // namespace
}  // namespace dorvan
