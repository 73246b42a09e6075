#include "ui/readable_colour.h"

#include <gtest/gtest.h>

namespace dorvan {
namespace {

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kLightWindow{239, 239, 239};
constexpr Rgb kDarkWindow{53, 53, 53};

TEST(ReadableColour, ContrastRatioRunsFromOneToTwentyOne) {
    EXPECT_DOUBLE_EQ(contrastRatio(kBlack, kWhite), 21.0);
    EXPECT_DOUBLE_EQ(contrastRatio(kWhite, kBlack), 21.0);
    EXPECT_DOUBLE_EQ(contrastRatio(kLightWindow, kLightWindow), 1.0);
    EXPECT_NEAR(contrastRatio(Rgb{0, 0, 255}, kWhite), 8.59, 0.01);
    EXPECT_NEAR(contrastRatio(Rgb{128, 128, 128}, kWhite), 3.95, 0.01);
    EXPECT_TRUE(isDark(kDarkWindow));
    EXPECT_FALSE(isDark(kLightWindow));
}

TEST(ReadableColour, AReadableColourStaysAndAnotherGetsTheNearestReadableShade) {
    const struct {
        Rgb colour;
        Rgb background;
        bool kept;
    } cases[] = {
        {{0, 0, 255}, kLightWindow, true},     // the designed blue on a light window
        {{0, 0, 0}, kLightWindow, true},       // black
        {{255, 255, 0}, kLightWindow, false},  // the yellow "N": a dark yellow
        {{0, 128, 0}, kLightWindow, false},    // green, just short of 4.5
        {{255, 0, 0}, kWhite, false},          // red
        {{0, 0, 255}, kDarkWindow, false},     // blue on a dark window: a light blue
        {{255, 255, 0}, kDarkWindow, true},    // yellow reads on dark
        {{0, 0, 0}, kDarkWindow, false},       // black on dark: a light grey
        {{128, 128, 128}, {128, 128, 128}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.colour.r) << "," << int(c.colour.g) << ","
                                        << int(c.colour.b) << " on " << int(c.background.r));
        const Rgb shown = readableOn(c.colour, c.background);
        EXPECT_GE(contrastRatio(shown, c.background), kReadableContrast);
        EXPECT_EQ(shown == c.colour, c.kept);
        if (c.kept) continue;
        // A shade of the same colour: mixed toward black or white, so the components keep
        // their order.
        EXPECT_EQ(c.colour.r >= c.colour.g, shown.r >= shown.g);
        EXPECT_EQ(c.colour.g >= c.colour.b, shown.g >= shown.b);
        // The least change that reads: a step less would not.
        const bool darker = relativeLuminance(shown) < relativeLuminance(c.colour);
        const auto back = [&](uint8_t shownPart, uint8_t designed) {
            return static_cast<uint8_t>(
                shownPart + (darker ? (shownPart < designed) * 2 : -(shownPart > designed) * 2));
        };
        const Rgb lessChanged{back(shown.r, c.colour.r), back(shown.g, c.colour.g),
                              back(shown.b, c.colour.b)};
        EXPECT_LT(contrastRatio(lessChanged, c.background), kReadableContrast);
    }
}

}  // namespace
}  // namespace dorvan
