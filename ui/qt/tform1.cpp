#include "ui/qt/tform1.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QStyledItemDelegate>

#include "commands/archive.h"
#include "commands/backup.h"
#include "commands/destination_updates.h"
#include "commands/list_file.h"
#include "commands/synchronize.h"
#include "setfile/file_commands.h"
#include "setfile/session.h"
#include "ui/list_editing.h"
#include "ui/main_layout.h"
#include "ui/options_command.h"
#include "ui/path_autoset.h"
#include "ui/qt/colour.h"
#include "ui/qt/qt_port.h"

namespace dorvan::qt {

namespace {

QRect toQRect(const LayoutRect& r) {
    return QRect(r.left, r.top, r.width, r.height);
}
LayoutRect layoutRect(const QRect& r) {
    return {r.left(), r.top(), r.width(), r.height()};
}

// Paints one row of the three lists: the text 17 pixels in, the coloured marker at the
// left, and the "F" of a single-file source.
class RowDelegate : public QStyledItemDelegate {
  public:
    RowDelegate(TForm1& form, MainList list)
        : QStyledItemDelegate(&form), m_form(form), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& pal = option.palette;
        painter->save();
        painter->fillRect(option.rect, selected ? pal.highlight() : pal.base());
        const LayoutRect row = layoutRect(option.rect);
        const RowLook look =
            rowLook(m_form.session().BackupSet, m_list, index.row(), m_form.otherDestChecked());
        QColor text = selected ? pal.highlightedText().color() : pal.text().color();
        if (look.text) text = toQColor(*look.text);
        painter->setPen(text);
        const LayoutPoint origin = rowTextOrigin(row);
        painter->drawText(
            QRect(origin.x, origin.y, option.rect.right() - origin.x, option.rect.height()),
            Qt::AlignLeft | Qt::AlignVCenter, index.data().toString());
        const QRect marker = toQRect(markerRect(row));
        painter->fillRect(marker, toQColor(look.marker));
        if (look.letterF) {
            const int w = painter->fontMetrics().horizontalAdvance('F');
            const LayoutPoint at = letterOrigin(markerRect(row), w);
            painter->setClipRect(marker);
            painter->setPen(Qt::black);
            painter->drawText(QRect(at.x, at.y, w + 1, marker.height()),
                              Qt::AlignLeft | Qt::AlignTop, "F");
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), kListRowHeight};
    }

  private:
    TForm1& m_form;
    MainList m_list;
};

// Tells the window which list took the focus.
class FocusWatcher : public QObject {
  public:
    FocusWatcher(QObject* parent, std::function<void()> onFocus)
        : QObject(parent), m_onFocus(std::move(onFocus)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) m_onFocus();
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> m_onFocus;
};

}  // namespace

TForm1::TForm1(Session& session, QtPort& port)
    : m_session(session), m_port(port), m_client(new QWidget(this)) {
    setObjectName("TForm1");
    setCentralWidget(m_client);
    QFont bold = font();
    bold.setBold(true);
    m_label1 = new QLabel("Source", m_client);
    m_label1->setFont(bold);
    m_label2 = new QLabel("Destination", m_client);
    m_label2->setFont(bold);

    makeButton("BackUp", "BackUp");
    makeButton("Button1add", "Add...");
    makeButton("Button2add", "Add...");
    m_checkBox1 = new QCheckBox("Other copy destination", m_client);
    m_checkBox1->setObjectName("CheckBox1");
    m_checkBox1->setFont(bold);
    makeButton("Button3add", "Change...")->setEnabled(false);
    m_lists[0] = makeList(kSourceList);
    makeButton("Button1change", "Change...");
    makeButton("Button1delete", "Delete...");
    m_lists[1] = makeList(kDestList);
    makeButton("Button2Change", "Change...");
    m_lists[2] = makeList(kOtherDestList);
    m_lists[2]->setEnabled(false);
    makeButton("Button2Update", "Update");
    makeButton("Compare", "Compare");

    m_statusPanel = new QLabel("Ready", this);
    m_statusPanel->setObjectName("StatusPanel");
    m_statusPanel->setFixedWidth(50);
    statusBar()->addWidget(m_statusPanel);
    statusBar()->setSizeGripEnabled(true);
    CheckBox1Click();

    auto on = [this](const char* name, auto command) {
        connect(button(name), &QPushButton::clicked, this, [this, command] { run(command); });
    };
    on("BackUp", BackupCommand);
    on("Compare", CompareCommand);
    on("Button1add", Button1addClick);
    on("Button1change", Button1changeClick);
    on("Button1delete", Button1deleteClick);
    on("Button2add", Button2addClick);
    on("Button2Change", Button2ChangeClick);
    on("Button2Update", UpdateDestination1Click);
    on("Button3add", Button3addClick);
    connect(m_checkBox1, &QCheckBox::toggled, this, [this](bool checked) {
        dorvan::CheckBox1Click(m_session, checked);
        CheckBox1Click();
    });
    buildMenus();

    // Every control's place comes from the layout, for the designed size to begin with.
    move(kDesignedWindow.left, kDesignedWindow.top);
    setMinimumSize(kMinWindowWidth - kFrameWidth, kMinWindowHeight - kFrameHeight);
    resize(kDesignedWindow.width - kFrameWidth, kDesignedWindow.height - kFrameHeight);
    FormResize();
}

