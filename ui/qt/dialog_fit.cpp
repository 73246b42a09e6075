#include "ui/qt/dialog_fit.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>
#include <vector>

#include "ui/axis_stretch.h"
#include "ui/qt/caption_fit.h"

namespace dorvan::qt {

namespace {

constexpr const char* kAutoSized = "dorvanAutoSized";
constexpr int kMargin = 8;
// A one-line field's frame and inner margins above and below its text.
constexpr int kFieldFrame = 4;
// A drop-down list's arrow and frame beside its text.
constexpr int kComboArrow = 30;
// Below a group box's title, before its first control.
constexpr int kTitleGap = 2;

bool autoSized(const QWidget& w) {
    return w.property(kAutoSized).toBool();
}

// The room a control may use across: its own width, or for a label that takes the width of
// its text, up to the right edge of what holds it: its parent, or a frame drawn around it.
int roomAcross(const QWidget& w) {
    const QWidget* parent = w.parentWidget();
    if (!autoSized(w) || !parent) return w.width();
    int edge = parent->width();
    for (const QWidget* sibling : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const auto* frame = qobject_cast<const QFrame*>(sibling);
        if (!frame || qobject_cast<const QLabel*>(frame) || frame->frameShape() == QFrame::NoFrame)
            continue;
        if (frame->geometry().contains(w.pos()))
            edge = std::min(edge, frame->geometry().right() + 1);
    }
    return std::max(w.width(), edge - w.x() - kMargin);
}

// What a control's text needs, across and down (0: nothing beyond what it has).
ControlNeed textNeed(const QWidget& w) {
    const QFontMetrics fm = w.fontMetrics();
    if (auto* memo = qobject_cast<const QPlainTextEdit*>(&w)) {
        // Every line unwrapped and all of them in sight, so that no scroll bar takes room.
        int widest = 0;
        for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next())
            widest = std::max(widest, fm.horizontalAdvance(b.text()));
        const int lines = memo->document()->blockCount();
        const int margins = 2 * static_cast<int>(memo->document()->documentMargin()) +
                            2 * memo->frameWidth() + kMargin;
        return {widest + margins, lines * (fm.lineSpacing() + 1) + margins};
    }
    if (auto* combo = qobject_cast<const QComboBox*>(&w)) {
        int widest = 0;
        for (int i = 0; i < combo->count(); ++i)
            widest = std::max(widest, fm.horizontalAdvance(combo->itemText(i)));
        return {widest + kComboArrow, fm.height() + kFieldFrame};
    }
    if (qobject_cast<const QLineEdit*>(&w)) return {0, fm.height() + kFieldFrame};
    return captionNeed(w);
}

double ratio(int needed, int given) {
    return given > 0 && needed > 0 ? double(needed) / given : 1;
}

// The controls that a parent places itself: its children that are not windows.
QList<QWidget*> placedIn(const QWidget& parent) {
    QList<QWidget*> out;
    for (QWidget* w : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!w->isWindow()) out << w;
    return out;
}

// One parent's controls grown for their needs: where each goes and how long the parent
// becomes. A group box's need is what its own controls need grown.
struct Growth {
    std::vector<std::pair<QWidget*, QRect>> places;
    QSize size;
};

Growth grow(const QWidget& parent, QSize designed, std::vector<Growth>& inner) {
    std::vector<AxisSpan> across, down;
    const QList<QWidget*> controls = placedIn(parent);
    // A group box's title is above its first control: that room grows with the title's line.
    if (auto* group = qobject_cast<const QGroupBox*>(&parent); group && !controls.isEmpty()) {
        int top = designed.height();
        for (const QWidget* w : controls) top = std::min(top, w->y());
        down.push_back({0, top, group->fontMetrics().height() + kTitleGap});
    }
    for (QWidget* w : controls) {
        ControlNeed need = textNeed(*w);
        if (qobject_cast<QGroupBox*>(w)) {
            inner.push_back(grow(*w, w->size(), inner));
            need.width = std::max(need.width, inner.back().size.width());
            need.height = std::max(need.height, inner.back().size.height());
        }
        const int room = roomAcross(*w);
        across.push_back({w->x(), room, need.width});
        down.push_back({w->y(), w->height(), need.height});
    }
    const AxisStretch x(across, designed.width());
    const AxisStretch y(down, designed.height());
    Growth g;
    g.size = QSize(x.length(), y.length());
    for (QWidget* w : controls) {
        const QRect r = w->geometry();
        const int left = x.map(r.x());
        const int top = y.map(r.y());
        // A label that takes its text's width keeps the room it grew into as its limit.
        const int right = x.map(r.x() + (autoSized(*w) ? roomAcross(*w) : r.width()));
        const int width = autoSized(*w) ? std::max(r.width(), textNeed(*w).width) : right - left;
        g.places.emplace_back(
            w, QRect(left, top, std::min(width, right - left), y.map(r.y() + r.height()) - top));
    }
    return g;
}

double neededRatio(const QWidget& w) {
    const ControlNeed need = textNeed(w);
    return std::max(ratio(need.width, roomAcross(w)), ratio(need.height, w.height()));
}

}  // namespace

void markAutoSized(QWidget& label) {
    label.setProperty(kAutoSized, true);
}

double fitScale(const QWidget& dialog) {
    double scale = 1;
    for (const QWidget* w : placedIn(dialog)) {
        scale = std::max(scale, neededRatio(*w));
        if (qobject_cast<const QGroupBox*>(w))
            for (const QWidget* c : placedIn(*w)) scale = std::max(scale, neededRatio(*c));
    }
    return scale;
}

void fitDialogToFont(QWidget& dialog, QSize designed) {
    dialog.setFixedSize(designed);
    std::vector<Growth> inner;
    const Growth outer = grow(dialog, designed, inner);
    for (const auto& [w, place] : outer.places) w->setGeometry(place);
    for (const Growth& g : inner)
        for (const auto& [w, place] : g.places) w->setGeometry(place);
    dialog.setFixedSize(outer.size);
}

}  // namespace dorvan::qt
