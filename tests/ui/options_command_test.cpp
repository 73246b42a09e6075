#include "ui/options_command.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/settings_table.h"
#include "testkit/test_session.h"

namespace dorvan {
namespace {

using testkit::TestSession;

// The references s and port point into t. Members are initialised in the order of their
// declaration, so t has to stay first.
class OptionsTest : public ::testing::Test {
  protected:
    TestSession t;
    Session& s = t.session;
    ScriptedPort& port = t.port;

    std::string ini() const { return t.dir / "dorvan.ini"; }
    std::string value(const char* key) const {
        // The fallback text tells a key that was never written from one written with an empty
        // value.
        return s.settingsFile->readString(kCommon, key, "<missing>");
    }
    // The keys of the settings file in the order of their lines.
    std::vector<std::string> keysInFile() const {
        // Reads the raw text instead of asking the settings object, because only the text shows
        // the order and the spelling of the keys. Lines without an equals sign, such as section
        // headers, are skipped.
        std::istringstream in(testkit::readFile(ini()));
        std::vector<std::string> keys;
        for (std::string line; std::getline(in, line);) {
            const size_t eq = line.find('=');
            if (eq != std::string::npos) keys.push_back(line.substr(0, eq));
        }
        return keys;
    }
};

TEST_F(OptionsTest, DialogShowsTheSessionsValues) {
    // Filled by position: CheckAttr, ShowDifference, ShowProgress, ShowErrors, CheckFree,
    // NewerFile, ExistFile, NTCopy. The checks below name each one, so a changed order of the
    // members shows up here.
    s.settings = {false, true, false, true, true, 3, 0, true};
    s.log.LogLevel = 2;
    const OptionsDialog d = optionsFromSession(s, 2);
    EXPECT_FALSE(d.values.CheckAttr);
    EXPECT_TRUE(d.values.ShowDifference);
    EXPECT_FALSE(d.values.ShowProgress);
    EXPECT_TRUE(d.values.ShowErrors);
    EXPECT_TRUE(d.values.CheckFree);
    EXPECT_EQ(d.values.NewerFile, 3);
    EXPECT_EQ(d.values.ExistFile, 0);
    EXPECT_TRUE(d.values.NTCopy);
    EXPECT_TRUE(d.ntCopyEnabled);
    EXPECT_EQ(d.logItem, 2);
}

TEST_F(OptionsTest, LogLevelsOutsideTheItemsShowTheNearestItem) {
    // The dialog has the items 0 to 5, and a level beyond either end is clamped: 10 shows as 5 and
    // -1 as 0.
    const std::pair<int32_t, int> cases[] = {{0, 0}, {5, 5}, {6, 5}, {10, 5}, {-1, 0}};
    for (auto [level, item] : cases) {
        s.log.LogLevel = level;
        EXPECT_EQ(optionsFromSession(s, 2).logItem, item) << level;
    }
}

TEST_F(OptionsTest, LogLevelTenShowsDebugAndOkKeepsTen) {
    ASSERT_EQ(s.log.LogLevel, 10);
    int shownItem = -1;
    port.answerOptions([&](OptionsDialog& d) {
        shownItem = d.logItem;
        return 1;
    });
    Options1Click(s, 2);
    EXPECT_EQ(shownItem, 5);
    // "Debug" is the level at which the lines for developers are written.
    EXPECT_EQ(s.log.LogLevel, 10);
    EXPECT_EQ(value("LogLevel"), "10");
}

TEST_F(OptionsTest, OkStoresTheEditedValuesAndWritesTheKeysInOrder) {
    port.answerOptions([](OptionsDialog& d) {
        d.values.CheckAttr = false;
        d.values.ShowDifference = false;
        d.values.ShowProgress = false;
        d.values.ShowErrors = false;
        d.values.CheckFree = true;
        d.values.NTCopy = true;
        d.logItem = 3;
        d.values.NewerFile = 0;
        d.values.ExistFile = 2;
        return 1;
    });
    Options1Click(s, 2);

    const Settings& v = s.settings;
    EXPECT_FALSE(v.CheckAttr);
    EXPECT_FALSE(v.ShowDifference);
    EXPECT_FALSE(v.ShowProgress);
    EXPECT_FALSE(v.ShowErrors);
    EXPECT_TRUE(v.CheckFree);
    EXPECT_TRUE(v.NTCopy);
    EXPECT_EQ(s.log.LogLevel, 3);
    EXPECT_EQ(v.NewerFile, 0);
    EXPECT_EQ(v.ExistFile, 2);
    // The order is that of writing, with the log level in the middle although it belongs to the
    // log and not to the settings.
    EXPECT_EQ(keysInFile(), (std::vector<std::string>{"checkAttr", "ShowDifference", "ShowProgress",
                                                      "ShowErrors", "LogLevel", "checkFree",
                                                      "NewerFile", "ExistFile", "NTCopy"}));
    // The file spells two of the keys checkAttr and checkFree, while they are read here with a
    // capital C: the lookup must ignore case.
    const std::pair<const char*, const char*> written[] = {
        {"CheckAttr", "0"},  {"ShowDifference", "0"}, {"ShowProgress", "0"},
        {"ShowErrors", "0"}, {"LogLevel", "3"},       {"CheckFree", "1"},
        {"NewerFile", "0"},  {"ExistFile", "2"},      {"NTCopy", "1"}};
    for (auto [key, text] : written) EXPECT_EQ(value(key), text) << key;
    EXPECT_TRUE(port.messages().empty());
}

TEST_F(OptionsTest, WithoutAccessRightsTheBoxIsDisabledAndNTCopyWrittenAsZero) {
    s.settings.NTCopy = false;  // as start-up leaves it on such a platform
    // Starts as the opposite of the expected value, so a callback that never runs cannot pass the
    // test.
    bool enabled = true;
    port.answerOptions([&](OptionsDialog& d) {
        enabled = d.ntCopyEnabled;
        d.values.NTCopy = true;  // a disabled box cannot really be ticked
        return 1;
    });
    Options1Click(s, 1);
    EXPECT_FALSE(enabled);
    EXPECT_FALSE(s.settings.NTCopy);
    EXPECT_EQ(value("NTCopy"), "0");
}

TEST_F(OptionsTest, OnThisPlatformAccessRightsCanBeChosen) {
    bool enabled = false;
    port.answerOptions([&](OptionsDialog& d) {
        enabled = d.ntCopyEnabled;
        return 2;
    });
    // Without a second argument the command works out the platform by itself. The callback
    // cancels, since only the state of the box matters here.
    Options1Click(s);
    EXPECT_TRUE(enabled);
}

// A settings file kept by hand: comments, other sections, keys in odd case and forms, keys
// this program does not know. OK rewrites the lines of the values it changed, where they
// stand, and adds a key the file lacks; every other byte stays as it was, in one write.
TEST_F(OptionsTest, OkRewritesOnlyTheChangedKeysOfAHandKeptFile) {
    const std::string kept =
        "; Dorvane settings, edited by hand\r\n"
        "\r\n"
        "[Archivers]\r\n"
        "NewerFile=3\r\n"
        "[common]\r\n"
        "# what is compared\r\n"
        "CHECKATTR = 0x1\r\n"
        "showdifference=$1\r\n"
        "ShowProgress=1\r\n"
        "ShowErrors=1\r\n"
        "loglevel=3\r\n"
        "Unknown Key=keep me\r\n"
        "checkfree=0\r\n"
        "; the policy\r\n"
        "newerfile=2\r\n"
        "ExistFile = 1 \r\n"
        "LogMaxSize=7\r\n"
        "[Later]\r\n"
        "x=1\r\n";
    testkit::writeFile(ini(), kept);
    // As the start reads it: once, every key from that reading.
    s.settingsFile = std::make_unique<SettingsFile>(ini());
    s.settingsFile->load();
    readSettings(*s.settingsFile, s.settings, s.log);
    ASSERT_EQ(s.log.LogLevel, 3);
    ASSERT_EQ(s.settings.NewerFile, 2);
    port.answerOptions([](OptionsDialog& d) {
        d.values.ShowErrors = false;
        d.values.NewerFile = 0;
        return 1;
    });

    Options1Click(s, 2);

    // The two lines changed, in place and in the spelling the program writes; the missing
    // key at the end of its section.
    std::string expected = kept;
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{"ShowErrors=1\r\n", "ShowErrors=0\r\n"},
          {"newerfile=2\r\n", "NewerFile=0\r\n"},
          {"LogMaxSize=7\r\n", "LogMaxSize=7\r\nNTCopy=0\r\n"}})
        expected.replace(expected.find(from), from.size(), to);
    EXPECT_EQ(testkit::readFile(ini()), expected);
    EXPECT_TRUE(port.messages().empty());
    // Read back the way the next start reads it, every value is the one set.
    Settings again;
    RunLog log;
    readSettings(SettingsFile(ini()), again, log);
    EXPECT_FALSE(again.ShowErrors);
    EXPECT_EQ(again.NewerFile, 0);
    EXPECT_TRUE(again.CheckAttr);
    EXPECT_EQ(log.LogLevel, 3);
    EXPECT_EQ(log.LogMaxSize, 7);
}

