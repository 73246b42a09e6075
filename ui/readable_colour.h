#pragma once
// Whether a colour reads against its background, and the nearest shade that does. The
// designs give their colours for a light window; on another background (a selected row, a
// dark desktop palette) the same colour may all but vanish. The measure is the contrast
// ratio of the two colours' relative luminances, as the accessibility guidelines define
// it: 1 for the same colour, 21 for black on white; text reads from 4.5 on.

#include "support/rgb.h"

namespace dorvan {

inline constexpr double kReadableContrast = 4.5;

// 0 for black to 1 for white, from the sRGB components.
double relativeLuminance(Rgb colour);
// (lighter + 0.05) / (darker + 0.05): from 1 to 21, the same either way round.
double contrastRatio(Rgb a, Rgb b);

// The colour itself when it has at least the contrast against the background; otherwise
// the least changed shade of it that has: mixed toward black on a light background and
// toward white on a dark one (the other way when that way cannot reach the contrast).
// Black or white, whichever contrasts more, when neither way can.
Rgb readableOn(Rgb colour, Rgb background, double contrast = kReadableContrast);

// Whether a background is dark: text on it is drawn light.
bool isDark(Rgb background);

}  // namespace dorvan
