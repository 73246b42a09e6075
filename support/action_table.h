#pragma once
// The action codes of a plan and everything said about each of them: the letter and colour
// the differences window draws, the legend's text, which way the file goes and so which
// section of the differences window lists it. Everything that reads or shows a code asks
// this table; adding a code is one row here (and its enumerator) plus its tests.
//
// It sits in support/ because the engine sets the codes in its plans while the commands and
// the windows above it read their letters and colours.

#include <array>
#include <cstdint>
#include <string_view>

#include "support/rgb.h"

namespace dorvan {

enum : uint8_t {
    acNew = 0,           // on the source only: copy to the destination
    acUpdated = 1,       // changed on the source: copy to the destination
    acAttrChanged = 2,   // same time and size, other attributes
    acOverwrite = 3,     // destination copy newer: overwrite it from the source
    acCopyToSource = 4,  // destination copy newer: copy it back over the source
    acNewToSource = 5,   // on the destination only: copy it to the source
    acDelete = 6,        // on the destination only: delete it there
    // Changed on both sides since they last agreed (or changed on one, deleted on the
    // other): both are left as they are, and the run names the two paths.
    acConflict = 7,
    // Marked by the user: leave it alone. The differences window marks a row by adding this
    // to its code, so every code from here on is a marked one.
    acDontTouch = 100,
};

// Which way a planned file goes. The differences window lists the four in this order, one
// section each (a conflict goes nowhere, but is listed so that the user sees it); a marked
// file goes nowhere.
enum class Direction : uint8_t { TowardDestination, TowardSource, Deletion, Conflict, None };
inline constexpr int kSectionCount = 4;

struct ActionInfo {
    uint8_t code;
    char letter;              // drawn beside the running number in the differences window
    Rgb colour;               // the letter's colour, as designed
    std::string_view legend;  // its line in the legend; empty: it shares an earlier code's line
    Direction direction;
    // The file at the copy's target, or the one deleted, is there before: it is overwritten
    // or deleted, and with Versions on its old copy is kept.
    bool replaces;
};

inline constexpr std::array<ActionInfo, 9> kActionTable{{
    {acNew, 'N', {255, 255, 0}, "- new file", Direction::TowardDestination, false},
    {acUpdated, 'U', {0, 0, 255}, "- updated file", Direction::TowardDestination, true},
    {acAttrChanged, 'U', {0, 0, 255}, "", Direction::TowardDestination, true},
    {acOverwrite,
     'O',
     {0, 0, 255},
     "- to overwrite newer file on destination",
     Direction::TowardDestination,
     true},
    {acCopyToSource,
     'C',
     {0, 128, 0},
     "- to copy new or newer file to source",
     Direction::TowardSource,
     true},
    {acNewToSource, 'C', {0, 128, 0}, "", Direction::TowardSource, false},
    {acDelete, 'D', {0, 0, 0}, "- to delete file", Direction::Deletion, true},
    {acConflict,
     '!',
     {192, 0, 192},
     "- conflict: changed on both sides, both left alone",
     Direction::Conflict,
     false},
    {acDontTouch, 'X', {255, 0, 0}, "- don't touch this file", Direction::None, false},
}};

// The row of a code; every code from acDontTouch on gives the acDontTouch row. Nothing for
// a code the table does not know.
constexpr const ActionInfo* actionInfo(int code) {
    if (code >= acDontTouch) code = acDontTouch;
    for (const ActionInfo& row : kActionTable)
        if (row.code == code) return &row;
    return nullptr;
}

// Where a code's file goes; None for a marked or unknown code.
constexpr Direction directionOf(int code) {
    const ActionInfo* row = actionInfo(code);
    return row ? row->direction : Direction::None;
}

// True for the codes whose copy goes from the destination to the source.
constexpr bool copiesTowardSource(int code) {
    return directionOf(code) == Direction::TowardSource;
}

// True for a code whose file replaces one that is there (or deletes it); not for a marked
// code, whose file is left alone.
constexpr bool replacesFile(int code) {
    const ActionInfo* row = code < acDontTouch ? actionInfo(code) : nullptr;
    return row && row->replaces;
}

// True for a code the user has marked "don't touch".
constexpr bool isMarked(int code) {
    return code >= acDontTouch;
}

// The code a row toggles to: marked when it was not, its own code again when it was.
constexpr int toggledMark(int code) {
    return isMarked(code) ? code - acDontTouch : code + acDontTouch;
}

// The letter and colour that column 0 of the differences window shows for a code; letter 0
// for none.
struct ActionMark {
    char letter = 0;
    Rgb colour;
};
constexpr ActionMark actionMark(int code) {
    const ActionInfo* row = actionInfo(code);
    return row ? ActionMark{row->letter, row->colour} : ActionMark{};
}

}  // namespace dorvan
