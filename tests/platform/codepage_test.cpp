/*
 * Checks that ansiToOem returns high bytes, backslashes and empty input unchanged.
 */
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <string>

namespace dorvan::platform {
namespace {

std::string allBytes() {
    std::string s;
    // The counter is an int because an unsigned char could never reach 256.
    for (int b = 1; b < 256; ++b) s.push_back(static_cast<char>(b));
    return s;
}

TEST(AnsiToOem, ChangesNothingOnThisPlatform) {
    const std::string in = allBytes();
    EXPECT_EQ(ansiToOem(in), in);
    EXPECT_EQ(ansiToOem("C:\\data\\sub\\a.txt"), "C:\\data\\sub\\a.txt");
    EXPECT_EQ(ansiToOem(""), "");
}

}  // namespace
}  // namespace dorvan::platform