QPushButton* TForm1::makeButton(const char* name, const char* caption) {
    auto* b = new QPushButton(caption, m_client);
    b->setObjectName(name);
    return b;
}

QListWidget* TForm1::makeList(int tag) {
    auto* list = new QListWidget(m_client);
    list->setObjectName(QString("ListBox%1").arg(tag));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true);
    list->setItemDelegate(new RowDelegate(*this, static_cast<MainList>(tag)));
    list->installEventFilter(new FocusWatcher(list, [this, tag] { ListBox1Enter(tag); }));
    connect(list, &QListWidget::currentRowChanged, this,
            [this, tag](int row) { followSelection(tag, row); });
    return list;
}

void TForm1::buildMenus() {
    struct Item {
        const char* menu;
        const char* text;
        const char* name;
        void (*command)(Session&);
    };
    static const Item items[] = {
        {"File", "New", "New1", New1Click},
        {"File", "Open", "Open1", [](Session& s) { Open1Click(s); }},
        {"File", "Save", "Save1", [](Session& s) { Save1Click(s); }},
        {"File", "Save as...", "SaveAs1", [](Session& s) { SaveAs1Click(s); }},
        {"File", "Exit", "Exit1", nullptr},
        {"Source", "Add...", "Add1", Button1addClick},
        {"Source", "Change...", "Change1", Button1changeClick},
        {"Source", "Delete...", "Delete1", Button1deleteClick},
        {"Source", "add file", "addfile1", addfile1Click},
        {"Destination", "Add...", "Add2", Button2addClick},
        {"Destination", "Change...", "Change2", Button2ChangeClick},
        {"Destination", "Update Destination", "UpdateDestination1", UpdateDestination1Click},
        {"Destination", "Update All destinations", "UpdateAlldestinations1",
         UpdateAlldestinations1Click},
        {"Destination", "Force update All destinations", "ForceupdateAlldestinations1",
         ForceupdateAlldestinations1Click},
        {"Destination", "Set all path (base)", "Autosetbasepath1", Autosetbasepath1Click},
        {"Destination", "Set all path (add)", "Autosetaddpath1", Autosetaddpath1Click},
        {"Destination", "Add-Update Destination", "AddUpdateDestination1",
         AddUpdateDestination1Click},
        {"OtherDest", "Change...", "Change3", Button3addClick},
        {"OtherDest", "Set all path (base)", "Setallpathbase1", Setallpathbase1Click},
        {"OtherDest", "Set all path (add)", "Setallpathadd1", Setallpathadd1Click},
        {"OtherDest", "Clear", "Clear1", Clear1Click},
        {"BackUp", "BackUp", "BackUp1", BackupCommand},
        {"BackUp", "Compare", "Compare1", CompareCommand},
        {"BackUp", "Archive...", "Archive1", Archive1Click},
        {"BackUp", "Changes to file", "Changestofile1", Changestofile1Click},
        {"Synchronize", "Synchronize", "Syncronize1", SynchronizeCommand},
        {"Synchronize", "Compare", "Compare2", SyncCompareCommand},
        {"Options", "Options", "Options1", [](Session& s) { Options1Click(s); }},
        {"Help", "About", "About1", [](Session& s) { s.port.showAbout(); }},
    };
    QMenu* menu = nullptr;
    QString current;
    for (const Item& item : items) {
        if (current != item.menu) {
            current = item.menu;
            menu = menuBar()->addMenu(current);
            menu->setObjectName(current);
        }
        QAction* action = menu->addAction(item.text);
        action->setObjectName(item.name);
        if (!item.command) {
            connect(action, &QAction::triggered, this, &QWidget::close);
            continue;
        }
        auto command = item.command;
        connect(action, &QAction::triggered, this, [this, command] { run(command); });
    }
}

