#pragma once
// How the main window's lists paint a row: the text 17 pixels in, the coloured marker at the
// left (ui/row_look.h says which colour), and the "F" of a single-file source, in shades
// that read on the palette in use (ui/qt/colour.h). Rows are as high as the font needs and
// as wide as their text.

#include <QColor>
#include <QPalette>
#include <QStyledItemDelegate>

#include "ports/main_view.h"

namespace dorvan::qt {

// The selection's colour in the two lists that follow the one with the keyboard: a third of
// the highlight on the list's base.
QColor followingHighlight(const QPalette& palette);

class TForm1;

class RowDelegate : public QStyledItemDelegate {
  public:
    RowDelegate(TForm1& form, MainList list);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  private:
    TForm1& m_form;
    MainList m_list;
};

}  // namespace dorvan::qt
