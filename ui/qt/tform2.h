#pragma once
// TForm2: the differences window. A model/view grid over the differences table: row 0 of
// the table is the grid's header, column 0 (the running number with the action letter at
// its right edge) its fixed first column, columns 2 and 4 are hidden for good.

#include <QAbstractTableModel>
#include <QDialog>
#include <QHeaderView>

class QMenu;
class QPushButton;
class QTableView;

namespace dorvan {
class DifferencesTable;
}

namespace dorvan::qt {

class DifferencesModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit DifferencesModel(DifferencesTable& table, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    DifferencesTable& table() { return m_table; }
    // The table's row of a view row, and back.
    static int tableRow(int viewRow) { return viewRow + 1; }
    // Toggles the mark of a view row; the letter follows.
    void toggle(int viewRow);
    // Marks the file rows among these view rows, or unmarks them when every one is marked
    // already (other rows are left alone).
    void toggleAll(const QList<int>& viewRows);
    // Runs one of the table's sorts and shows the new order.
    template <class Sort>
    void sortWith(Sort sort) {
        beginResetModel();
        sort(m_table);
        endResetModel();
    }

  private:
    DifferencesTable& m_table;
};

// The fixed first column: the running number, and the action letter in its colour at the
// right edge.
class NumberColumn : public QHeaderView {
    Q_OBJECT
  public:
    explicit NumberColumn(DifferencesModel& model, QWidget* parent);

  protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

  private:
    DifferencesModel& m_model;
};

class TForm2 : public QDialog {
    Q_OBJECT
  public:
    TForm2(QWidget* owner, DifferencesTable& table);
    // Where the window first opens on the screen.
    static constexpr QPoint kDesignedPlace{239, 123};

    QTableView* grid() const { return m_grid; }
    DifferencesModel* model() const { return m_model; }

    QMenu* popupMenu() const { return m_menu; }

  public slots:
    // 2, as "Cancel" gives.
    void reject() override;
    void StringGrid1DblClick();
    // Space: the "don't touch" mark of the selected rows.
    void toggleSelectedRows();
    void Legend1Click();
    void SortbyName1Click();
    void SortbyExt1Click();
    void SortbySize1Click();

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Ctrl+Enter is OK; Enter alone does nothing (no button is the default one).
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void layOut();
    // Column widths and row heights for the font; gives the window's size that shows them.
    QSize fitColumns();

    DifferencesModel* m_model;
    QTableView* m_grid;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QMenu* m_menu;
};

}  // namespace dorvan::qt
