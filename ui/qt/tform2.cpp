#include "ui/qt/tform2.h"

#include <QAction>
#include <QCheckBox>
#include <QFont>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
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
// The table's text of a total row.
constexpr const char* kTotalCell = "*Total:";
// The grid shows the table's columns 1 to 7; column 0 is the vertical header.
int tableColumn(int viewColumn) {
    return viewColumn + 1;
}
// Name, Size and Type; the number column is the vertical header, the others are hidden.
struct ColumnWidth {
    int viewColumn;
    int width;
};
constexpr ColumnWidth kColumnWidths[] = {{0, 469}, {2, 80}, {4, 60}, {5, 120}, {6, 120}};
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
        case Qt::ToolTipRole: {
            const std::string& cell = m_table.cell(row, col);
            // Names are shown as the system writes paths; the table keeps its own form. A
            // total says how many files it adds up.
            if (col == DifferencesTable::kNameCol) {
                QString name = QString::fromStdString(platform::toNativeName(cell));
                if (role == Qt::DisplayRole && cell == kTotalCell)
                    name += QString(" %1 %2")
                                .arg(QLocale().toString(filesInSection(row)))
                                .arg(filesInSection(row) == 1 ? "file" : "files");
                return name;
            }
            // Sizes in readable units, the exact bytes in the tooltip.
            if (col == DifferencesTable::kSizeCol && !cell.empty()) {
                const qint64 bytes = QString::fromStdString(cell).toLongLong();
                if (role == Qt::ToolTipRole) return QLocale().toString(bytes) + " bytes";
                return QLocale().formattedDataSize(bytes);
            }
            if (role == Qt::ToolTipRole) return {};
            return QString::fromStdString(cell);
        }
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

int DifferencesModel::filesInSection(int totalRow) const {
    // Sections 1 to 4 end at a, b, c and d; a title and a blank row stand between them.
    const DifferencesTable& t = m_table;
    if (totalRow == t.a + 1) return t.a - 1;
    if (totalRow == t.b + 1) return t.b - t.a - 3;
    if (totalRow == t.c + 1 && t.c > t.b) return t.c - t.b - 3;
    if (totalRow == t.d + 1 && t.d > t.c) return t.d - t.c - 3;
    return 0;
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
        // A conflict takes no mark, and must not keep the others from being unmarked.
        if (directionOf(m_table.codeOf(row)) == Direction::Conflict) continue;
        files << viewRow;
        allMarked = allMarked && isMarked(m_table.codeOf(row));
    }
    for (int viewRow : files)
        if (isMarked(m_table.codeOf(tableRow(viewRow))) == allMarked) toggle(viewRow);
}

DifferencesFilter::DifferencesFilter(DifferencesModel& model, QObject* parent)
    : QSortFilterProxyModel(parent), m_model(model) {
    setSourceModel(&model);
}

void DifferencesFilter::setLetterShown(char letter, bool shown) {
    if (shown == !m_hidden.contains(letter)) return;
    if (shown)
        m_hidden.remove(letter);
    else
        m_hidden.insert(letter);
    refilter();
}

void DifferencesFilter::setSearch(const QString& text) {
    if (text == m_search) return;
    m_search = text;
    refilter();
}

void DifferencesFilter::refilter() {
    // The mapping made anew rather than refiltered: the rows that go are scattered over the
    // whole table, and a grid told of each range apart takes seconds over 100,000 rows.
    invalidate();
}

bool DifferencesFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    if (m_hidden.isEmpty() && m_search.isEmpty()) return true;
    const DifferencesTable& t = m_model.table();
    const int row = DifferencesModel::tableRow(sourceRow);
    if (t.cell(row, DifferencesTable::kCodeCol).empty()) return true;
    if (m_hidden.contains(actionMark(t.codeOf(row)).letter)) return false;
    if (m_search.isEmpty()) return true;
    return QString::fromStdString(t.cell(row, DifferencesTable::kNameCol))
        .contains(m_search, Qt::CaseInsensitive);
}

NumberColumn::NumberColumn(DifferencesModel& model, DifferencesFilter& filter, QWidget* parent)
    : QHeaderView(Qt::Vertical, parent), m_model(model), m_filter(filter) {
    setSectionsClickable(true);
    setHighlightSections(false);
}

void NumberColumn::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    const ActionMark mark = actionMark(
        m_model.table().codeOf(DifferencesModel::tableRow(m_filter.modelRow(logicalIndex))));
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
      m_filter(new DifferencesFilter(*m_model, this)),
      m_summary(new QLabel(this)),
      m_search(nullptr),
      m_grid(new QTableView(this)),
      m_ok(new QPushButton("&OK", this)),
      m_cancel(new QPushButton("&Cancel", this)) {
    setObjectName("TForm2");
    move(kDesignedPlace);
    m_grid->setObjectName("StringGrid1");
    m_grid->setModel(m_filter);
    m_grid->setVerticalHeader(new NumberColumn(*m_model, *m_filter, m_grid));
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
    connect(m_model, &QAbstractItemModel::dataChanged, this, &TForm2::showSummary);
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
    layout->setSpacing(0);
    auto* top = new QVBoxLayout;
    top->setContentsMargins(6, 4, 6, 4);
    top->setSpacing(4);
    m_summary->setObjectName("Summary");
    m_summary->setWordWrap(true);
    top->addWidget(m_summary);
    top->addWidget(makeFilterRow());
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addSpacing(kGridGap);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(kOkLeft, 0, kCancelRight, 0);
    buttons->addWidget(m_ok);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    for (QPushButton* b : {m_ok, m_cancel}) b->setMinimumSize(kButtonSize);
}

