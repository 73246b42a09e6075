#include "ui/qt/tform2.h"

#include <QAction>
#include <QFont>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/paths.h"
#include "ports/differences_table.h"
#include "ui/qt/colour.h"
#include "ui/qt/tform3.h"
#include "ui/qt/window_room.h"

namespace dorvan::qt {

namespace {
// The grid shows the table's columns 1 to 5; column 0 is the vertical header.
int tableColumn(int viewColumn) {
    return viewColumn + 1;
}
// Name, Size and Type; the number column is the vertical header, the others are hidden.
struct ColumnWidth {
    int viewColumn;
    int width;
};
constexpr ColumnWidth kColumnWidths[] = {{0, 469}, {2, 115}, {4, 60}};
constexpr int kNumberWidth = 60;
constexpr int kRowHeight = 18;
// Room around a cell's text: the grid's margins and lines.
constexpr int kCellPadding = 12;
// The designed client size, and the buttons' places below the grid: OK 30 pixels in from
// the left, Cancel 88 from the right, their bottom 46 above the window's, the grid ending 30
// above them.
constexpr QSize kDesignedSize{677, 450};
constexpr QSize kButtonSize{122, 24};
constexpr int kOkLeft = 30;
constexpr int kCancelRight = 88;
constexpr int kButtonsBottom = 46;
constexpr int kGridGap = 30;

// The longest text of a column (by length, which for numbers and extensions is close to
// the widest), so that a large table is not measured cell by cell.
QString longestIn(const DifferencesTable& table, int column) {
    size_t longest = 0;
    int at = 0;
    for (int row = 0; row < table.rowCount(); ++row) {
        const size_t n = table.cell(row, column).size();
        if (n > longest) longest = n, at = row;
    }
    return QString::fromStdString(table.cell(at, column));
}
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
        case Qt::ToolTipRole:
            // Names are shown as the system writes paths; the table keeps its own form.
            if (col == DifferencesTable::kNameCol)
                return QString::fromStdString(platform::toNativeName(m_table.cell(row, col)));
            if (role == Qt::ToolTipRole) return {};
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

void DifferencesModel::toggleAll(const QList<int>& viewRows) {
    QList<int> files;
    bool allMarked = true;
    for (int viewRow : viewRows) {
        if (viewRow < 0 || viewRow >= rowCount()) continue;
        const int row = tableRow(viewRow);
        if (m_table.cell(row, DifferencesTable::kCodeCol).empty()) continue;
        files << viewRow;
        allMarked = allMarked && isMarked(m_table.codeOf(row));
    }
    for (int viewRow : files)
        if (isMarked(m_table.codeOf(tableRow(viewRow))) == allMarked) toggle(viewRow);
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
    const QColor background = palette().button().color();
    painter->fillRect(strip, background);
    painter->setPen(shownColour(mark.colour, background, palette()));
    painter->drawText(QRect(rect.right() - w - 1, rect.top(), w + 1, rect.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, letter);
    painter->restore();
}

TForm2::TForm2(QWidget* owner, DifferencesTable& table)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint),
      m_model(new DifferencesModel(table, this)),
      m_grid(new QTableView(this)),
      m_ok(new QPushButton("&OK", this)),
      m_cancel(new QPushButton("&Cancel", this)) {
    setObjectName("TForm2");
    move(kDesignedPlace);
    m_grid->setObjectName("StringGrid1");
    m_grid->setModel(m_model);
    m_grid->setVerticalHeader(new NumberColumn(*m_model, m_grid));
    m_grid->verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows are picked one at a time, or several with Shift and Ctrl for Space to mark.
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setShowGrid(true);
    m_grid->setWordWrap(false);
    m_grid->setTextElideMode(Qt::ElideMiddle);
    m_grid->installEventFilter(this);
    // The code and the record's position stay hidden whatever the user drags.
    m_grid->setColumnHidden(1, true);
    m_grid->setColumnHidden(3, true);
    // A wider or narrower window gives or takes the room of the name column: Size and Type
    // stay in view.
    m_grid->horizontalHeader()->setStretchLastSection(false);
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_ok->setObjectName("Button1");
    m_cancel->setObjectName("Button2");
    // Enter never starts the work: OK takes a click, Space on it, or Ctrl+Enter.
    // Some desktops press a focused button with Enter as well; not OK, here.
    m_ok->installEventFilter(this);
    for (QPushButton* b : {m_ok, m_cancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(m_ok, &QPushButton::clicked, this, [this] { done(1); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(2); });
    connect(m_grid, &QTableView::doubleClicked, this, &TForm2::StringGrid1DblClick);
    connect(m_grid->verticalHeader(), &QHeaderView::sectionDoubleClicked, this, [this](int row) {
        m_grid->selectRow(row);
        StringGrid1DblClick();
    });

    auto* menu = m_menu = new QMenu(this);
    menu->setObjectName("PopupMenu1");
    menu->addAction("&Legend", this, &TForm2::Legend1Click)->setObjectName("Legend1");
    menu->addAction("Sort by &Name", this, &TForm2::SortbyName1Click)->setObjectName("SortbyName1");
    menu->addAction("Sort by &Ext", this, &TForm2::SortbyExt1Click)->setObjectName("SortbyExt1");
    menu->addAction("Sort by &Size", this, &TForm2::SortbySize1Click)->setObjectName("SortbySize1");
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
    layOut();
    keepWithinScreen(*this);
    openWithinScreen(*this, fitColumns());
}

void TForm2::layOut() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, kButtonsBottom);
    layout->setSpacing(kGridGap);
    layout->addWidget(m_grid, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(kOkLeft, 0, kCancelRight, 0);
    buttons->addWidget(m_ok);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    for (QPushButton* b : {m_ok, m_cancel}) b->setMinimumSize(kButtonSize);
}

QSize TForm2::fitColumns() {
    const QFontMetrics fm = m_grid->fontMetrics();
    QFont boldFont = m_grid->font();
    boldFont.setBold(true);
    const QFontMetrics bold(boldFont);
    const int rowHeight = std::max(kRowHeight, bold.height() + 4);
    m_grid->verticalHeader()->setDefaultSectionSize(rowHeight);
    m_grid->verticalHeader()->setMinimumSectionSize(rowHeight);
    // The number column holds the running number and the letter at its right edge.
    const DifferencesTable& table = m_model->table();
    const int number = fm.horizontalAdvance(longestIn(table, DifferencesTable::kNumberCol)) +
                       bold.horizontalAdvance('X') + kCellPadding;
    m_grid->verticalHeader()->setFixedWidth(std::max(kNumberWidth, number));
    int needed = m_grid->verticalHeader()->width() + 2 * m_grid->frameWidth() +
                 m_grid->verticalScrollBar()->sizeHint().width();
    for (const ColumnWidth& c : kColumnWidths) {
        const int column = tableColumn(c.viewColumn);
        int width = c.width;
        // Sizes and types are short: each column is as wide as its longest one, bold totals
        // included. Names may be long: the column keeps its width, and the name shows in
        // full in its tooltip.
        if (column != DifferencesTable::kNameCol)
            width =
                std::max(width, bold.horizontalAdvance(longestIn(table, column)) + kCellPadding);
        width =
            std::max(width, bold.horizontalAdvance(QString::fromStdString(table.cell(0, column))) +
                                kCellPadding);
        m_grid->setColumnWidth(c.viewColumn, width);
        needed += width;
    }
    // The designed window is narrower than its columns; it opens wide enough to show them
    // all, so that no text is cut off before the user has done anything (and no wider than
    // the screen).
    return QSize(std::max(kDesignedSize.width(), needed), kDesignedSize.height());
}

void TForm2::reject() {
    // The close box and Escape count as "Cancel".
    done(2);
}

void TForm2::StringGrid1DblClick() {
    const QModelIndex current = m_grid->currentIndex();
    if (current.isValid()) m_model->toggle(current.row());
}

void TForm2::toggleSelectedRows() {
    QList<int> rows;
    for (const QModelIndex& index : m_grid->selectionModel()->selectedRows()) rows << index.row();
    if (rows.isEmpty() && m_grid->currentIndex().isValid()) rows << m_grid->currentIndex().row();
    m_model->toggleAll(rows);
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == m_grid && key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
        toggleSelectedRows();
        return true;
    }
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == m_ok && enter && !(key->modifiers() & Qt::ControlModifier)) {
        key->accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TForm2::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & Qt::ControlModifier)) {
        done(1);
        return;
    }
    QDialog::keyPressEvent(event);
}

void TForm2::Legend1Click() {
    showLegend(parentWidget(), QString::fromStdString(m_model->table().versionsNote()));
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
    // The grid takes the keys: arrows, Space to mark, the menu key for the context menu.
    m_grid->setFocus(Qt::OtherFocusReason);
    if (!m_grid->currentIndex().isValid() && m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
}

}  // namespace dorvan::qt
