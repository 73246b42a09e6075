#pragma once
// Keeping top-level windows on the screen. The designs place windows for a screen of their
// own time; on a small screen, or one scaled up, a window at its designed place and size can
// reach past the edge (with the buttons at its bottom out of reach). These move a window,
// with its frame, onto the available area of its screen (the panels left out), shrinking it
// first where it is larger than that area.

class QScreen;
class QSize;
class QWidget;

namespace dorvan::qt {

// The screen a window is on, or opens on: the one under its place, else the primary one.
QScreen* screenOf(const QWidget& window);

// The largest size the window's client area can have on its screen, its frame counted.
QSize availableClientSize(const QWidget& window);

// Moves (and if needed shrinks) the window so that it lies within the available area. The
// frame is the window manager's once the window is framed, and the layout rules' frame
// before.
void fitOnScreen(QWidget& window);

}  // namespace dorvan::qt
