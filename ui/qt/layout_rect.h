#pragma once
// The layout rules' rectangles as Qt's.

#include <QRect>

#include "ui/row_look.h"

namespace dorvan::qt {

inline QRect toQRect(const LayoutRect& r) {
    return QRect(r.left, r.top, r.width, r.height);
}

inline LayoutRect layoutRect(const QRect& r) {
    return {r.left(), r.top(), r.width(), r.height()};
}

}  // namespace dorvan::qt
