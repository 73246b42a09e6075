#pragma once
// Windows that open within the screen. Every window and dialog is built from Qt's layouts;
// its content sits in a scroll area that asks for the whole of it, so the window opens as
// large as its layout wants and, only where the screen's available area is smaller, no
// larger than that area, with scroll bars instead of controls off the edge.

#include <QScrollArea>

class QDialog;
class QDialogButtonBox;
class QPushButton;
class QScreen;

namespace dorvan::qt {

// A frameless scroll area whose size hint is its content's: scroll bars appear only when
// the window around it is made smaller than that.
class FittingScrollArea : public QScrollArea {
    Q_OBJECT
  public:
    explicit FittingScrollArea(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

// The "Ok" and "Cancel" row of a dialog; "Ok" is the default button.
struct OkCancel {
    QDialogButtonBox* box;
    QPushButton* ok;
    QPushButton* cancel;
};
OkCancel okCancelButtons(QWidget* dialog);

// Lays the dialog out as its content in a FittingScrollArea above the button row, and gives
// the content widget, whose layout the caller fills.
QWidget* dialogContent(QDialog& dialog, QDialogButtonBox* buttons);

// The screen a window is on, or opens on: the one under its place, else its own or the
// primary one.
QScreen* screenOf(const QWidget& window);

// The largest client size the window can have on its screen, its frame counted (the window
// manager's once the window is framed, an estimate before).
QSize roomOnScreen(const QWidget& window);

// Makes the window's opening size what its layout asks (at least wanted), no larger than
// the room on its screen, and moves it so that it lies, frame and all, within the screen's
// available area. Run again on show, and as the window manager frames it.
void openWithinScreen(QWidget& window, QSize wanted = {});

// Runs openWithinScreen whenever the window is shown, and as its frame arrives.
void keepWithinScreen(QWidget& window);

}  // namespace dorvan::qt
