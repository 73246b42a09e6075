/*
 * Checks how the archiver dialog fills its fields from numbered [ARC<n>] sections of a settings
 * file. onch(n) loads section n, and its multi value passes through the rule that applyMulti tests
 * alone: it picks a volume choice or disables the group. Fields persist between calls, so several
 * tests set them first to see what is replaced and what is kept.
 */
#include "ports/archiver_dialog.h"

#include <gtest/gtest.h>

#include "support/settings.h"
#include "testkit/temp_tree.h"

namespace dorvan {
namespace {

class ArchiverDialogTest : public ::testing::Test {
  protected:
    // The members are built before this runs, so the tests rely on the settings being read at
    // lookup and not when SettingsFile is constructed.
    void SetUp() override {
        testkit::writeFile(dir / "dorvan.ini",
                           "[ARC0]\r\nName=rar\r\ndefName=first\r\nopt=-r\r\nmulti=1\r\n"
                           "volume=1440\r\n"
                           "[ARC1]\r\nName=zip\r\ndefName=second\r\nopt=-9\r\nmulti=-1\r\n"
                           "volume=700\r\n"
                           "[ARC2]\r\nName=bytes\r\nmulti=2\r\n");
    }
    testkit::TempDir dir;
    SettingsFile settings{dir / "dorvan.ini"};
    ArchiverDialog dialog{settings};
};

TEST_F(ArchiverDialogTest, ChangeReloadsTheFieldsFromTheChosenSectionAndKeepsThePath) {
    dialog.path = "/backup/";

    dialog.onch(0);

    EXPECT_EQ(dialog.chosen, 0);
    EXPECT_EQ(dialog.name, "first");
    EXPECT_EQ(dialog.options, "-r");
    EXPECT_EQ(dialog.volumeChoice, 1);
    EXPECT_TRUE(dialog.volumeEnabled);
    EXPECT_EQ(dialog.volumeSize, "1440");
    EXPECT_EQ(dialog.path, "/backup/");
}

TEST_F(ArchiverDialogTest, AMissingSectionGivesTheDefaults) {
    dialog.name = "typed";
    dialog.options = "typed";
    dialog.volumeSize = "typed";
    dialog.volumeChoice = 3;
    dialog.volumeEnabled = false;

    // The file ends at ARC2, so every key is missing here; a missing multi acts as 0, which
    // selects the first choice and enables the group.
    dialog.onch(7);

    EXPECT_EQ(dialog.name, "arcbkup1");
    EXPECT_EQ(dialog.options, "");
    EXPECT_EQ(dialog.volumeChoice, 0);
    EXPECT_TRUE(dialog.volumeEnabled);
    EXPECT_EQ(dialog.volumeSize, "");
}

TEST_F(ArchiverDialogTest, NegativeMultiDisablesTheGroupAndKeepsItsSelection) {
    dialog.onch(2);  // "bytes"
    ASSERT_EQ(dialog.volumeChoice, 2);

    dialog.onch(1);

    EXPECT_FALSE(dialog.volumeEnabled);
    EXPECT_EQ(dialog.volumeChoice, 2);
    EXPECT_EQ(dialog.name, "second");
    EXPECT_EQ(dialog.volumeSize, "700");

    dialog.onch(0);  // enabled again with its own choice
    EXPECT_TRUE(dialog.volumeEnabled);
    EXPECT_EQ(dialog.volumeChoice, 1);
}

TEST_F(ArchiverDialogTest, MultiSelectsItsItemOrTheLast) {
    // Values from 0 up are capped at 3, so 99 gives 3. A negative value leaves choiceBefore
    // standing: -5 after 3 stays 3, disabled.
    struct Case {
        int multi;
        int choiceBefore;
        int choice;
        bool enabled;
    } cases[] = {
        {0, -1, 0, true}, {1, -1, 1, true}, {2, 0, 2, true},     {3, 0, 3, true},
        {4, 0, 3, true},  {99, 1, 3, true}, {-1, -1, -1, false}, {-5, 3, 3, false},
    };
    for (const auto& c : cases) {
        dialog.volumeChoice = c.choiceBefore;
        dialog.volumeEnabled = true;
        dialog.applyMulti(c.multi);
        EXPECT_EQ(dialog.volumeChoice, c.choice) << c.multi;
        EXPECT_EQ(dialog.volumeEnabled, c.enabled) << c.multi;
    }
}

}  // namespace
}  // namespace dorvan
