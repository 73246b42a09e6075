/*
 * Measures a caption by trying the widget's class in turn and combining font metrics, style
 * metrics or the widget's own size hint. A zero makes no demand in that direction, and a widget of
 * no listed kind gives zero for both. Button and group box texts pass through shownCaption first,
 * so that mnemonic marks add no width.
 */
#include "ui/qt/caption_fit.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include <algorithm>

namespace dorvan::qt {

namespace {

int textWidth(const QWidget& w, const QString& text) {
    return w.fontMetrics().horizontalAdvance(shownCaption(text));
}

int metric(const QWidget& w, QStyle::PixelMetric m) {
    return w.style()->pixelMetric(m, nullptr, &w);
}

// A group box's title sits this far in from its frame on either side.
constexpr int kTitleMargin = 8;

}  // namespace

QString shownCaption(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Skips the mark and copies the next character unexamined: "A && &B" gives "A & B", and a
        // lone "&" at the end stays.
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

ControlNeed captionNeed(const QWidget& w) {
    const int line = w.fontMetrics().height();
    if (auto* label = qobject_cast<const QLabel*>(&w)) {
        if (label->text().isEmpty() || !label->pixmap().isNull()) return {};
        if (label->wordWrap()) {
            // Wrapped text keeps the label's present width and asks only for height, so the width
            // must be set before measuring.
            const QRect room = w.fontMetrics().boundingRect(
                QRect(0, 0, std::max(1, w.width()), 100000), Qt::TextWordWrap, label->text());
            return {0, room.height()};
        }
        const QSize hint = label->sizeHint();
        return {hint.width(), std::max(line, hint.height())};
    }
    if (auto* push = qobject_cast<const QPushButton*>(&w)) {
        const int frame = metric(w, QStyle::PM_DefaultFrameWidth);
        // With text 40, margin 6 and frame 2 the width is 40 + 12 + 4 = 56.
        return {textWidth(w, push->text()) + 2 * metric(w, QStyle::PM_ButtonMargin) + 2 * frame,
                line + 2 * frame};
    }
    // A check box's or radio button's indicator may be cut by a pixel; its text may not.
    if (auto* check = qobject_cast<const QCheckBox*>(&w)) return {check->sizeHint().width(), line};
    if (auto* radio = qobject_cast<const QRadioButton*>(&w))
        return {radio->sizeHint().width(), line};
    if (auto* group = qobject_cast<const QGroupBox*>(&w))
        return {textWidth(w, group->title()) + 2 * kTitleMargin, 0};
    return {};
}

}  // namespace dorvan::qt
