#pragma once
// The designed colours, kept as data below the toolkit, as the Qt windows paint them. The
// designs are for a light window; a colour is painted as designed where it reads against
// what is behind it, and otherwise in the nearest shade that does (ui/readable_colour.h).
// On a dark palette the designed black and white mean the palette's text and base colours.

#include <QColor>
#include <QPalette>

#include "support/rgb.h"
#include "ui/readable_colour.h"

namespace dorvan::qt {

inline QColor toQColor(Rgb c) {
    return QColor(c.r, c.g, c.b);
}

inline Rgb toRgb(const QColor& c) {
    return {static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
            static_cast<uint8_t>(c.blue())};
}

inline bool isDarkPalette(const QPalette& palette) {
    return isDark(toRgb(palette.color(QPalette::Window)));
}

// The designed colour in this palette: itself, but on a dark palette black is the text
// colour and white the base colour.
inline Rgb paletteColour(Rgb designed, const QPalette& palette) {
    if (!isDarkPalette(palette)) return designed;
    if (designed == Rgb{0, 0, 0}) return toRgb(palette.color(QPalette::Text));
    if (designed == Rgb{255, 255, 255}) return toRgb(palette.color(QPalette::Base));
    return designed;
}

// The designed colour as it is painted on background in a window of this palette.
inline QColor shownColour(Rgb designed, const QColor& background, const QPalette& palette) {
    return toQColor(readableOn(paletteColour(designed, palette), toRgb(background)));
}

}  // namespace dorvan::qt