QWidget* TForm2::makeFilterRow() {
    auto* row = new QWidget(this);
    row->setObjectName("FilterRow");
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* show = new QLabel("Show:", row);
    line->addWidget(show);
    // One box a letter of the legend, each in its colour's meaning; unchecked hides its files.
    QString letters;
    for (const ActionInfo& action : kActionTable)
        if (!letters.contains(QChar(action.letter))) letters += QChar(action.letter);
    for (const QChar letter : letters) {
        auto* box = new QCheckBox(letter, row);
        box->setObjectName(QString("Show") + letter);
        box->setChecked(true);
        for (const ActionInfo& action : kActionTable)
            if (action.letter == letter && !action.legend.empty())
                box->setToolTip(QString::fromUtf8(action.legend.data(),
                                                  static_cast<qsizetype>(action.legend.size()))
                                    .mid(2));
        const char ascii = letter.toLatin1();
        connect(box, &QCheckBox::toggled, this,
                [this, ascii](bool on) { m_filter->setLetterShown(ascii, on); });
        line->addWidget(box);
    }
    line->addSpacing(12);
    m_search = new QLineEdit(row);
    m_search->setObjectName("Search");
    m_search->setPlaceholderText("Search names");
    m_search->setToolTip("Shows only the files whose name holds this text");
    m_search->setClearButtonEnabled(true);
    auto* searchLabel = new QLabel("Sea&rch:", row);
    searchLabel->setBuddy(m_search);
    line->addWidget(searchLabel);
    line->addWidget(m_search, 1);
    connect(m_search, &QLineEdit::textChanged, m_filter, &DifferencesFilter::setSearch);
    showSummary();
    return row;
}

QString TForm2::summary() const {
    const DifferencesTable& t = m_model->table();
    int toDestination = 0, toSource = 0, deleted = 0, conflicts = 0, marked = 0;
    int64_t bytes[3] = {0, 0, 0};
    for (int row = 1; row < t.rowCount(); ++row) {
        if (t.cell(row, DifferencesTable::kCodeCol).empty()) continue;
        const int code = t.codeOf(row);
        if (isMarked(code)) {
            ++marked;
            continue;
        }
        const int64_t size =
            QString::fromStdString(t.cell(row, DifferencesTable::kSizeCol)).toLongLong();
        switch (directionOf(code)) {
            case Direction::TowardDestination:
                ++toDestination, bytes[0] += size;
                break;
            case Direction::TowardSource:
                ++toSource, bytes[1] += size;
                break;
            case Direction::Deletion:
                ++deleted, bytes[2] += size;
                break;
            case Direction::Conflict:
                ++conflicts;
                break;
            case Direction::None:
                break;
        }
    }
    const QLocale locale;
    auto part = [&locale](int files, int64_t size) {
        return QString("%1 files (%2)").arg(locale.toString(files), locale.formattedDataSize(size));
    };
    QString text = "To the destination: " + part(toDestination, bytes[0]) +
                   "; to the source: " + part(toSource, bytes[1]);
    if (t.c > t.b) text += "; to delete: " + part(deleted, bytes[2]);
    if (conflicts) text += QString("; conflicts left alone: %1").arg(locale.toString(conflicts));
    return text + QString("; marked \"don't touch\": %1").arg(locale.toString(marked));
}

void TForm2::showSummary() {
    m_summary->setText(summary());
}

namespace {
// The grid's columns beside the name whose widths the user may set.
constexpr int kSizedColumns[] = {2, 4, 5, 6};
}  // namespace

std::vector<int> TForm2::columnWidths() const {
    std::vector<int> widths;
    for (int column : kSizedColumns) widths.push_back(m_grid->columnWidth(column));
    return widths;
}

void TForm2::setColumnWidths(const std::vector<int>& widths) {
    if (widths.size() != std::size(kSizedColumns)) return;
    for (size_t i = 0; i < widths.size(); ++i)
        if (widths[i] > 0) m_grid->setColumnWidth(kSizedColumns[i], widths[i]);
}

QModelIndex TForm2::gridIndex(int modelRow, int column) const {
    return m_filter->mapFromSource(m_model->index(modelRow, column));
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
    // However narrow the window, the name column keeps its title in view; beyond that the
    // grid scrolls sideways.
    m_grid->horizontalHeader()->setMinimumSectionSize(
        bold.horizontalAdvance(QString::fromStdString(table.cell(0, DifferencesTable::kNameCol))) +
        kCellPadding);
    int needed = m_grid->verticalHeader()->width() + 2 * m_grid->frameWidth() +
                 m_grid->verticalScrollBar()->sizeHint().width();
    for (const ColumnWidth& c : kColumnWidths) {
        const int column = tableColumn(c.viewColumn);
        int width = c.width;
        // Types and dates are short: each column is as wide as its longest one. Sizes show
        // in units, a few characters. Names may be long: the column takes the room left,
        // and the name shows in full in its tooltip.
        if (column == DifferencesTable::kSizeCol)
            width = std::max(width, bold.horizontalAdvance("1,023.99 MiB") + kCellPadding);
        else if (column != DifferencesTable::kNameCol)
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
    if (current.isValid()) m_model->toggle(m_filter->mapToSource(current).row());
}

void TForm2::toggleSelectedRows() {
    QList<int> rows;
    for (const QModelIndex& index : m_grid->selectionModel()->selectedRows())
        rows << m_filter->mapToSource(index).row();
    if (rows.isEmpty() && m_grid->currentIndex().isValid())
        rows << m_filter->mapToSource(m_grid->currentIndex()).row();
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
    if (!m_grid->currentIndex().isValid() && m_filter->rowCount() > 0)
        m_grid->setCurrentIndex(m_filter->index(0, 0));
}

}  // namespace dorvan::qt
