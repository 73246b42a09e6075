/*
 * Checks single-byte conversion between Windows-1252 and code page 850 with known byte pairs, a
 * full range of bytes, a path and the way back. The rule behind most of it is that the output has
 * as many bytes as the input, so offsets into a path stay valid. ansiToOem is checked apart, as it
 * hands its input back unchanged here.
 */
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <string>

namespace dorvan::platform {
namespace {

std::string allBytes() {
    std::string s;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // not end. Zero is left out, which gives 255 bytes.
    for (int b = 1; b < 256; ++b) s.push_back(static_cast<char>(b));
    return s;
}

struct ByteCase {
    const char* what;
    unsigned char ansi;
    unsigned char oem;
};

class ToOem850 : public ::testing::TestWithParam<ByteCase> {};

TEST_P(ToOem850, MapsTheCharacter) {
    const ByteCase& c = GetParam();
    const std::string in(1, static_cast<char>(c.ansi));
    const std::string out = convertSingleByte(in, "windows-1252", "ibm-850");
    ASSERT_EQ(out.size(), 1u) << c.what;
    EXPECT_EQ(static_cast<unsigned char>(out[0]), c.oem) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Characters, ToOem850,
    ::testing::Values(ByteCase{"a umlaut", 0xE4, 0x84}, ByteCase{"A umlaut", 0xC4, 0x8E},
                      ByteCase{"o umlaut", 0xF6, 0x94}, ByteCase{"u umlaut", 0xFC, 0x81},
                      ByteCase{"sharp s", 0xDF, 0xE1}, ByteCase{"e acute", 0xE9, 0x82},
                      ByteCase{"pound", 0xA3, 0x9C}, ByteCase{"letter", 'x', 'x'},
                      ByteCase{"backslash", '\\', '\\'}));

TEST(Codepage, KeepsTheLengthForEveryByte) {
    const std::string in = allBytes();
    const std::string out = convertSingleByte(in, "windows-1252", "ibm-850");
    ASSERT_EQ(out.size(), in.size());
    // Printable ASCII passes unchanged (the byte b sits at b - 1).
    for (size_t b = 0x20; b < 0x7f; ++b) EXPECT_EQ(out[b - 1], in[b - 1]) << b;
}

TEST(Codepage, APathKeepsItsShape) {
    // The literal is broken after \xFC because a hex escape takes in the hex digits that follow
    // it, and the b of the next word is one.
    const std::string path =
        "C:\\Daten\\\xC4rger \xFC"
        "ber \x80.txt";  // Ärger über €
    const std::string out = convertSingleByte(path, "windows-1252", "ibm-850");
    ASSERT_EQ(out.size(), path.size());
    EXPECT_EQ(out.substr(0, 9), "C:\\Daten\\");
    // The prefix fills bytes 0 to 8, so the capital umlaut is at 9. Five more bytes follow, which
    // puts the small one at 15, and after another four the euro sign is at 20.
    EXPECT_EQ(static_cast<unsigned char>(out[9]), 0x8E);
    EXPECT_EQ(static_cast<unsigned char>(out[15]), 0x81);
    // The euro sign has no place in code page 850: the substitution byte stands for it.
    EXPECT_NE(static_cast<unsigned char>(out[20]), 0x80);
    EXPECT_EQ(out.substr(21), ".txt");
}

TEST(Codepage, ConvertsBack) {
    const std::string oem = "\x84\x94\x81\xE1";
    EXPECT_EQ(convertSingleByte(oem, "ibm-850", "windows-1252"), "\xE4\xF6\xFC\xDF");
}

TEST(Codepage, UnknownCodePagesLeaveTheTextAsItIs) {
    const std::string text = "abc\xE4";
    // An unknown page on either side gives the input back, with bytes above 0x7F untouched, and
    // not an empty or half converted text.
    EXPECT_EQ(convertSingleByte(text, "no-such-page", "ibm-850"), text);
    EXPECT_EQ(convertSingleByte(text, "windows-1252", "no-such-page"), text);
    EXPECT_EQ(convertSingleByte("", "windows-1252", "ibm-850"), "");
}

TEST(Codepage, AMultiByteSourceStillKeepsOneByteForEachByte) {
    // Outside the contract, yet the length rule holds: each byte is converted on its own.
    const std::string in = "a\xC3\xA4z";
    // Read as UTF-8 these 4 bytes are 3 characters, so converting the text as a whole would give 3
    // bytes.
    EXPECT_EQ(convertSingleByte(in, "UTF-8", "ibm-850").size(), in.size());
}

TEST(AnsiToOem, ChangesNothingOnThisPlatform) {
    const std::string in = allBytes();
    EXPECT_EQ(ansiToOem(in), in);
    EXPECT_EQ(ansiToOem("C:\\data\\sub\\a.txt"), "C:\\data\\sub\\a.txt");
    EXPECT_EQ(ansiToOem(""), "");
}

}  // namespace
}  // namespace dorvan::platform
