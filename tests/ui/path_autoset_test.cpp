/*
 * Tests the commands that fill the empty target paths of backup entries from one typed base path.
 * The base commands store the typed path itself, while the add commands append the place derived
 * from each entry's source. Both kinds exist for the destination and for the other destination, so
 * the test bodies are written once and run with a Command naming the handler and the field it
 * fills. Dialog and question answers are queued on the scripted port before the handler runs, and
 * the results are read from the entries, the port's events, the log and the disk.
 */
#include "ui/path_autoset.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "testkit/test_session.h"

namespace dorvan {
namespace {

using testkit::TestSession;

struct DerivedCase {
    const char* source;
    std::optional<std::string> derived;  // below the base "/backup/"
};

TEST(DerivedPath, PlacesEachKindOfSourceBelowTheBase) {
    const DerivedCase cases[] = {
        {"/home/ann/Projects/Web/", "/backup/home/ann/Projects/Web/"},
        {"/", "/backup/"},
        {"/home/ann/Work/plan.txt", "/backup/home/ann/Work/plan.txt"},
        {"/srv/a:b/", "/backup/srv/a:b/"},  // a colon in a Linux name is no drive
        {"C:\\Projects\\Web\\", "/backup/Projects\\Web\\"},
        {"D:\\", "/backup/"},
        {"C:", "/backup/"},
        {"C:/data/", "/backup/data/"},
        {"C:\\\\x\\", "/backup/\\x\\"},  // only one leading backslash goes
        {"\\\\server\\share\\docs\\", std::nullopt},
        {"relative/dir/", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(derivedPath("/backup/", c.source), c.derived) << c.source;
}

// One member of the family: which handler, which field, whether it needs the check box.
struct Command {
    const char* name;
    void (*run)(Session&);
    // A pointer to member, so one test body can read and write whichever of the two paths the
    // handler fills.
    std::string tslot1::*field;
    bool otherDest;
};

// The rows of each table differ only in the field and the check box, and each test of a suite runs
// once for each row.
const Command kBase[] = {
    {"Autosetbasepath1Click", Autosetbasepath1Click, &tslot1::destination, false},
    {"Setallpathbase1Click", Setallpathbase1Click, &tslot1::adestination, true},
};
const Command kAdd[] = {
    {"Autosetaddpath1Click", Autosetaddpath1Click, &tslot1::destination, false},
    {"Setallpathadd1Click", Setallpathadd1Click, &tslot1::adestination, true},
};

class AutoSetTest : public ::testing::TestWithParam<Command> {
  protected:
    TestSession t;
    Session& s = t.session;
    ScriptedPort& port = t.port;
    const Command& cmd = GetParam();

    // The commands for the other destination do nothing while its box is unchecked, so it has to
    // be checked before they run.
    void SetUp() override { port.setOtherDestChecked(cmd.otherDest); }
    std::string& field(int i) { return s.BackupSet[i].*cmd.field; }
    // An entry whose target field holds value.
    int entry(const std::string& source, const std::string& value) {
        // For the other destination the ordinary one gets a fixed path, so that only the field
        // under test is empty or filled.
        return cmd.otherDest ? t.addEntry(source, "/d/", value) : t.addEntry(source, value);
    }
    // Runs the command with the typed base path and the answers to its questions.
    void run(std::optional<std::string> typed, std::initializer_list<Answer> answers = {}) {
        // The handler asks while it runs, so the answers have to be queued beforehand, in the
        // order of the questions. No typed value stands for a cancelled path dialog.
        port.answerEnterPath(std::move(typed));
        for (Answer a : answers) port.answerConfirm(a);
        cmd.run(s);
    }
    // Only the name: the folder does not exist until a test or a command creates it. It ends with
    // the separator, as the stored paths do.
    std::string base() const { return t.dir / "backup/"; }
};

// Two empty classes, because a parameterised suite takes its parameters by class and the two kinds
// of command need separate tables.
class AutoSetBaseTest : public AutoSetTest {};
class AutoSetAddTest : public AutoSetTest {};

TEST_P(AutoSetBaseTest, AsksNothingWithoutEntries) {
    cmd.run(s);
    // Not even the path dialog may open, as there would be nothing to fill.
    EXPECT_TRUE(port.events().empty());
}

TEST_P(AutoSetBaseTest, FillsOnlyEmptyFieldsWithTheExistingBase) {
    testkit::makeDirs(base());
    entry("/a/", "");
    entry("/b/", "/kept/");
    entry("/c/", "");
    run(t.dir / "backup");  // typed without the separator

    EXPECT_EQ(port.events().front(), "enter path: Auto set path | Enter base destination path:");
    EXPECT_EQ(field(0), base());
    EXPECT_EQ(field(1), "/kept/");
    EXPECT_EQ(field(2), base());
    EXPECT_GE(port.refreshCount(), 1);
    EXPECT_TRUE(port.confirmButtons().empty());
}

TEST_P(AutoSetBaseTest, CancelledOrEmptyDialogChangesNothing) {
    entry("/a/", "");
    // Cancelling and confirming an empty text must come to the same result, so both run on the
    // same entry.
    run(std::nullopt);
    run(std::string());
    EXPECT_EQ(field(0), "");
    EXPECT_TRUE(port.confirmButtons().empty());
}

TEST_P(AutoSetBaseTest, MissingBaseAnsweredNoSetsThePathWithoutCreatingIt) {
    entry("/a/", "");
    // No declines only the creation and the path is still stored, whereas Cancel in the next test
    // gives up the whole command.
    run(base(), {Answer::No});
    EXPECT_EQ(port.confirmButtons(), std::vector<Buttons>{Buttons::YesNoCancel});
    // Event 0 is the path dialog, so the question is event 1.
    EXPECT_EQ(port.events()[1], "confirm: Create directory \"" + base() + "\"?");
    EXPECT_EQ(field(0), base());
    EXPECT_FALSE(testkit::exists(base()));
}

TEST_P(AutoSetBaseTest, MissingBaseAnsweredCancelChangesNothing) {
    entry("/a/", "");
    run(base(), {Answer::Cancel});
    EXPECT_EQ(field(0), "");
    EXPECT_FALSE(testkit::exists(base()));
}

TEST_P(AutoSetBaseTest, MissingBaseAnsweredYesIsCreatedWithItsParentsAndLogged) {
    // Neither x nor y exists, so a single Yes has to create three levels.
    const std::string deep = t.dir / "x/y/backup/";
    entry("/a/", "");
    run(deep, {Answer::Yes});
    EXPECT_TRUE(testkit::exists(deep));
    EXPECT_EQ(field(0), deep);
    EXPECT_EQ(t.logWith("create dir "), std::vector<std::string>{"create dir " + deep});
}

TEST_P(AutoSetBaseTest, FailedCreationIsShownEvenWithoutShowErrorsAndSetsNothing) {
    testkit::writeFile(t.dir / "file", "x");
    // A folder cannot be created below a regular file whatever the user's rights are, so this
    // fails for root too.
    const std::string blocked = t.dir / "file/backup/";  // below a regular file
    s.settings.ShowErrors = false;
    entry("/a/", "");
    run(blocked, {Answer::Yes});
    EXPECT_EQ(field(0), "");
    EXPECT_EQ(port.messages(),
              std::vector<std::string>{"Can't create directory \"" + blocked + "\""});
    // The log line has no space before the quotation mark, unlike the message on screen. Both
    // texts are compared exactly.
    EXPECT_EQ(t.logWith("Can't create"),
              std::vector<std::string>{"Can't create directory\"" + blocked + "\""});
    EXPECT_TRUE(t.logWith("create dir ").empty());
}

TEST_P(AutoSetBaseTest, ErrorLineIsLoggedAtLevelOneAndCreationAtLevelThree) {
    testkit::writeFile(t.dir / "file", "x");
    entry("/a/", "");
    s.log.LogLevel = 1;
    // This run fails and leaves the field empty, which is why the next one still has something to
    // fill. At level 1 the failure is logged and the successful creation is not.
    run(t.dir / "file/backup/", {Answer::Yes});
    run(base(), {Answer::Yes});
    EXPECT_EQ(t.logWith("Can't create").size(), 1u);
    EXPECT_TRUE(t.logWith("create dir ").empty());

    s.log.LogLevel = 3;
    // A filled field would be skipped, so it is emptied to make the command create a folder again.
    field(0).clear();
    run(t.dir / "other/", {Answer::Yes});
    EXPECT_EQ(t.logWith("create dir ").size(), 1u);
}

TEST_P(AutoSetAddTest, AsksNothingWithoutEntries) {
    cmd.run(s);
    EXPECT_TRUE(port.events().empty());
}

TEST_P(AutoSetAddTest, AllCreatesEveryDirectoryWithOneQuestion) {
    entry("/A/", "");
    entry("/B/", "");
    // One All answers for this entry and those after it. The question names the first folder, A/,
    // and B/ is created without being asked about.
    run(base(), {Answer::All});
    EXPECT_EQ(port.confirmButtons(), std::vector<Buttons>{Buttons::YesNoCancelAll});
    EXPECT_EQ(port.events()[1], "confirm: Create directory \"" + base() + "A/\"?");
    EXPECT_EQ(field(0), base() + "A/");
    EXPECT_EQ(field(1), base() + "B/");
    EXPECT_TRUE(testkit::exists(base() + "A/"));
    EXPECT_TRUE(testkit::exists(base() + "B/"));
    EXPECT_EQ(t.logWith("create dir ").size(), 2u);
}

TEST_P(AutoSetAddTest, AllLastsOneRunOnly) {
    entry("/A/", "");
    run(base(), {Answer::All});
    entry("/B/", "");
    // The first entry is filled by now and skipped, so the second question is about /B/. It would
    // not come if All were remembered from the run before.
    run(base(), {Answer::No});
    EXPECT_EQ(port.confirmButtons().size(), 2u);
    EXPECT_EQ(field(1), base() + "B/");
    EXPECT_FALSE(testkit::exists(base() + "B/"));
}

TEST_P(AutoSetAddTest, CancelAtTheSecondEntryKeepsTheFirstAndLeavesTheRest) {
    entry("/A/", "");
    entry("/B/", "");
    entry("/C/", "");
    // Entries are handled one by one and nothing is rolled back: the first keeps its path and
    // folder, and the third is never asked about.
    run(base(), {Answer::Yes, Answer::Cancel});
    EXPECT_EQ(field(0), base() + "A/");
    EXPECT_EQ(field(1), "");
    EXPECT_EQ(field(2), "");
    EXPECT_EQ(port.confirmButtons().size(), 2u);
    EXPECT_FALSE(testkit::exists(base() + "B/"));
}

TEST_P(AutoSetAddTest, SkipsFilledFieldsAndSourcesWithoutAPlaceAndTakesExistingDirectories) {
    // Only the folder for the third entry exists. No answer is queued, since none of the four
    // entries may lead to a question.
    testkit::makeDirs(base() + "home/ann/");
    entry("", "");                     // started from the destination side
    entry("\\\\server\\share\\", "");  // no drive and not absolute
    entry("/home/ann/", "");           // exists already: no question
    entry("/kept/", "/mine/");
    run(base());
    EXPECT_EQ(field(0), "");
    EXPECT_EQ(field(1), "");
    EXPECT_EQ(field(2), base() + "home/ann/");
    EXPECT_EQ(field(3), "/mine/");
    EXPECT_TRUE(port.confirmButtons().empty());
}

TEST_P(AutoSetAddTest, NoSetsWithoutCreatingAndAFailedYesLeavesTheFieldEmpty) {
    testkit::writeFile(base() + "blocked", "x");
    s.settings.ShowErrors = false;
    entry("/blocked/sub/", "");  // below a regular file: cannot be created
    entry("/later/", "");
    // A failed creation skips just its own entry and the loop goes on, so the No belongs to
    // /later/.
    run(base(), {Answer::Yes, Answer::No});
    EXPECT_EQ(field(0), "");
    EXPECT_EQ(field(1), base() + "later/");
    EXPECT_FALSE(testkit::exists(base() + "later/"));
    EXPECT_EQ(port.messages(),
              std::vector<std::string>{"Can't create directory \"" + base() + "blocked/sub/\""});
}

TEST_P(AutoSetAddTest, SingleFileGivesADirectoryNamedAfterTheFile) {
    entry("/Work/plan.txt", "");
    run(base(), {Answer::Yes});
    // The derived path keeps the form of the source, so there is no separator at the end.
    EXPECT_EQ(field(0), base() + "Work/plan.txt");
    EXPECT_TRUE(testkit::exists(base() + "Work/plan.txt"));
}

TEST_P(AutoSetAddTest, KeepsDestListedAndMarksTheSetChanged) {
    testkit::makeDirs(base() + "A/");
    entry("/A/", "");
    s.BackupSet[0].destListed = true;
    run(base());
    EXPECT_TRUE(s.BackupSet[0].destListed);
    EXPECT_TRUE(s.Modified) << "closing the window asks to save the new path";
}

TEST_P(AutoSetBaseTest, OnlyAFilledPathMarksTheSetChanged) {
    testkit::makeDirs(base());
    // The only entry is filled already, so the command runs through without a change and must not
    // mark the set.
    entry("/a/", "/kept/");
    run(base());
    EXPECT_FALSE(s.Modified) << "nothing was filled";
    entry("/b/", "");
    run(base());
    EXPECT_TRUE(s.Modified);
}

// Runs with $HOME set to a folder of the test.
class HomeFolder {
  public:
    explicit HomeFolder(const std::string& home) {
        // The old value is copied before setenv, because the pointer from getenv may not stay
        // valid once the variable changes.
        if (const char* kept = std::getenv("HOME")) m_kept = kept;
        setenv("HOME", home.c_str(), 1);
    }
    // The environment belongs to the whole process, so it is put back for the tests that follow.
    ~HomeFolder() {
        if (m_kept)
            setenv("HOME", m_kept->c_str(), 1);
        else
            unsetenv("HOME");
    }

  private:
    // Empty when HOME was not set at all, which is restored by unsetting it and not by an empty
    // text.
    std::optional<std::string> m_kept;
};

TEST_P(AutoSetBaseTest, TildeIsTheHomeFolderAndARelativePathIsRefused) {
    const std::string home = t.dir / "home";
    testkit::makeDirs(home + "/bkp");
    // Has to live until both runs are over, since the tilde is resolved while the command runs.
    HomeFolder folder(home);
    entry("/a/", "");
    run("~/bkp");
    EXPECT_EQ(field(0), home + "/bkp/");

    entry("/b/", "");
    run("bkp");
    EXPECT_EQ(field(1), "") << "a relative path would depend on where the program started";
    EXPECT_EQ(port.messages(),
              std::vector<std::string>{
                  "\"bkp\" is not a full path: begin it with /, or with ~ for your home folder"});
    EXPECT_TRUE(port.confirmButtons().empty()) << "no folder is offered for creation";
}

// Test names may hold only letters, digits and underscores and must be unique within the suite,
// which the handlers' names satisfy.
std::string commandName(const ::testing::TestParamInfo<Command>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Family, AutoSetBaseTest, ::testing::ValuesIn(kBase), commandName);
INSTANTIATE_TEST_SUITE_P(Family, AutoSetAddTest, ::testing::ValuesIn(kAdd), commandName);

TEST(AutoSetOtherDest, NothingIsAskedWhileTheBoxIsUnchecked) {
    TestSession t;
    // The other destination is empty and could be filled, so it is the unchecked box alone that
    // stops the commands.
    t.addEntry("/a/", "/d/");
    Setallpathbase1Click(t.session);
    Setallpathadd1Click(t.session);
    EXPECT_TRUE(t.port.events().empty());
    EXPECT_EQ(t.session.BackupSet[0].adestination, "");
}

}  // namespace
}  // namespace dorvan
