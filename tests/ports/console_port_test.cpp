#include "ports/console_port.h"

#include <gtest/gtest.h>

#include <sstream>

#include "ports/archiver_dialog.h"
#include "ports/differences_table.h"
#include "ports/options_dialog.h"
#include "support/settings.h"

namespace dorvan {
namespace {

const Question kNewer{"file on Destination is newer than on Source",
                      "file \"a.txt\". What do you wish?",
                      {"Don't touch", "Overwrite", "Copy to source"}};

TEST(ConsolePort, WithoutATerminalEveryQuestionCountsAsClosed) {
    // Valid answers are waiting here, so a port that wrongly read them would return something
    // other than the closed result, and the first line would be gone afterwards.
    std::istringstream in("y\n1\n");
    std::ostringstream err;
    ConsolePort port(in, err, false, false);
    EXPECT_EQ(port.confirm("Rescan?", Buttons::YesNoCancel), Answer::Cancel);
    EXPECT_EQ(port.confirm("Disk full", Buttons::AbortRetryIgnore), Answer::Cancel);
    // The result 2 means closed without a choice, for this question as for the differences list
    // below.
    EXPECT_EQ(port.askQuestion(kNewer), 2);
    DifferencesTable table;
    EXPECT_EQ(port.showDifferences(table, "Entry 1"), 2);
    // Nothing was read: the answers were never asked for.
    std::string rest;
    std::getline(in, rest);
    EXPECT_EQ(rest, "y");
    // The questions still show on the error stream, so a log of the run tells them.
    EXPECT_NE(err.str().find("Rescan?"), std::string::npos);
    EXPECT_NE(err.str().find("a.txt"), std::string::npos);
}

TEST(ConsolePort, OnATerminalAnswersAreTyped) {
    // Answers are trimmed, matched without regard to case, and accepted as a letter or the whole
    // word. Anything that does not fit the box is asked again: "y" is no answer to
    // Abort/Retry/Ignore, and "c" none to Yes/No, so the next line decides. End of input gives
    // Cancel even where the box has no such button.
    const struct {
        const char* typed;
        Buttons buttons;
        Answer answer;
    } cases[] = {
        {"y\n", Buttons::YesNoCancel, Answer::Yes},
        {"  NO \n", Buttons::YesNoCancel, Answer::No},
        {"maybe\n\nc\n", Buttons::YesNoCancel, Answer::Cancel},
        {"r\n", Buttons::AbortRetryIgnore, Answer::Retry},
        {"y\nignore\n", Buttons::AbortRetryIgnore, Answer::Ignore},
        {"all\n", Buttons::YesNoCancelAll, Answer::All},
        {"c\nn\n", Buttons::YesNo, Answer::No},
        {"", Buttons::YesNo, Answer::Cancel},  // end of input closes the box
    };
    for (const auto& c : cases) {
        std::istringstream in(c.typed);
        std::ostringstream err;
        ConsolePort port(in, err, true, false);
        EXPECT_EQ(port.confirm("Go?", c.buttons), c.answer) << c.typed;
    }
}

TEST(ConsolePort, TheThreeButtonQuestionGivesThreeToFive) {
    // A button's result is its number plus 2, so typing 1 gives 3 and 3 gives 5. An unknown "x"
    // asks again, and end of input gives the closed result 2.
    const struct {
        const char* typed;
        int result;
    } cases[] = {{"1\n", 3}, {"2\n", 4}, {"x\n3\n", 5}, {"", 2}};
    for (const auto& c : cases) {
        std::istringstream in(c.typed);
        std::ostringstream err;
        ConsolePort port(in, err, true, false);
        EXPECT_EQ(port.askQuestion(kNewer), c.result) << c.typed;
        EXPECT_NE(err.str().find("Copy to source"), std::string::npos);
    }
}

TEST(ConsolePort, MessagesBreakLinesAtCarriageReturns) {
    std::istringstream in;
    std::ostringstream err;
    ConsolePort port(in, err, false, false);
    // The pair \r\r yields one break and no empty line, and \r\n counts as a single break too. The
    // prefix is repeated on each line.
    port.showMessage("Usage: DORVAN.EXE <command> <filename.dvk>\r\rwhere:\r\n<command>");
    EXPECT_EQ(
        err.str(),
        "dorvan: Usage: DORVAN.EXE <command> <filename.dvk>\ndorvan: where:\ndorvan: <command>\n");
}

TEST(ConsolePort, ProgressIsAStatusLineOnlyOnATerminal) {
    for (bool terminal : {false, true}) {
        std::istringstream in;
        std::ostringstream err;
        // The last flag tells whether the error stream is a terminal and the one before it whether
        // answers can be typed; progress depends on the last alone.
        ConsolePort port(in, err, false, terminal);
        auto progress = port.openProgress("Copy...", "Copying...");
        progress->setText("50% - a.txt");
        progress->setProgress(2, 2);
        progress->setBytes(3 * 1024 * 1024, 3 * 1024 * 1024);
        // Closing the progress first takes its status line off the screen, so the message that
        // follows starts on a clean line.
        progress.reset();
        port.showMessage("done");
        if (!terminal) {
            EXPECT_EQ(err.str(), "dorvan: done\n");
            continue;
        }
        // Drawn in place at the start of its line, and erased before the next line.
        EXPECT_EQ(err.str().rfind("\r\033[KCopy...", 0), 0u) << err.str();
        EXPECT_NE(err.str().find("\r\033[KCopy... 2/2 files, 3.0 MiB/3.0 MiB"), std::string::npos)
            << err.str();
        // The last 17 characters are the 4 of the erase sequence and the 13 of "dorvan: done" with
        // its newline.
        EXPECT_EQ(err.str().substr(err.str().size() - 17), "\r\033[Kdorvan: done\n") << err.str();
    }
}

TEST(ConsolePort, OnATerminalQuestionsGoWhereTheyAreAnswered) {
    std::istringstream in("y\n");
    std::ostringstream terminal;
    std::ostringstream err;
    // With a separate terminal stream, questions stay out of a redirected error stream, while
    // messages still go there.
    ConsolePort port(in, terminal, err, true, false);
    EXPECT_EQ(port.confirm("Rescan?", Buttons::YesNoCancel), Answer::Yes);
    EXPECT_EQ(terminal.str(), "Rescan?\n[Y]es / [N]o / [C]ancel? ");
    EXPECT_EQ(err.str(), "");
    port.showMessage("a message");
    EXPECT_EQ(err.str(), "dorvan: a message\n");
}

TEST(ConsolePort, AMessageRepeatedRightAwayIsWrittenOnce) {
    std::istringstream in;
    std::ostringstream err;
    ConsolePort port(in, err, false, false);
    port.showMessage("Error in set.dvk line 3");
    // Writing through lines() directly is compared with the last message as well, so the repeat is
    // dropped whichever way it comes. The fourth message is written again because "other" came
    // between.
    port.lines().line("Error in set.dvk line 3");
    port.showMessage("other");
    port.showMessage("Error in set.dvk line 3");
    EXPECT_EQ(err.str(),
              "dorvan: Error in set.dvk line 3\ndorvan: other\ndorvan: Error in set.dvk line 3\n");
}

TEST(ConsolePort, DialogsAreCancelledAndStateIsKept) {
    // Input is ready and the port has a terminal, so the cancelled results below are not caused by
    // a lack of answers.
    std::istringstream in("anything\n");
    std::ostringstream err;
    ConsolePort port(in, err, true, false);
    EXPECT_FALSE(port.openFileDialog({}));
    EXPECT_FALSE(port.saveFileDialog({}));
    EXPECT_FALSE(port.chooseDirectory("/"));
    EXPECT_FALSE(port.enterPath("Enter path", "Source"));
    // A cancelled input box hands back the value it was given, so the caller's text survives.
    EXPECT_EQ(port.inputBox("Caption", "Prompt", "value", 10), "value");
    SettingsFile settings("/nonexistent/dorvan.ini");
    ArchiverDialog archiver(settings);
    EXPECT_NE(port.showArchiverDialog(archiver), 1);
    OptionsDialog options;
    EXPECT_NE(port.showOptions(options), 1);

    EXPECT_EQ(port.busyText(), "Ready");
    port.showBusy(true);
    EXPECT_EQ(port.busyText(), "Wait...");
    EXPECT_EQ(port.selectedRow(kDestList), -1);
    // Selection is kept per list, with -1 for none, so setting one list must leave the other at
    // -1.
    port.setSelectedRow(kDestList, 3);
    EXPECT_EQ(port.selectedRow(kDestList), 3);
    EXPECT_EQ(port.selectedRow(kSourceList), -1);
    EXPECT_FALSE(port.otherDestChecked());
    port.setOtherDestChecked(true);
    EXPECT_TRUE(port.otherDestChecked());
    port.setTitle("noname1.dvk - Dorvane (DORVAN)");
    EXPECT_EQ(port.title(), "noname1.dvk - Dorvane (DORVAN)");
}

}  // namespace
}  // namespace dorvan
