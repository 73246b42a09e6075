#pragma once
// The designed colours, kept as data below the toolkit, as the Qt windows paint them.

#include <QColor>

#include "support/rgb.h"

namespace dorvan::qt {

inline QColor toQColor(Rgb c) {
    return QColor(c.r, c.g, c.b);
}

}  // namespace dorvan::qt
