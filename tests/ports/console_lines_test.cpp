/*
 * Checks the exact bytes written for a status line that is redrawn in place, and for the error
 * lines that must first erase it.
 */
#include "ports/console_lines.h"

#include <gtest/gtest.h>

#include <sstream>

namespace dorvan {
namespace {

TEST(ConsoleLines, TheStatusLineNeverWrapsAndGoesBeforeALine) {
    std::ostringstream out;
    {
        // Width 12 leaves 11 columns for text, counted in characters: "Copy ", with the tab as a
        // space, and six two-byte letters. The inner scope ends first because the destructor
        // erases the last status.
        ConsoleLines lines(out, true, 12);
        lines.status("Searching in /a/very/long/path");
        lines.status("Copy\t\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4");
        lines.line("an error");
        lines.status("left showing");
    }
    EXPECT_EQ(out.str(),
              "\r\033[KSearching i"
              "\r\033[KCopy \xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4"
              "\r\033[Kdorvan: an error\n"
              "\r\033[Kleft showin"
              "\r\033[K");
}

TEST(ConsoleLines, WithoutATerminalThereIsNoStatusLine) {
    std::ostringstream out;
    ConsoleLines lines(out, false);
    lines.status("Copy...");
    lines.line("an error");
    EXPECT_EQ(out.str(), "dorvan: an error\n");
}

}  // namespace
}  // namespace dorvan
