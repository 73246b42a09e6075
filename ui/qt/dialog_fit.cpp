#include "ui/qt/dialog_fit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace dorvan::qt {

namespace {

constexpr const char* kAutoSized = "dorvanAutoSized";
constexpr int kMargin = 8;
// A larger factor would only mean a font that no layout of this kind can serve.
constexpr double kLargestScale = 2.0;

// The room a control needs for its text, against the room it was given.
double neededRatio(const QWidget& w) {
    const QWidget* parent = w.parentWidget();
    if (auto* label = qobject_cast<const QLabel*>(&w)) {
        if (label->text().isEmpty() || !label->pixmap().isNull()) return 1;
        const bool autoSized = label->property(kAutoSized).toBool();
        const int room = autoSized && parent ? parent->width() - w.x() - kMargin : w.width();
        return room > 0 ? double(label->sizeHint().width()) / room : 1;
    }
    if (auto* push = qobject_cast<const QPushButton*>(&w)) {
        const int text = push->fontMetrics().horizontalAdvance(push->text()) + 2 * kMargin;
        return push->width() > 0 ? double(text) / push->width() : 1;
    }
    if (qobject_cast<const QCheckBox*>(&w) || qobject_cast<const QRadioButton*>(&w))
        return w.width() > 0 ? double(w.sizeHint().width()) / w.width() : 1;
    if (auto* group = qobject_cast<const QGroupBox*>(&w)) {
        const int title = group->fontMetrics().horizontalAdvance(group->title()) + 2 * kMargin;
        return group->width() > 0 ? double(title) / group->width() : 1;
    }
    if (auto* memo = qobject_cast<const QPlainTextEdit*>(&w)) {
        const int lines = memo->document()->blockCount();
        const int text = lines * memo->fontMetrics().lineSpacing() + 2 * kMargin;
        return memo->height() > 0 ? double(text) / memo->height() : 1;
    }
    return 1;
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
