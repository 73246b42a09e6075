/*
 * Checks the text that systemErrorText gives for error codes and which codes isDiskFull accepts.
 * The text tests share a fixture that switches the message locale to "C" and puts the former one
 * back, because they compare with English wording.
 */
#include "platform/error_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <string>

namespace dorvan::platform {
namespace {

class ErrorText : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* current = std::setlocale(LC_MESSAGES, nullptr);
        // Copied before the switch, since a later setlocale call may overwrite the string that the
        // pointer refers to.
        m_saved = current ? current : "C";
        std::setlocale(LC_MESSAGES, "C");
    }
    void TearDown() override { std::setlocale(LC_MESSAGES, m_saved.c_str()); }

  private:
    std::string m_saved;
};

TEST_F(ErrorText, IsTheSystemTextOfTheCode) {
    EXPECT_EQ(systemErrorText(ENOENT), "No such file or directory");
    EXPECT_EQ(systemErrorText(EACCES), "Permission denied");
    EXPECT_EQ(systemErrorText(ENOSPC), "No space left on device");
}

TEST_F(ErrorText, EndsWithNoBlankControlCharacterOrFullStop) {
    for (int code = 0; code < 200; ++code) {
        const std::string text = systemErrorText(code);
        // Stops here on an empty text, because back() below needs at least one character.
        ASSERT_FALSE(text.empty()) << code;
        // As unsigned, a last byte above 0x7f does not turn negative and fail the comparison with
        // 0x20.
        const unsigned char last = static_cast<unsigned char>(text.back());
        EXPECT_NE(last, ' ') << code;
        EXPECT_NE(last, '.') << code;
        EXPECT_GE(last, 0x20) << code;
        EXPECT_NE(last, 0x7f) << code;
    }
}

TEST_F(ErrorText, UnknownCodesStillGiveAText) {
    const std::string text = systemErrorText(987654);
    // The number itself must appear, so that an unknown code can still be identified from the
    // message.
    EXPECT_NE(text.find("987654"), std::string::npos) << text;
    EXPECT_FALSE(systemErrorText(-1).empty());
}

TEST(DiskFull, IsNoSpaceOrQuota) {
    EXPECT_TRUE(isDiskFull(ENOSPC));
    EXPECT_TRUE(isDiskFull(EDQUOT));
    for (int code : {0, EACCES, ENOENT, EIO, EROFS, EFBIG, 112})
        EXPECT_FALSE(isDiskFull(code)) << code;
}

}  // namespace
}  // namespace dorvan::platform