// The settings the dialog shows beside the first nine (exclusions, versions, verify, links,
// the deletion limit, the log's size and generations) reach the file only when changed.
TEST_F(OptionsTest, TheOtherSettingsAreWrittenOnlyWhenChanged) {
    port.answerOptions([](OptionsDialog& d) {
        EXPECT_EQ(d.logMaxSize, 10);
        EXPECT_EQ(d.logKeep, 5);
        d.values.Versions = true;
        d.values.MaxDelete = 20;
        d.values.Exclude = "*.tmp;cache/";
        d.logKeep = 3;
        d.logMaxSize = -1;  // outside its range: kept as it was
        return 1;
    });
    Options1Click(s, 2);
    EXPECT_TRUE(s.settings.Versions);
    EXPECT_EQ(s.settings.MaxDelete, 20);
    EXPECT_EQ(s.log.LogKeep, 3);
    EXPECT_EQ(s.log.LogMaxSize, 10);
    EXPECT_EQ(value("Versions"), "1");
    EXPECT_EQ(value("MaxDelete"), "20");
    EXPECT_EQ(value("Exclude"), "*.tmp;cache/");
    EXPECT_EQ(value("LogKeep"), "3");
    for (const char* untouched :
         {"LogMaxSize", "VersionsFolder", "VersionsKeep", "Verify", "SymLinks"})
        EXPECT_EQ(value(untouched), "<missing>") << untouched;
}

