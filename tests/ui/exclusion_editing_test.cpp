/*
 * Checks editing the exclude rules of the selected entry. The rules are stored as one string
 * parted by ";", go to the port as lines and are joined again from the lines that come back. Where
 * a dialog is expected, its reply is scripted before Exclude1Click runs.
 */
#include "ui/exclusion_editing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/test_session.h"

namespace dorvan {
namespace {

using testkit::TestSession;

class ExcludeEditing : public ::testing::Test {
  protected:
    TestSession t;
    Session& s = t.session;
    ScriptedPort& port = t.port;

    void SetUp() override {
        t.addEntry("/a/", "/b/");
        t.addEntry("/c/", "/d/");
        // Filling the set directly leaves Modified false, which the cancel test relies on.
        s.BackupSet[1].exclude = "*.tmp;cache/";
        port.setSelectedRow(kSourceList, 1);
    }
};

TEST_F(ExcludeEditing, ShowsTheRulesOneALineAndTakesTheEditedLines) {
    // CRLF, LF and a lone CR each end a line. Blanks around a rule are cut and empty lines
    // dropped, so " *.tmp \r\n\r\n" adds just "*.tmp".
    port.answerEditLines(std::string(" *.tmp \r\n\r\ncache/\n/build/\r**/logs/**\n"));

    Exclude1Click(s);

    EXPECT_EQ(port.events(), (std::vector<std::string>{"edit lines: Exclude | *.tmp\ncache/"}));
    EXPECT_EQ(s.BackupSet[1].exclude, "*.tmp;cache/;/build/;**/logs/**");
    EXPECT_EQ(s.BackupSet[0].exclude, "");
    EXPECT_TRUE(s.Modified);
}

TEST_F(ExcludeEditing, CancelOrTheSameRulesLeaveTheSetUnchanged) {
    port.answerEditLines(std::nullopt);
    Exclude1Click(s);
    // The empty line vanishes on joining, so the result equals the stored string and must not
    // count as a change.
    port.answerEditLines(std::string("*.tmp\ncache/\n\n"));
    Exclude1Click(s);
    EXPECT_EQ(s.BackupSet[1].exclude, "*.tmp;cache/");
    EXPECT_FALSE(s.Modified);
}

TEST_F(ExcludeEditing, RulesASetFileCannotCarryAreRefusedByName) {
    port.answerEditLines(std::string("a|b\n*.o"));
    Exclude1Click(s);
    EXPECT_EQ(port.messages(),
              (std::vector<std::string>{"The rule \"a|b\" holds a \"|\", which a set file cannot "
                                        "store; it is left out"}));
    EXPECT_EQ(s.BackupSet[1].exclude, "*.o");
}

TEST_F(ExcludeEditing, NothingWithoutASelectedEntryOrWhileACommandRuns) {
    port.setSelectedRow(kSourceList, -1);
    Exclude1Click(s);
    port.setSelectedRow(kSourceList, 1);
    s.setBusy(true);
    Exclude1Click(s);
    EXPECT_TRUE(port.events().empty());
}

}  // namespace
}  // namespace dorvan
