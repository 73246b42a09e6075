#pragma once
// TForm2: the differences window. A model/view grid over the differences table: row 0 of
// the table is the grid's header, column 0 (the running number with the action letter at
// its right edge) its fixed first column, columns 2 and 4 are hidden for good.

#include <QAbstractTableModel>
#include <QDialog>
#include <QHeaderView>
#include <QSet>
#include <QSortFilterProxyModel>

#include <vector>

class QLabel;
class QLineEdit;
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
    // The number of file rows of the section whose total is at this table row.
    int filesInSection(int totalRow) const;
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

// What the grid shows of the model: every title and total, and the file rows whose letter
// is among those shown and whose name holds the search text (case ignored).
class DifferencesFilter : public QSortFilterProxyModel {
    Q_OBJECT
  public:
    DifferencesFilter(DifferencesModel& model, QObject* parent);
    void setLetterShown(char letter, bool shown);
    void setSearch(const QString& text);
    // The model's row of a grid row, and back.
    int modelRow(int gridRow) const { return mapToSource(index(gridRow, 0)).row(); }
    int gridRow(int modelRow) const {
        return mapFromSource(sourceModel()->index(modelRow, 0)).row();
    }

  protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& parent) const override;

  private:
    void refilter();

    DifferencesModel& m_model;
    QSet<char> m_hidden;
    QString m_search;
};

// The fixed first column: the running number, and the action letter in its colour at the
// right edge.
class NumberColumn : public QHeaderView {
    Q_OBJECT
  public:
    NumberColumn(DifferencesModel& model, DifferencesFilter& filter, QWidget* parent);

  protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

  private:
    DifferencesModel& m_model;
    DifferencesFilter& m_filter;
};

class TForm2 : public QDialog {
    Q_OBJECT
  public:
    TForm2(QWidget* owner, DifferencesTable& table);
    // Where the window first opens on the screen.
    static constexpr QPoint kDesignedPlace{239, 123};

    QTableView* grid() const { return m_grid; }
    DifferencesModel* model() const { return m_model; }
    DifferencesFilter* filter() const { return m_filter; }
    // The grid's index of a model row.
    QModelIndex gridIndex(int modelRow, int column = 0) const;
    // The widths of the columns beside the name (size, type and the dates), for the next
    // time the window opens; a list of another length is passed over.
    std::vector<int> columnWidths() const;
    void setColumnWidths(const std::vector<int>& widths);
    // The line above the grid: what the plan copies and deletes.
    QString summary() const;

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
    QWidget* makeFilterRow();
    void showSummary();
    // Column widths and row heights for the font; gives the window's size that shows them.
    QSize fitColumns();

    DifferencesModel* m_model;
    DifferencesFilter* m_filter;
    QLabel* m_summary;
    QLineEdit* m_search;
    QTableView* m_grid;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QMenu* m_menu;
};

}  // namespace dorvan::qt
