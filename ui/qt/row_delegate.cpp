#include "ui/qt/row_delegate.h"

#include <QPainter>
#include <QStyleOptionFocusRect>

#include "setfile/session.h"
#include "ui/qt/colour.h"
#include "ui/qt/layout_rect.h"
#include "ui/qt/tform1.h"

namespace dorvan::qt {

namespace {
// Room after a row's text, so that its last letter is not at the list's edge.
constexpr int kTextEndMargin = 4;
// The marker on the list's base colour, whatever the row's: its colour keeps its meaning
// and reads the same in a selected row.
void paintMarker(QPainter& painter, const RowLook& look, const LayoutRect& place,
                 const QPalette& pal) {
    const QColor base = pal.base().color();
    const QRect marker = toQRect(place);
    painter.fillRect(marker.adjusted(-1, -1, 1, 1), base);
    QColor fill = shownColour(look.marker, base, pal);
    if (look.outlined) {
        fill = toQColor(paletteColour(look.marker, pal));
        painter.fillRect(marker, fill);
        painter.setPen(shownColour(kMarkerBlack, base, pal));
        painter.drawRect(marker.adjusted(0, 0, -1, -1));
    } else {
        painter.fillRect(marker, fill);
    }
    if (!look.letterF) return;
    const int w = painter.fontMetrics().horizontalAdvance('F');
    const LayoutPoint at = letterOrigin(place, w);
    painter.setClipRect(marker);
    const Rgb onMarker = toRgb(fill);
    const bool black =
        contrastRatio(Rgb{0, 0, 0}, onMarker) >= contrastRatio(Rgb{255, 255, 255}, onMarker);
    painter.setPen(black ? Qt::black : Qt::white);
    painter.drawText(QRect(at.x, at.y, w + 1, marker.height()), Qt::AlignLeft | Qt::AlignTop, "F");
}

}  // namespace

QColor followingHighlight(const QPalette& pal) {
    const QColor h = pal.highlight().color();
    const QColor b = pal.base().color();
    return QColor((h.red() + 2 * b.red()) / 3, (h.green() + 2 * b.green()) / 3,
                  (h.blue() + 2 * b.blue()) / 3);
}

RowDelegate::RowDelegate(TForm1& form, MainList list)
    : QStyledItemDelegate(&form), m_form(form), m_list(list) {}

void RowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const {
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& pal = option.palette;
    // The list with the keyboard shows its selection in the highlight colour, the two that
    // follow it in a lighter shade of it, so that the eye finds the one that leads.
    const bool focused = option.widget && option.widget->hasFocus();
    const QColor background = !selected ? pal.base().color()
                              : focused ? pal.highlight().color()
                                        : followingHighlight(pal);
    painter->save();
    painter->fillRect(option.rect, background);
    const LayoutRect row = layoutRect(option.rect);
    const RowLook look =
        rowLook(m_form.session().BackupSet, m_list, index.row(), m_form.otherDestChecked());
    QColor text = selected && focused ? pal.highlightedText().color() : pal.text().color();
    if (look.text) text = shownColour(*look.text, background, pal);
    painter->setPen(text);
    const LayoutPoint origin = rowTextOrigin(row);
    painter->drawText(
        QRect(origin.x, origin.y, option.rect.right() - origin.x, option.rect.height()),
        Qt::AlignLeft | Qt::AlignVCenter, index.data().toString());
    paintMarker(*painter, look, markerRect(row), pal);
    if (focused && (option.state & QStyle::State_HasFocus)) {
        QStyleOptionFocusRect frame;
        frame.initFrom(option.widget);
        frame.rect = option.rect;
        frame.backgroundColor = background;
        option.widget->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, painter,
                                              option.widget);
    }
    painter->restore();
}

QSize RowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // As wide as the whole text, so that a long path scrolls sideways.
    const int text = option.fontMetrics.horizontalAdvance(index.data().toString());
    return {rowTextOrigin({}).x + text + kTextEndMargin, rowHeight(option.fontMetrics.height())};
}

}  // namespace dorvan::qt
