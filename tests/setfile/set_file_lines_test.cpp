#include "setfile/set_file_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/temp_tree.h"

namespace dorvan {
namespace {

std::vector<std::string> linesOf(const std::string& content, int* error = nullptr) {
    testkit::TempDir dir;
    testkit::writeFile(dir / "f", content);
    std::FILE* file = std::fopen((dir / "f").c_str(), "rb");
    EXPECT_NE(file, nullptr);
    std::vector<std::string> out;
    SetFileLines lines(file);
    std::string_view line;
    while (lines.next(line)) out.emplace_back(line);
    if (error) *error = lines.error();
    std::fclose(file);
    return out;
}

TEST(SetFileLines, LineEnds) {
    using V = std::vector<std::string>;
    EXPECT_EQ(linesOf("a\r\nb\rc\nd"), (V{"a", "b", "c", "d"}));
    EXPECT_EQ(linesOf("a\r\n\r\nb\r\n"), (V{"a", "", "b"}));
    // LF CR is two ends, unlike CR LF, so an empty line lies between them.
    EXPECT_EQ(linesOf("a\n\rb"), (V{"a", "", "b"}));
    EXPECT_EQ(linesOf(""), V{});
    EXPECT_EQ(linesOf("\r\n"), V{""});
    // Byte 26 ends the input. The literal is split because "\x1ab" would be taken as one longer
    // hex escape.
    EXPECT_EQ(linesOf("a\x1a"
                      "b\r\nc"),
              V{"a"});
    EXPECT_EQ(linesOf("a\r\n\x1a"
                      "b"),
              V{"a"});
    EXPECT_EQ(linesOf(std::string("a\0b\r\n", 5)), V{std::string("a\0b", 3)});
}

// The reader works in blocks of 256 KiB: a CR LF pair split between two blocks is one end.
TEST(SetFileLines, LineEndsAtTheEdgeOfABlock) {
    constexpr size_t kBlock = 256 * 1024;
    // With CR LF and length kBlock - 1, the CR is the last byte of one block and the LF the first
    // of the next.
    for (size_t length = kBlock - 3; length <= kBlock + 1; ++length) {
        for (const char* end : {"\r\n", "\r", "\n"}) {
            const std::string first(length, 'a');
            const std::vector<std::string> lines = linesOf(first + end + "b" + end + "c");
            EXPECT_EQ(lines, (std::vector<std::string>{first, "b", "c"}))
                << "length " << length << " end " << (end[0] == '\r' ? "CR" : "LF");
        }
    }
}

// Lines are searched for their ends several bytes at a time: an end is found at every
// position, behind bytes below 32 that end no line and behind bytes above 127.
TEST(SetFileLines, LineEndsAmongOtherBytes) {
    for (const std::string& filler :
         std::vector<std::string>{"a", "\t", std::string(1, '\0'), "\x1f", "\x80", "\xff"}) {
        for (size_t length = 0; length <= 20; ++length) {
            std::string first;
            for (size_t k = 0; k < length; ++k) first += k % 3 == 1 ? filler : "x";
            for (const char* end : {"\r\n", "\r", "\n"}) {
                const std::vector<std::string> lines = linesOf(first + end + first + end + "b");
                EXPECT_EQ(lines, (std::vector<std::string>{first, first, "b"}))
                    << "length " << length << " filler " << int(filler[0]);
            }
        }
    }
}

// A line longer than a few blocks, and the lines around it, come whole.
TEST(SetFileLines, ALineOfManyBlocksComesWhole) {
    const std::string longLine(3 * 256 * 1024 + 7, 'x');
    EXPECT_EQ(linesOf("a\r\n" + longLine + "\r\nb\r\n" + longLine),
              (std::vector<std::string>{"a", longLine, "b", longLine}));
}

TEST(SetFileLines, ReadErrorIsGiven) {
    testkit::TempDir dir;
    // On Linux a directory opens for reading, and the first read fails with EISDIR.
    std::FILE* file = std::fopen(dir.path().c_str(), "rb");
    ASSERT_NE(file, nullptr);
    SetFileLines lines(file);
    std::string_view line;
    EXPECT_FALSE(lines.next(line));
    EXPECT_EQ(lines.error(), EISDIR);
    std::fclose(file);
}

}  // namespace
}  // namespace dorvan