template <class Command>
void TForm1::run(Command command) {
    command(m_session);
    m_checkBox1->blockSignals(true);
    m_checkBox1->setChecked(m_session.view.otherDestChecked());
    m_checkBox1->blockSignals(false);
    CheckBox1Click();
    for (auto* list : m_lists) list->viewport()->update();
}

QString TForm1::busyText() const {
    return m_statusPanel->text();
}
void TForm1::setBusyText(const QString& text) {
    m_statusPanel->setText(text);
}

QListWidget* TForm1::list(int tag) const {
    return m_lists[tag - 1];
}

QPushButton* TForm1::button(const char* name) const {
    return m_client->findChild<QPushButton*>(name);
}

void TForm1::refreshLists() {
    const tnsbackup& set = m_session.BackupSet;
    m_following = true;
    for (int tag = kSourceList; tag <= kOtherDestList; ++tag) {
        QListWidget* l = list(tag);
        l->clear();
        for (int i = 0; i < set.Count(); ++i) {
            const tslot1& e = set[i];
            const std::string& text = tag == kSourceList ? e.source
                                      : tag == kDestList ? e.destination
                                                         : e.adestination;
            l->addItem(QString::fromStdString(text));
        }
    }
    m_following = false;
}

void TForm1::redrawRow(int tag, int row) {
    QListWidget* l = list(tag);
    if (QListWidgetItem* item = l->item(row)) l->update(l->indexFromItem(item));
}

int TForm1::selectedRow(int tag) const {
    const QListWidget* l = list(tag);
    const auto selected = l->selectedItems();
    return selected.isEmpty() ? -1 : l->row(selected.first());
}

void TForm1::setSelectedRow(int tag, int row) {
    QListWidget* l = list(tag);
    const bool was = m_following;
    m_following = true;
    if (row < 0 || row >= l->count()) {
        l->clearSelection();
        l->setCurrentRow(-1);
    } else {
        l->setCurrentRow(row);
    }
    m_following = was;
}

bool TForm1::otherDestChecked() const {
    return m_checkBox1->isChecked();
}

void TForm1::setOtherDestChecked(bool checked) {
    if (m_checkBox1->isChecked() != checked) m_checkBox1->setChecked(checked);
}

void TForm1::ListBox1Enter(int tag) {
    dorvan::ListBox1Enter(m_session, tag);
}

void TForm1::followSelection(int tag, int row) {
    if (m_following || !leadsSelection(m_session.ActiveList, static_cast<MainList>(tag))) return;
    m_following = true;
    for (int other = kSourceList; other <= kOtherDestList; ++other)
        if (other != tag) list(other)->setCurrentRow(row);
    m_following = false;
}

void TForm1::CheckBox1Click() {
    // The caption turns grey and the other destinations are disabled while unchecked.
    const bool checked = m_checkBox1->isChecked();
    QPalette pal = m_checkBox1->palette();
    pal.setColor(QPalette::WindowText, checked
                                           ? palette().color(QPalette::ButtonText)
                                           : palette().color(QPalette::Disabled, QPalette::Text));
    m_checkBox1->setPalette(pal);
    list(kOtherDestList)->setEnabled(checked);
    button("Button3add")->setEnabled(checked);
    list(kOtherDestList)->viewport()->update();
}

void TForm1::FormResize() {
    const MainLayout l = mainLayout(width() + kFrameWidth, height() + kFrameHeight);
    m_label1->setGeometry(toQRect(l.sourceLabel));
    m_label2->setGeometry(toQRect(l.destinationLabel));
    m_lists[0]->setGeometry(toQRect(l.sourceList));
    m_lists[1]->setGeometry(toQRect(l.destList));
    m_lists[2]->setGeometry(toQRect(l.otherDestList));
    m_checkBox1->setGeometry(toQRect(l.otherDestBox));
    button("Button1add")->setGeometry(toQRect(l.button1add));
    button("Button1change")->setGeometry(toQRect(l.button1change));
    button("Button1delete")->setGeometry(toQRect(l.button1delete));
    button("Button2add")->setGeometry(toQRect(l.button2add));
    button("Button2Change")->setGeometry(toQRect(l.button2Change));
    button("Button2Update")->setGeometry(toQRect(l.updateButton));
    button("Button3add")->setGeometry(toQRect(l.button3add));
    button("BackUp")->setGeometry(toQRect(l.backUpButton));
    button("Compare")->setGeometry(toQRect(l.compareButton));
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    FormResize();
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (FormCloseQuery(m_session))
        event->accept();
    else
        event->ignore();
}

}  // namespace dorvan::qt
