/*
 * Checks how single values are parsed from and written to a settings file, below the level of the
 * settings table. parseProfileInteger turns text into a number or nothing; readInteger and
 * readBool return the caller's default where there is no valid number. In the other direction
 * profileText makes the text that writeString stores. The file tests each use a TempDir of their
 * own, so no values carry over between them.
 */
#include "support/settings.h"

#include <gtest/gtest.h>

#include <optional>

#include "testkit/temp_tree.h"

namespace dorvan {
namespace {

using testkit::readFile;
using testkit::TempDir;
using testkit::writeFile;

// An empty value means that the text must be refused as a whole, with no number taken from its
// valid beginning: "12a" does not give 12.
struct IntegerCase {
    const char* text;
    std::optional<int32_t> value;
};

TEST(ParseProfileInteger, ReadsDecimalAndBothHexadecimalForms) {
    // Decimal numbers must fit a signed 32-bit integer, so 2147483648 is refused. Hexadecimal
    // digits may fill all 32 bits and are read as a bit pattern: $FFFFFFFF gives -1, and
    // 0x100000000, which needs a 33rd bit, is refused. A sign may stand before the $, so -$10 is
    // -16, but a sign or prefix without digits is no number.
    const IntegerCase cases[] = {
        {"0", 0},
        {"10", 10},
        {"-5", -5},
        {"+7", 7},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"$1F", 31},
        {"$ff", 255},
        {"0x1", 1},
        {"0X10", 16},
        {"$FFFFFFFF", -1},
        {"0x100000000", std::nullopt},
        {"-$10", -16},
        {"yes", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"12a", std::nullopt},
        {"1 2", std::nullopt},
        {"$G", std::nullopt},
        {"1.5", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseProfileInteger(c.text), c.value) << c.text;
}

// Holds the result for each of the two defaults. Equal results mean that the text decided; false
// and true mean that the default did.
struct BoolCase {
    const char* value;  // nullptr: the key is missing
    bool whenDefaultFalse;
    bool whenDefaultTrue;
};

// Any number but 0 is true, -1 and 2 included. Words are no numbers, so even "true" gives the
// default, just as an empty value or a missing key does.
TEST(SettingsFile, BooleansAreIntegersAndBadValuesGiveTheDefault) {
    const BoolCase cases[] = {
        {"1", true, true},    {"0", false, false},    {"2", true, true},    {"0x1", true, true},
        {"$0", false, false}, {"-1", true, true},     {"yes", false, true}, {"true", false, true},
        {"", false, true},    {nullptr, false, true},
    };
    for (const auto& c : cases) {
        TempDir dir;
        writeFile(dir / "s.ini", c.value ? std::string("[COMMON]\r\nFlag=") + c.value + "\r\n"
                                         : std::string("[COMMON]\r\n"));
        SettingsFile file(dir / "s.ini");
        const char* shown = c.value ? c.value : "(missing)";
        EXPECT_EQ(file.readBool(kCommon, "Flag", false), c.whenDefaultFalse) << shown;
        // The second read asks for "flag" where the file has "Flag", so it also checks that keys
        // match regardless of case.
        EXPECT_EQ(file.readBool(kCommon, "flag", true), c.whenDefaultTrue) << shown;
    }
}

TEST(SettingsFile, IntegersFallBackToTheDefault) {
    TempDir dir;
    // Blanks around the key and the value are ignored, so " $A " reads as 10. That differs from
    // the default 3 passed below, which shows that the value came from the file.
    writeFile(dir / "s.ini", "[COMMON]\r\nLogLevel = $A \r\nNewerFile=two\r\nExistFile=\r\n");
    SettingsFile file(dir / "s.ini");
    EXPECT_EQ(file.readInteger(kCommon, "LogLevel", 3), 10);
    EXPECT_EQ(file.readInteger(kCommon, "NewerFile", 2), 2);
    EXPECT_EQ(file.readInteger(kCommon, "ExistFile", 1), 1);
    EXPECT_EQ(file.readInteger(kCommon, "Missing", -4), -4);
}

// The first write creates both the file and the section, and later keys follow in the order of the
// calls. The blank that starts the log path is written unchanged.
TEST(SettingsFile, WritesDecimalAndZeroOrOne) {
    TempDir dir;
    SettingsFile file(dir / "s.ini");
    ASSERT_EQ(file.writeString(kCommon, "LogLevel", profileText(-12)), 0);
    ASSERT_EQ(file.writeString(kCommon, "CheckAttr", profileText(true)), 0);
    ASSERT_EQ(file.writeString(kCommon, "CheckFree", profileText(false)), 0);
    ASSERT_EQ(file.writeString(kCommon, "log", " /var/log/d.log"), 0);
    EXPECT_EQ(readFile(dir / "s.ini"),
              "[COMMON]\r\nLogLevel=-12\r\nCheckAttr=1\r\nCheckFree=0\r\nlog= /var/log/d.log\r\n");
    // Reads through the object that did the writing, so it must see its own changes.
    EXPECT_EQ(file.readInteger(kCommon, "LogLevel", 0), -12);
    EXPECT_EQ(file.path(), dir / "s.ini");
}

}  // namespace
}  // namespace dorvan
