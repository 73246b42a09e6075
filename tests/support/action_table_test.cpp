/*
 * Checks what an action code means to the rest of the program: its letter and colour, its
 * direction, whether it replaces a file, and its marked state. Two tests feed literal code tables,
 * including codes without an action, to the query functions; the last walks kActionTable itself.
 */
#include "support/action_table.h"

#include <gtest/gtest.h>

#include "ports/differences_table.h"

namespace dorvan {
namespace {

TEST(ActionMark, LettersAndColours) {
    // Letter 0 stands for no mark, as for 8, 10 and 99. Codes 100 and 104 both give a red X, so a
    // marked code does not show the action beneath it.
    struct Case {
        int code;
        char letter;
        int red, green, blue;
    } cases[] = {
        {0, 'N', 255, 255, 0}, {1, 'U', 0, 0, 255},   {2, 'U', 0, 0, 255}, {3, 'O', 0, 0, 255},
        {4, 'C', 0, 128, 0},   {5, 'C', 0, 128, 0},   {6, 'D', 0, 0, 0},   {100, 'X', 255, 0, 0},
        {104, 'X', 255, 0, 0}, {7, '!', 192, 0, 192}, {8, 0, 0, 0, 0},     {99, 0, 0, 0, 0},
        {10, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const ActionMark m = actionMark(c.code);
        EXPECT_EQ(m.letter, c.letter) << c.code;
        // Without a letter the colour is left unchecked.
        if (c.letter == 0) continue;
        EXPECT_EQ(m.colour.r, c.red) << c.code;
        EXPECT_EQ(m.colour.g, c.green) << c.code;
        EXPECT_EQ(m.colour.b, c.blue) << c.code;
    }
}

TEST(ActionTable, EachCodeGoesOneWayAndMarksToggleBack) {
    const struct {
        int code;
        Direction direction;
        bool towardSource;
        bool marked;
        bool replaces;  // a file is there before, overwritten or deleted
    } cases[] = {
        {acNew, Direction::TowardDestination, false, false, false},
        {acUpdated, Direction::TowardDestination, false, false, true},
        {acAttrChanged, Direction::TowardDestination, false, false, true},
        {acOverwrite, Direction::TowardDestination, false, false, true},
        {acCopyToSource, Direction::TowardSource, true, false, true},
        {acNewToSource, Direction::TowardSource, true, false, false},
        {acDelete, Direction::Deletion, false, false, true},
        {acDontTouch, Direction::None, false, true, false},
        {acDontTouch + acUpdated, Direction::None, false, true, false},
        {acDontTouch + acNewToSource, Direction::None, false, true, false},
        {acConflict, Direction::Conflict, false, false, false},
        {acDontTouch + acConflict, Direction::None, false, true, false},
        {8, Direction::None, false, false, false},
        {DifferencesTable::kNoCode, Direction::None, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(replacesFile(c.code), c.replaces) << c.code;
        EXPECT_EQ(directionOf(c.code), c.direction) << c.code;
        EXPECT_EQ(copiesTowardSource(c.code), c.towardSource) << c.code;
        EXPECT_EQ(isMarked(c.code), c.marked) << c.code;
        // Toggling twice must restore even codes that have no action, such as 8 and kNoCode.
        EXPECT_EQ(toggledMark(toggledMark(c.code)), c.code) << c.code;
    }
    // The round trip above would also pass if toggledMark returned its argument unchanged; this
    // fixed result rules that out.
    EXPECT_EQ(toggledMark(acCopyToSource), 104);
}

TEST(ActionTable, EveryCodeOnceAndEveryPlannedDirectionListed) {
    for (size_t i = 0; i < kActionTable.size(); ++i) {
        for (size_t j = i + 1; j < kActionTable.size(); ++j)
            EXPECT_NE(kActionTable[i].code, kActionTable[j].code);
        EXPECT_NE(kActionTable[i].letter, 0);
    }
    // Direction::None is left out, since it plans nothing.
    for (Direction d : {Direction::TowardDestination, Direction::TowardSource, Direction::Deletion,
                        Direction::Conflict}) {
        bool legended = false;
        // One row with a legend is enough for a direction, so other rows may leave theirs empty.
        for (const ActionInfo& row : kActionTable)
            legended = legended || (row.direction == d && !row.legend.empty());
        EXPECT_TRUE(legended) << static_cast<int>(d);
    }
}

}  // namespace
}  // namespace dorvan