TEST_F(OptionsTest, CancelChangesNeitherMemoryNorFile) {
    // Puts a line in the file first, so that the comparison is made between real contents and not
    // between two empty texts.
    s.settingsFile->writeString(kCommon, "LogLevel", "10");
    const std::string before = testkit::readFile(ini());
    port.answerOptions([](OptionsDialog& d) {
        d.values.ShowErrors = false;
        d.logItem = 1;
        d.values.NewerFile = 3;
        return 2;
    });
    Options1Click(s, 2);
    EXPECT_TRUE(s.settings.ShowErrors);
    EXPECT_EQ(s.log.LogLevel, 10);
    EXPECT_EQ(s.settings.NewerFile, 2);
    EXPECT_EQ(testkit::readFile(ini()), before);
}

TEST_F(OptionsTest, ItemsOutsideTheDialogsRangeKeepTheirValues) {
    s.log.LogLevel = 4;
    port.answerOptions([](OptionsDialog& d) {
        // An item of -1 is what a group without a choice would give. Each value outside its range
        // is dropped on its own and the old one kept, yet OK still writes the file, so the level 4
        // appears there.
        d.logItem = -1;
        d.values.NewerFile = -1;
        d.values.ExistFile = 7;
        return 1;
    });
    Options1Click(s, 2);
    EXPECT_EQ(s.log.LogLevel, 4);
    EXPECT_EQ(s.settings.NewerFile, 2);
    EXPECT_EQ(s.settings.ExistFile, 1);
    EXPECT_EQ(value("LogLevel"), "4");
}

TEST_F(OptionsTest, AFailedWriteIsReportedNamingTheFileAndTheValuesStayInMemory) {
    // The parent folders do not exist and saving does not create them, which makes the write fail
    // without any change of permissions.
    const std::string unwritable = t.dir / "no/such/dir/dorvan.ini";
    s.settingsFile = std::make_unique<SettingsFile>(unwritable);
    port.answerOptions([](OptionsDialog& d) {
        d.values.ShowProgress = false;
        return 1;
    });
    Options1Click(s, 2);
    EXPECT_FALSE(s.settings.ShowProgress);
    // One message covers the whole save, however many keys it holds. The assertion stops the test
    // before an empty list is indexed.
    ASSERT_EQ(port.messages().size(), 1u);
    EXPECT_NE(port.messages()[0].find(unwritable), std::string::npos) << port.messages()[0];
    EXPECT_FALSE(testkit::exists(unwritable));
}

}  // namespace
}  // namespace dorvan
