#include "ui/qt/tform2.h"

#include <QAction>
#include <QFont>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

#include "support/differences_table.h"
#include "ui/qt/colour.h"
#include "ui/qt/tform3.h"

namespace dorvan::qt {

namespace {
// The grid shows the table's columns 1 to 5; column 0 is the vertical header.
int tableColumn(int viewColumn) {
    return viewColumn + 1;
}
// Window frame around the client area, as the layout figures count outer sizes.
constexpr int kFrameHeight = 30;
constexpr int kFrameWidth = 8;
// Name, Size and Type; the number column is the vertical header, the others are hidden.
struct ColumnWidth {
    int viewColumn;
    int width;
};
constexpr ColumnWidth kColumnWidths[] = {{0, 469}, {2, 115}, {4, 60}};
constexpr int kNumberWidth = 60;
}  // namespace

DifferencesModel::DifferencesModel(DifferencesTable& table, QObject* parent)
    : QAbstractTableModel(parent), m_table(table) {}

int DifferencesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : std::max(0, m_table.rowCount() - 1);
}

int DifferencesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : DifferencesTable::kColumns - 1;
}

QVariant DifferencesModel::data(const QModelIndex& index, int role) const {
    const int row = tableRow(index.row());
    const int col = tableColumn(index.column());
    switch (role) {
        case Qt::DisplayRole:
            return QString::fromStdString(m_table.cell(row, col));
        case Qt::TextAlignmentRole:
            if (col == DifferencesTable::kSizeCol)
                return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::FontRole:
            if (m_table.isBoldRow(row)) {
                QFont bold;
                bold.setBold(true);
                return bold;
            }
            return {};
        default:
            return {};
    }
}

QVariant DifferencesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal)
        return QString::fromStdString(m_table.cell(0, tableColumn(section)));
    return QString::fromStdString(m_table.cell(tableRow(section), DifferencesTable::kNumberCol));
}

void DifferencesModel::toggle(int viewRow) {
    if (viewRow < 0 || viewRow >= rowCount()) return;
    if (!m_table.toggleMark(tableRow(viewRow))) return;
    emit dataChanged(index(viewRow, 0), index(viewRow, columnCount() - 1));
    emit headerDataChanged(Qt::Vertical, viewRow, viewRow);
}

NumberColumn::NumberColumn(DifferencesModel& model, QWidget* parent)
    : QHeaderView(Qt::Vertical, parent), m_model(model) {
    setSectionsClickable(true);
    setHighlightSections(false);
}

void NumberColumn::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    const ActionMark mark =
        actionMark(m_model.table().codeOf(DifferencesModel::tableRow(logicalIndex)));
    if (!mark.letter) return;
    painter->save();
    QFont bold = font();
    bold.setBold(true);
    painter->setFont(bold);
    const QString letter(QChar(mark.letter));
    const int w = painter->fontMetrics().horizontalAdvance(letter);
    const QRect strip(rect.right() - w - 2, rect.top(), w + 2, rect.height());
    painter->fillRect(strip, palette().button());
    painter->setPen(toQColor(mark.colour));
    painter->drawText(QRect(rect.right() - w - 1, rect.top(), w + 1, rect.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, letter);
    painter->restore();
}

TForm2::TForm2(QWidget* owner, DifferencesTable& table)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint),
      m_model(new DifferencesModel(table, this)),
      m_grid(new QTableView(this)),
      m_ok(new QPushButton("OK", this)),
      m_cancel(new QPushButton("Cancel", this)) {
    setObjectName("TForm2");
    move(239, 123);
    resize(685 - kFrameWidth, 480 - kFrameHeight);
    m_grid->setObjectName("StringGrid1");
    m_grid->setModel(m_model);
    m_grid->setVerticalHeader(new NumberColumn(*m_model, m_grid));
    m_grid->verticalHeader()->setFixedWidth(kNumberWidth);
    m_grid->verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_grid->verticalHeader()->setDefaultSectionSize(18);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setShowGrid(true);
    m_grid->setWordWrap(false);
    for (const ColumnWidth& c : kColumnWidths) m_grid->setColumnWidth(c.viewColumn, c.width);
    // The code and the record's position stay hidden whatever the user drags.
    m_grid->setColumnHidden(1, true);
    m_grid->setColumnHidden(3, true);
    // A wider window gives the room to the type column rather than to an empty strip.
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_ok->setObjectName("Button1");
    m_cancel->setObjectName("Button2");
    m_ok->resize(122, 24);
    m_cancel->resize(122, 24);
    connect(m_ok, &QPushButton::clicked, this, [this] { done(1); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(2); });
    connect(m_grid, &QTableView::doubleClicked, this, &TForm2::StringGrid1DblClick);
    connect(m_grid->verticalHeader(), &QHeaderView::sectionDoubleClicked, this, [this](int row) {
        m_grid->selectRow(row);
        StringGrid1DblClick();
    });

    auto* menu = m_menu = new QMenu(this);
    menu->setObjectName("PopupMenu1");
    menu->addAction("Legend", this, &TForm2::Legend1Click)->setObjectName("Legend1");
    menu->addAction("Sort by Name", this, &TForm2::SortbyName1Click)->setObjectName("SortbyName1");
    menu->addAction("Sort by Ext", this, &TForm2::SortbyExt1Click)->setObjectName("SortbyExt1");
    menu->addAction("Sort by Size", this, &TForm2::SortbySize1Click)->setObjectName("SortbySize1");
    // A scroll area reports its menu position in the coordinates of its viewport.
    const std::pair<QWidget*, QWidget*> menuOwners[] = {
        {this, this},
        {m_grid, m_grid->viewport()},
        {m_grid->verticalHeader(), m_grid->verticalHeader()->viewport()}};
    for (const auto& [w, coordinates] : menuOwners) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this,
                [menu, c = coordinates](const QPoint& pos) { menu->popup(c->mapToGlobal(pos)); });
    }
    fitColumns();
    FormResize();
}

void TForm2::fitColumns() {
    // The designed window is narrower than its columns; it opens wide enough to show them
    // all, so that no text is cut off before the user has done anything.
    int needed =
        kNumberWidth + 2 * m_grid->frameWidth() + m_grid->verticalScrollBar()->sizeHint().width();
    for (const ColumnWidth& c : kColumnWidths) needed += c.width;
    if (needed > width()) resize(needed, height());
}

void TForm2::reject() {
    // The close box and Escape count as "Cancel".
    done(2);
}

void TForm2::StringGrid1DblClick() {
    const QModelIndex current = m_grid->currentIndex();
    if (current.isValid()) m_model->toggle(current.row());
}

void TForm2::Legend1Click() {
    showLegend(parentWidget());
}

void TForm2::SortbyName1Click() {
    m_model->sortWith([](DifferencesTable& t) { t.sortByName(); });
}

void TForm2::SortbyExt1Click() {
    m_model->sortWith([](DifferencesTable& t) { t.sortByExt(); });
}

void TForm2::SortbySize1Click() {
    m_model->sortWith([](DifferencesTable& t) { t.sortBySize(); });
}

void TForm2::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormResize();
}

void TForm2::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FormResize();
}

void TForm2::FormResize() {
    const int H = height() + kFrameHeight;
    const int W = width() + kFrameWidth;
    m_ok->move(30, H - 70);
    m_cancel->move(W - 210, H - 70);
    m_grid->setGeometry(0, 0, width(), H - 100);
}

}  // namespace dorvan::qt
