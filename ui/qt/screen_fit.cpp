#include "ui/qt/screen_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

#include "ui/layout_geometry.h"

namespace dorvan::qt {

namespace {

// The frame around the client area: the one the window has, or the layout rules' until
// the window manager has put one around it.
QMargins frameOf(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    const QMargins real(client.left() - frame.left(), client.top() - frame.top(),
                        frame.right() - client.right(), frame.bottom() - client.bottom());
    if (window.isVisible() && (real.top() > 0 || real.left() > 0)) return real;
    const int side = kWindowFrameWidth / 2;
    return QMargins(side, kWindowFrameHeight - side, side, side);
}

}  // namespace

QScreen* screenOf(const QWidget& window) {
    if (QScreen* at = QGuiApplication::screenAt(window.geometry().center())) return at;
    if (QScreen* own = window.screen()) return own;
    return QGuiApplication::primaryScreen();
}

QSize availableClientSize(const QWidget& window) {
    QScreen* screen = screenOf(window);
    if (!screen) return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const QMargins frame = frameOf(window);
    return screen->availableGeometry().size().shrunkBy(frame);
}

void fitOnScreen(QWidget& window) {
    QScreen* screen = screenOf(window);
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = frameOf(window);
    const QSize room = area.size().shrunkBy(frame);
    // A minimum larger than the screen gives way: every control then stays reachable by
    // moving the window, which is better than a window that cannot be fitted at all.
    window.setMinimumSize(window.minimumSize().boundedTo(room));
    const QSize size = window.size().boundedTo(room);
    if (size != window.size()) window.resize(size);
    // A window's place is that of its frame's corner.
    const QRect outer(window.pos(), size.grownBy(frame));
    const int left = std::clamp(outer.left(), area.left(), area.right() + 1 - outer.width());
    const int top = std::clamp(outer.top(), area.top(), area.bottom() + 1 - outer.height());
    if (left != outer.left() || top != outer.top()) window.move(left, top);
}

}  // namespace dorvan::qt
