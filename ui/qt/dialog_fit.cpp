#include "ui/qt/dialog_fit.h"

#include "ui/qt/caption_fit.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace dorvan::qt {

namespace {

constexpr const char* kAutoSized = "dorvanAutoSized";
constexpr int kMargin = 8;
// A one-line field's frame and inner margins above and below its text.
constexpr int kFieldFrame = 4;
// A larger factor would only mean a font that no layout of this kind can serve.
constexpr double kLargestScale = 2.0;

double ratio(int needed, int given) {
    return given > 0 && needed > 0 ? double(needed) / given : 1;
}

// The room a control needs for its text, against the room it was given, across and down.
double neededRatio(const QWidget& w) {
    const QWidget* parent = w.parentWidget();
    const int line = w.fontMetrics().height();
    if (auto* memo = qobject_cast<const QPlainTextEdit*>(&w)) {
        const int lines = memo->document()->blockCount();
        return ratio(lines * memo->fontMetrics().lineSpacing() + 2 * kMargin, memo->height());
    }
    if (qobject_cast<const QLineEdit*>(&w) || qobject_cast<const QComboBox*>(&w))
        return ratio(line + kFieldFrame, w.height());
    const ControlNeed need = captionNeed(w);
    int room = w.width();
    if (qobject_cast<const QLabel*>(&w) && w.property(kAutoSized).toBool() && parent)
        room = parent->width() - w.x() - kMargin;
    return std::max(ratio(need.width, room), ratio(need.height, w.height()));
}

// The controls that the dialog places itself: its own children and those of its groups.
QList<QWidget*> placedControls(const QWidget& dialog) {
    QList<QWidget*> out;
    for (QWidget* w : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->isWindow()) continue;
        out << w;
        if (qobject_cast<QGroupBox*>(w))
            out << w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    }
    return out;
}

QRect scaled(const QRect& r, double s) {
    return QRect(int(std::lround(r.x() * s)), int(std::lround(r.y() * s)),
                 int(std::lround(r.width() * s)), int(std::lround(r.height() * s)));
}

}  // namespace

void markAutoSized(QWidget& label) {
    label.setProperty(kAutoSized, true);
}

double fitScale(const QWidget& dialog) {
    double scale = 1;
    for (const QWidget* w : placedControls(dialog)) scale = std::max(scale, neededRatio(*w));
    return std::min(scale, kLargestScale);
}

void fitDialogToFont(QWidget& dialog, QSize designed) {
    dialog.setFixedSize(designed);
    const double s = fitScale(dialog);
    if (s <= 1) return;
    for (QWidget* w : placedControls(dialog)) {
        const bool autoSized = w->property(kAutoSized).toBool();
        w->setGeometry(scaled(w->geometry(), s));
        if (autoSized) w->adjustSize();
    }
    dialog.setFixedSize(int(std::ceil(designed.width() * s)),
                        int(std::ceil(designed.height() * s)));
}

}  // namespace dorvan::qt
