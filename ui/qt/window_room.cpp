#include "ui/qt/window_room.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace dorvan::qt {

namespace {

// The window manager's frame around the client area, once the window has one.
std::optional<QMargins> realFrame(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    const QMargins real(client.left() - frame.left(), client.top() - frame.top(),
                        frame.right() - client.right(), frame.bottom() - client.bottom());
    // Read back while the window manager reparents the window, the frame can come out as
    // nonsense (a side of minus the window's width): that is no frame yet.
    const bool sane = real.left() >= 0 && real.top() >= 0 && real.right() >= 0 &&
                      real.bottom() >= 0 && real.top() < client.height();
    if (window.isVisible() && sane && (real.top() > 0 || real.left() > 0)) return real;
    return std::nullopt;
}

// The frame, or before it is known a border and a title bar as large as the desktop's font
// would make them.
QMargins frameOf(const QWidget& window) {
    if (const auto real = realFrame(window)) return *real;
    const int side = 4;
    const int title = window.fontMetrics().height() + 12;
    return QMargins(side, title, side, side);
}

// Fits a window on show, and once more when the window manager has framed it (the frame is
// known only then, a moment after the window appears); a window the user moves later is left
// where it is.
class ScreenKeeper : public QObject {
  public:
    explicit ScreenKeeper(QWidget& window) : QObject(&window), m_window(window) {
        window.installEventFilter(this);
        m_framing.setInterval(kFramingPollMs);
        connect(&m_framing, &QTimer::timeout, this, [this] {
            const bool framed = realFrame(m_window).has_value();
            if (!framed && ++m_polls < kFramingPolls) return;
            m_framing.stop();
            if (m_window.isVisible()) openWithinScreen(m_window, m_window.size());
        });
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &m_window) return false;
        if (event->type() == QEvent::Show) {
            openWithinScreen(m_window, m_window.size());
            m_polls = 0;
            m_framing.start();
        } else if (event->type() == QEvent::Move && m_framing.isActive() && realFrame(m_window)) {
            // Framed and placed by the window manager: fitted to its frame at once.
            m_framing.stop();
            openWithinScreen(m_window, m_window.size());
        }
        return false;
    }

  private:
    // How long a window manager may take to frame a new window on a busy machine: 100
    // polls of 20 ms.
    static constexpr int kFramingPollMs = 20;
    static constexpr int kFramingPolls = 100;
    QWidget& m_window;
    QTimer m_framing;
    int m_polls = 0;
};

}  // namespace

FittingScrollArea::FittingScrollArea(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
}

QSize FittingScrollArea::sizeHint() const {
    if (!widget()) return QScrollArea::sizeHint();
    return widget()
        ->sizeHint()
        .expandedTo(widget()->minimumSizeHint())
        .expandedTo(widget()->minimumSize());
}

QSize FittingScrollArea::minimumSizeHint() const {
    // Small enough that the window fits any screen; the bars then reach the rest.
    const int bars = verticalScrollBar()->sizeHint().width();
    const int line = fontMetrics().height();
    const QSize least(6 * line + bars, 3 * line + bars);
    return widget() ? least.boundedTo(sizeHint()) : least;
}

OkCancel okCancelButtons(QWidget* dialog) {
    auto* box = new QDialogButtonBox(dialog);
    QPushButton* ok = box->addButton("&Ok", QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    QPushButton* cancel = box->addButton("&Cancel", QDialogButtonBox::RejectRole);
    return {box, ok, cancel};
}

QWidget* dialogContent(QDialog& dialog, QDialogButtonBox* buttons) {
    auto* outer = new QVBoxLayout(&dialog);
    auto* area = new FittingScrollArea(&dialog);
    auto* content = new QWidget(area);
    content->setObjectName("content");
    area->setWidget(content);
    outer->addWidget(area, 1);
    if (buttons) outer->addWidget(buttons);
    keepWithinScreen(dialog);
    return content;
}

QScreen* screenOf(const QWidget& window) {
    if (QScreen* at = QGuiApplication::screenAt(window.geometry().center())) return at;
    if (QScreen* own = window.screen()) return own;
    return QGuiApplication::primaryScreen();
}

QSize roomOnScreen(const QWidget& window) {
    QScreen* screen = screenOf(window);
    if (!screen) return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    return screen->availableGeometry().size().shrunkBy(frameOf(window));
}

void openWithinScreen(QWidget& window, QSize wanted) {
    QScreen* screen = screenOf(window);
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const std::optional<QMargins> real = realFrame(window);
    const QMargins frame = frameOf(window);
    // Before the window is framed, a window manager may take its place for the client's or
    // for the frame's corner: room is kept for the frame both ways.
    const QMargins kept = real ? frame : frame + QMargins(0, frame.top(), 0, 0);
    const QSize room = area.size().shrunkBy(kept);
    if (room.isEmpty()) return;
    // A layout's minimum beyond the screen gives way (the scroll areas take it up).
    window.setMinimumSize(window.minimumSizeHint().boundedTo(room));
    window.setMaximumSize(window.maximumSize().expandedTo(window.minimumSize()));
    const QSize asked = window.sizeHint().expandedTo(wanted);
    QSize size = asked.boundedTo(room);
    // Cut in height, the window's scroll area takes a bar beside its content: as much wider.
    if (size.height() < asked.height())
        size.setWidth(std::min(
            room.width(), size.width() + window.style()->pixelMetric(QStyle::PM_ScrollBarExtent,
                                                                     nullptr, &window)));
    if (size != window.size()) window.resize(size);
    // A framed window's place is that of its frame's corner.
    const QPoint corner = real ? window.pos() : window.pos() - QPoint(frame.left(), frame.top());
    const QRect outer(corner, size.grownBy(kept));
    const int left = std::clamp(outer.left(), area.left(), area.right() + 1 - outer.width());
    const int top = std::clamp(outer.top(), area.top(), area.bottom() + 1 - outer.height());
    if (left == outer.left() && top == outer.top()) return;
    window.move(real ? QPoint(left, top) : QPoint(left + frame.left(), top + frame.top()));
}

void keepWithinScreen(QWidget& window) {
    new ScreenKeeper(window);
}

}  // namespace dorvan::qt
