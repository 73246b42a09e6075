/*
 * Builds the main window and links it to the session's commands. The three lists show one row per
 * entry of the set, so the same row number means the same entry in each, and a selection made in
 * the leading list is copied to the other two. Buttons, menu items and drops go through run(),
 * which passes the command to m_gate and, if it ran, brings title, check box and lists up to date.
 * While a command is busy, showBusy() disables what could change the set, and a close asked for
 * meanwhile is put off until the command has ended. Widgets are found by object name, so they must
 * be made before layOut() and the connections use them.
 */
#include "ui/qt/tform1.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProxyStyle>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "commands/archive.h"
#include "commands/backup.h"
#include "commands/destination_updates.h"
#include "commands/list_file.h"
#include "commands/synchronize.h"
#include "setfile/file_commands.h"
#include "setfile/session.h"
#include "ui/exclusion_editing.h"
#include "ui/list_editing.h"
#include "ui/options_command.h"
#include "ui/path_autoset.h"
#include "ui/qt/keyboard_access.h"
#include "ui/qt/log_window.h"
#include "ui/qt/qt_port.h"
#include "ui/qt/row_delegate.h"
#include "ui/qt/window_room.h"
#include "ui/window_memory.h"

namespace dorvan::qt {

namespace {

// Tells the window which list took the focus.
class FocusWatcher : public QObject {
  public:
    // The parent owns the watcher. makeList() passes the watched list itself, so the two go
    // together.
    FocusWatcher(QObject* parent, std::function<void()> onFocus)
        : QObject(parent), m_onFocus(std::move(onFocus)) {}
    // Only looks on: the base class returns false, so the list still receives the focus event and
    // handles it as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) m_onFocus();
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> m_onFocus;
};

// A list of entries: it asks for room for several rows in the font it has, and takes
// what more the window gives it.
class EntryList : public QListWidget {
  public:
    using Drop = std::function<void(int row, const std::vector<std::string>& folders)>;
    EntryList(QWidget* parent, Drop onDrop) : QListWidget(parent), m_onDrop(std::move(onDrop)) {
        setAcceptDrops(true);
    }
    QSize sizeHint() const override { return rows(kShownRows, kListWidthChars); }
    QSize minimumSizeHint() const override { return rows(kLeastRows, kLeastWidthChars); }

  protected:
    // Folders dragged from a file manager may be dropped on the list.
    void dragEnterEvent(QDragEnterEvent* event) override { take(*event); }
    void dragMoveEvent(QDragMoveEvent* event) override { take(*event); }
    // Links that are not local files are left out, and a drop with none left is refused. The row
    // is -1 when the drop lands below the last entry, because indexAt() then gives an invalid
    // index; the handler has to accept that value.
    void dropEvent(QDropEvent* event) override {
        std::vector<std::string> folders;
        for (const QUrl& url : event->mimeData()->urls())
            if (url.isLocalFile()) folders.push_back(url.toLocalFile().toStdString());
        if (folders.empty()) return event->ignore();
        event->acceptProposedAction();
        m_onDrop(indexAt(event->position().toPoint()).row(), folders);
    }

  private:
    // While dragging, any link is enough to show the drop as possible; whether it is a local file
    // is settled in dropEvent().
    static void take(QDropEvent& event) {
        if (event.mimeData()->hasUrls())
            event.acceptProposedAction();
        else
            event.ignore();
    }
    Drop m_onDrop;

    // The rows a list shows when the window opens, and the least it keeps.
    static constexpr int kShownRows = 5;
    static constexpr int kLeastRows = 2;
    static constexpr int kListWidthChars = 48;
    static constexpr int kLeastWidthChars = 16;
    // The size for n rows and a number of average characters, with the frame counted on both
    // sides. With rows 20 pixels high and a frame of 1, five rows need 5 * 20 + 2 = 102 pixels of
    // height. It uses rowHeight(), as RowDelegate::sizeHint() does, so whole rows fit.
    QSize rows(int n, int chars) const {
        const int frame = 2 * frameWidth();
        return QSize(fontMetrics().averageCharWidth() * chars + frame,
                     n * rowHeight(fontMetrics().height()) + frame);
    }
};

}  // namespace

// The order matters: m_client comes first because the lists and buttons are its children, layOut()
// and the connections look buttons up by name, and the size is worked out last, when the layout
// and menus are there to be measured.
TForm1::TForm1(Session& session, QtPort& port) : m_session(session), m_port(port), m_gate(session) {
    setObjectName("TForm1");
    // A window too large for the screen scrolls rather than losing controls off its edge.
    auto* area = new FittingScrollArea(this);
    m_client = new QWidget(area);
    m_client->setObjectName("client");
    area->setWidget(m_client);
    setCentralWidget(area);
    QFont bold = font();
    bold.setBold(true);
    // Created top to bottom and left to right, which is the order Tab takes; each
    // caption's mnemonic is unique in the window, menus included.
    m_label1 = new QLabel("Source", m_client);
    m_label1->setObjectName("Label1");
    m_label1->setFont(bold);
    m_lists[0] = makeList(kSourceList);
    makeButton("Button1add", "&Add...", "Adds a source folder");
    makeButton("Button1change", "&Change...", "Chooses another folder for the selected source");
    makeButton("Button1delete", "De&lete...", "Removes the selected entry from the set");
    m_label2 = new QLabel("Destination", m_client);
    m_label2->setObjectName("Label2");
    m_label2->setFont(bold);
    m_lists[1] = makeList(kDestList);
    makeButton("Button2add", "A&dd...", "Adds an entry with this destination folder");
    makeButton("Button2Change", "Cha&nge...",
               "Chooses another destination folder for the selected entry");
    makeButton("Button2Update", "&Update",
               "Reads the selected destination again, so that its listing is current");
    m_checkBox1 = new QCheckBox("O&ther copy destination", m_client);
    m_checkBox1->setObjectName("CheckBox1");
    m_checkBox1->setFont(bold);
    m_checkBox1->setToolTip("Backup also copies each entry to its other destination");
    m_lists[2] = makeList(kOtherDestList);
    m_lists[2]->setEnabled(false);
    makeButton("Button3add", "Chan&ge...",
               "Chooses the other destination folder of the selected entry")
        ->setEnabled(false);
    makeButton("BackUp", "Bac&kUp", "Copies what changed from every source to its destination");
    makeButton("Compare", "Co&mpare", "Shows what BackUp would copy, and copies nothing");
    layOut();

    m_statusPanel = new QLabel("Ready", this);
    m_statusPanel->setObjectName("StatusPanel");
    m_statusPanel->setMinimumWidth(50);
    statusBar()->addWidget(m_statusPanel);
    statusBar()->setSizeGripEnabled(true);
    // Brings the third list and its button in line with the box once at the start; later calls
    // follow each change of the box.
    CheckBox1Click();

    // Connects a button to a command. The caption is read at the click, not here, so the command
    // goes by the text the button has then.
    auto on = [this](const char* name, auto command) {
        QPushButton* b = button(name);
        connect(b, &QPushButton::clicked, this,
                [this, b, command] { run(Reach::Changes, shownCaption(b->text()), command); });
    };
    on("BackUp", BackupCommand);
    on("Compare", CompareCommand);
    on("Button1add", Button1addClick);
    on("Button1change", Button1changeClick);
    // The deleted entries are kept in m_deleted, which the menu's Delete and Undo Delete use too,
    // so a deletion by button can be undone from the menu.
    on("Button1delete", [this](Session& s) { Button1deleteClick(s, m_deleted); });
    on("Button2add", Button2addClick);
    on("Button2Change", Button2ChangeClick);
    on("Button2Update", UpdateDestination1Click);
    on("Button3add", Button3addClick);
    // toggled also fires when code changes the box, as setOtherDestChecked() does. The free
    // CheckBox1Click needs its namespace here, since the member of the same name hides it; the
    // first changes the session, the second only the widgets.
    connect(m_checkBox1, &QCheckBox::toggled, this, [this](bool checked) {
        // A command that unchecks the box has already run this logic itself.
        m_gate.run(Reach::Changes, shownCaption(m_checkBox1->text()).toStdString(),
                   [checked](Session& s) { dorvan::CheckBox1Click(s, checked); });
        CheckBox1Click();
    });
    buildMenus();
    buildKeys();

    // The window opens at its designed place, as large as its layout and menus want, within
    // the screen.
    move(kDesignedPlace);
    keepWithinScreen(*this);
    openWithinScreen(*this, openingSize());
}

// A height of 0 asks for nothing: joined with another size by expandedTo(), only the width can
// grow. A window of 700 by 500 whose menus need 760 becomes 760 by 500.
QSize TForm1::openingSize() const {
    // The menus in one row where the screen has room for them.
    return QSize(menuBar()->sizeHint().width(), 0);
}

// A grid of two columns: captions, box and lists on the left, each list's buttons beside it on the
// right. It must run after the widgets are made, as button() gives null for a name that does not
// exist yet.
void TForm1::layOut() {
    auto* grid = new QGridLayout(m_client);
    grid->setContentsMargins(9, 0, 9, 6);
    grid->setVerticalSpacing(4);
    grid->setHorizontalSpacing(7);
    // The stretch at the end takes the spare height, so the buttons stay together at the top when
    // the list beside them grows.
    auto column = [this](std::initializer_list<const char*> names) {
        auto* box = new QVBoxLayout;
        box->setSpacing(7);
        for (const char* name : names) box->addWidget(button(name));
        box->addStretch(1);
        return box;
    };
    grid->addWidget(m_label1, 0, 0);
    grid->addWidget(m_lists[0], 1, 0);
    grid->addLayout(column({"Button1add", "Button1change", "Button1delete"}), 1, 1);
    grid->addWidget(m_label2, 2, 0);
    grid->addWidget(m_lists[1], 3, 0);
    grid->addLayout(column({"Button2add", "Button2Change", "Button2Update"}), 3, 1);
    grid->addWidget(m_checkBox1, 4, 0);
    grid->addWidget(m_lists[2], 5, 0);
    grid->addLayout(column({"Button3add"}), 5, 1);
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(9);
    bottom->addWidget(button("BackUp"));
    bottom->addWidget(button("Compare"));
    bottom->addStretch(1);
    // Spans both columns, so the bottom buttons do not widen the column of side buttons.
    grid->addLayout(bottom, 6, 0, 1, 2);
    // The lists take the room the window gets, in both directions, shared equally.
    for (int row : {1, 3, 5}) grid->setRowStretch(row, 1);
    // Only the lists' column stretches; the side buttons keep their width when the window is
    // widened.
    grid->setColumnStretch(0, 1);
    for (const char* name : {"Button1add", "Button1change", "Button1delete", "Button2add",
                             "Button2Change", "Button2Update", "Button3add"})
        button(name)->setMinimumWidth(kSideButtonWidth);
    for (const char* name : {"BackUp", "Compare"}) {
        button(name)->setMinimumSize(kBottomButtonSize);
        button(name)->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    }
}

QPushButton* TForm1::makeButton(const char* name, const char* caption, const char* tip) {
    auto* b = new QPushButton(caption, m_client);
    b->setObjectName(name);
    b->setToolTip(tip);
    return b;
}

// The tag is the list's number from 1 to 3: list() finds it at m_lists[tag - 1], and it is cast to
// MainList for the delegate and the commands.
QListWidget* TForm1::makeList(int tag) {
    auto* list =
        new EntryList(m_client, [this, tag](int row, const std::vector<std::string>& folders) {
            // A drop is run like a click on a button, so the gate and the updating afterwards
            // apply to it as well.
            run(Reach::Changes, "Add...", [tag, row, folders](Session& s) {
                dropFolders(s, static_cast<MainList>(tag), row, folders);
            });
        });
    list->setObjectName(QString("ListBox%1").arg(tag));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows are as wide as their paths: a long one scrolls the list sideways.
    list->setUniformItemSizes(false);
    list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // A view does not take ownership of its delegate; this one belongs to the form, which its
    // constructor makes its parent.
    list->setItemDelegate(new RowDelegate(*this, static_cast<MainList>(tag)));
    list->installEventFilter(new FocusWatcher(list, [this, tag] { ListBox1Enter(tag); }));
    // This signal comes for changes made by code too, so followSelection() has to tell those from
    // the user's own.
    connect(list, &QListWidget::currentRowChanged, this,
            [this, tag](int row) { followSelection(tag, row); });
    return list;
}

namespace {

// The desktop's keys for a standard command, or the usual ones where the desktop has none
// (as on some for Save as and Quit).
QKeySequence standardKeys(QKeySequence::StandardKey key, const char* usual) {
    // The desktop may offer several bindings for a command; the first is its preferred one, and
    // only that is used.
    const QList<QKeySequence> keys = QKeySequence::keyBindings(key);
    return keys.isEmpty() ? QKeySequence(usual) : keys.first();
}

}  // namespace

// The menus are built from one table, read top to bottom. Items of the same menu must stand
// together: a new menu starts whenever the menu text differs from the line before, so a stray item
// would open a second menu of the same name.
void TForm1::buildMenus() {
    struct Item {
        const char* menu;
        const char* text;
        const char* name;
        std::function<void(Session&)> command;
        // An empty sequence leaves the item without a shortcut.
        QKeySequence keys = {};
        // Changes is the default, so a new item is disabled during a command unless it is marked
        // Looks.
        Reach reach = Reach::Changes;
    };
    // The mnemonics are unique in each menu, and the menus' among themselves and the
    // window's buttons.
    const Item items[] = {
        {"&File", "&New", "New1", New1Click, standardKeys(QKeySequence::New, "Ctrl+N")},
        {"&File", "&Open", "Open1", [](Session& s) { Open1Click(s); },
         standardKeys(QKeySequence::Open, "Ctrl+O")},
        {"&File", "&Save", "Save1", [](Session& s) { Save1Click(s); },
         standardKeys(QKeySequence::Save, "Ctrl+S")},
        {"&File", "Save &as...", "SaveAs1", [](Session& s) { SaveAs1Click(s); },
         standardKeys(QKeySequence::SaveAs, "Ctrl+Shift+S")},
        {"&File", "E&xit", "Exit1", nullptr, standardKeys(QKeySequence::Quit, "Ctrl+Q"),
         Reach::Looks},
        {"&Source", "&Add...", "Add1", Button1addClick},
        {"&Source", "&Change...", "Change1", Button1changeClick},
        {"&Source", "&Delete...", "Delete1",
         [this](Session& s) { Button1deleteClick(s, m_deleted); }},
        {"&Source", "&Undo Delete", "UndoDelete1",
         [this](Session& s) { UndoDeleteClick(s, m_deleted); },
         standardKeys(QKeySequence::Undo, "Ctrl+Z")},
        {"&Source", "add &file", "addfile1", addfile1Click},
        {"&Source", "E&xclude...", "Exclude1", Exclude1Click},
        {"D&estination", "&Add...", "Add2", Button2addClick},
        {"D&estination", "&Change...", "Change2", Button2ChangeClick},
        {"D&estination", "&Update Destination", "UpdateDestination1", UpdateDestination1Click},
        {"D&estination", "Update A&ll destinations", "UpdateAlldestinations1",
         UpdateAlldestinations1Click},
        {"D&estination", "&Force update All destinations", "ForceupdateAlldestinations1",
         ForceupdateAlldestinations1Click},
        {"D&estination", "Set all path (&base)", "Autosetbasepath1", Autosetbasepath1Click},
        {"D&estination", "Set all path (a&dd)", "Autosetaddpath1", Autosetaddpath1Click},
        {"D&estination", "Add-Update Des&tination", "AddUpdateDestination1",
         AddUpdateDestination1Click},
        {"&OtherDest", "&Change...", "Change3", Button3addClick},
        {"&OtherDest", "Set all path (&base)", "Setallpathbase1", Setallpathbase1Click},
        {"&OtherDest", "Set all path (a&dd)", "Setallpathadd1", Setallpathadd1Click},
        {"&OtherDest", "C&lear", "Clear1", Clear1Click},
        {"&BackUp", "&BackUp", "BackUp1", BackupCommand, QKeySequence(Qt::CTRL | Qt::Key_B)},
        {"&BackUp", "&Compare", "Compare1", CompareCommand, QKeySequence(Qt::Key_F5)},
        {"&BackUp", "&Archive...", "Archive1", Archive1Click},
        {"&BackUp", "Changes to &file", "Changestofile1", Changestofile1Click},
        {"S&ynchronize", "&Synchronize", "Syncronize1", SynchronizeCommand,
         QKeySequence(Qt::Key_F9)},
        {"S&ynchronize", "&Compare", "Compare2", SyncCompareCommand},
        {"O&ptions", "&Options", "Options1", [](Session& s) { Options1Click(s); }},
        {"&Help", "Show &log", "ShowLog1", [this](Session&) { showLog(); }, {}, Reach::Looks},
        {"&Help", "&About", "About1", [](Session& s) { s.port.showAbout(); }, {}, Reach::Looks},
    };
    QMenu* menu = nullptr;
    QString current;
    for (const Item& item : items) {
        if (current != item.menu) {
            current = item.menu;
            menu = menuBar()->addMenu(current);
            menu->setObjectName(shownCaption(current));
        }
        QAction* action = menu->addAction(item.text);
        action->setObjectName(item.name);
        action->setShortcut(item.keys);
        // Kept so that enableChanges() can switch these off and on; the Looks items stay usable
        // while a command runs.
        if (item.reach == Reach::Changes) m_changingActions.push_back(action);
        // A missing command marks Exit, the one item that closes the window instead of going
        // through run().
        if (!item.command) {
            // The recent files come before Exit.
            QMenu* recent = new QMenu("Recent &files", menu);
            recent->setObjectName("RecentFiles");
            menu->insertMenu(action, recent);
            connect(recent, &QMenu::aboutToShow, this,
                    [this, recent] { fillRecentFiles(*recent); });
            // Closing asks to stop a running command first.
            connect(action, &QAction::triggered, this, &QWidget::close);
            continue;
        }
        // Copied for the lambda, because the table is gone once this method returns.
        auto command = item.command;
        const Reach reach = item.reach;
        const QString caption = shownCaption(item.text);
        connect(action, &QAction::triggered, this,
                [this, reach, caption, command] { run(reach, caption, command); });
    }
}

namespace {

// Alt alone puts the keyboard in the menu bar, as on other desktops; the style asks it of
// the menu bar, and not every style says so.
class MenuKeysStyle : public QProxyStyle {
  public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_MenuBar_AltKeyNavigation) return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

// The style is given to the menu bar as its child, since setStyle() does not take ownership; it
// then lives as long as the menu bar that uses it.
void TForm1::buildKeys() {
    auto* style = new MenuKeysStyle;
    style->setParent(menuBar());
    menuBar()->setStyle(style);
    // F10 opens the first menu, as on the other desktops.
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(f10, &QShortcut::activated, this, [this] {
        const QList<QAction*> menus = menuBar()->actions();
        if (!menus.isEmpty()) menuBar()->setActiveAction(menus.first());
    });
}

// The command can be a plain function or a lambda that takes the session. If the gate does not run
// it, nothing here is touched; otherwise the window is updated from the session, whatever the
// command did.
template <class Command>
void TForm1::run(Reach reach, const QString& caption, Command command) {
    if (!m_gate.run(reach, caption.toStdString(), command)) return;
    showTitle();
    // Undo reaches back to the last save: a saved set, or another one opened, has nothing to
    // put back.
    if (!m_session.Modified) m_deleted.clear();
    // Without the block, setChecked() would fire toggled and send the box's logic through the gate
    // as a second command.
    m_checkBox1->blockSignals(true);
    m_checkBox1->setChecked(m_session.view.otherDestChecked());
    m_checkBox1->blockSignals(false);
    // The blocked signal would have done this, so it is called directly.
    CheckBox1Click();
    // Row colours are worked out at painting from the set and the box, so all three lists are
    // repainted even if their texts are the same.
    for (auto* list : m_lists) list->viewport()->update();
}

QString TForm1::busyText() const {
    return m_statusPanel->text();
}
void TForm1::showLog() {
    // Written out first, so that the log file holds the latest lines when the window shows it.
    m_session.log.Flush();
    if (!m_logWindow)
        m_logWindow = new LogWindow(this, QString::fromStdString(m_session.log.LogFileName));
    m_logWindow->show();
    m_logWindow->raise();
    m_logWindow->activateWindow();
}

// The title is kept without its mark, so showTitle() can add or drop the star at any time: a
// modified set titled "Daily" shows as "*Daily", and as "Daily" again once saved.
void TForm1::setBaseTitle(const QString& title) {
    m_baseTitle = title;
    showTitle();
}

void TForm1::showTitle() {
    setWindowTitle((m_session.Modified ? "*" : "") + m_baseTitle);
}

// Called with true when a command starts and false when it ends. A set becomes a recent file only
// if the settings are read and the set has a name and no unsaved changes.
void TForm1::showBusy(bool busy) {
    m_statusPanel->setText(busy ? kBusy : kReady);
    showTitle();
    // A set opened or saved is the first of the recent files.
    if (!busy && m_session.settingsFile && !m_session.Untitled && !m_session.Modified)
        rememberRecent(*m_session.settingsFile, m_session.SetFileName);
    enableChanges(!busy);
    // The flag is cleared before the close is queued, so one request closes the window once; if
    // the user then declines, the window stays open and later commands do not close it.
    if (!busy && m_closeWhenReady) {
        m_closeWhenReady = false;
        // Once the stopped command has unwound.
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

// Switches all buttons alike, including the one for the other destination, and so must end with
// CheckBox1Click(): with the box unchecked, enabling turns that button on and the last call turns
// it off again.
void TForm1::enableChanges(bool enabled) {
    for (QAction* action : m_changingActions) action->setEnabled(enabled);
    for (QPushButton* b : m_client->findChildren<QPushButton*>()) b->setEnabled(enabled);
    m_checkBox1->setEnabled(enabled);
    // The other destination's Change... follows its box as well.
    CheckBox1Click();
}

QListWidget* TForm1::list(int tag) const {
    return m_lists[tag - 1];
}

// Null if no button has that name, so a name must match the one given to makeButton() letter for
// letter.
QPushButton* TForm1::button(const char* name) const {
    return m_client->findChild<QPushButton*>(name);
}

// Fills all three lists again from the set. m_following is on meanwhile, so that the row changes
// set off by clearing one list do not move the selection in the others. The old selection is lost;
// a caller that wants one sets it afterwards.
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
            auto* item = new QListWidgetItem(QString::fromStdString(text), l);
            // A path longer than the list shows in full here.
            item->setToolTip(item->text());
        }
    }
    m_following = false;
}

// item() gives null for a row outside the list, and such a call does nothing.
void TForm1::redrawRow(int tag, int row) {
    QListWidget* l = list(tag);
    if (QListWidgetItem* item = l->item(row)) l->update(l->indexFromItem(item));
}

// Goes by the selection, not the current row, since a list can have a current row with nothing
// selected. -1 means none.
int TForm1::selectedRow(int tag) const {
    const QListWidget* l = list(tag);
    const auto selected = l->selectedItems();
    return selected.isEmpty() ? -1 : l->row(selected.first());
}

// Sets the row in this list alone: m_following keeps followSelection() from passing it on. A row
// outside the list clears both the selection and the current row. The flag's earlier value is put
// back, so a call made while it was already on does not switch it off too soon.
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

// RowDelegate picks the highlight by which list has the focus, so a change of focus alters the
// look of all three, not only the one entered.
void TForm1::ListBox1Enter(int tag) {
    dorvan::ListBox1Enter(m_session, tag);
    // The list with the keyboard shows its selection apart from the two that follow it.
    for (auto* l : m_lists) l->viewport()->update();
}

// Copies the row of the leading list to the other two. Choosing row 3 under Source sets row 3 in
// both others; each of them signals its own change, which comes back here and ends at m_following.
// Without that check, or with a list that does not lead, the lists could drive each other.
void TForm1::followSelection(int tag, int row) {
    if (m_following || !leadsSelection(m_session.ActiveList, static_cast<MainList>(tag))) return;
    m_following = true;
    for (int other = kSourceList; other <= kOtherDestList; ++other)
        if (other != tag) list(other)->setCurrentRow(row);
    m_following = false;
}

void TForm1::CheckBox1Click() {
    // The other destinations are disabled while unchecked; the box's own caption keeps the
    // palette's text colour, so that it never looks disabled itself.
    const bool checked = m_checkBox1->isChecked();
    // The list follows the box alone, but its button also needs the gate to be open, so ticking
    // the box cannot enable the button while a command runs.
    list(kOtherDestList)->setEnabled(checked);
    button("Button3add")->setEnabled(checked && m_gate.open(Reach::Changes));
    list(kOtherDestList)->viewport()->update();
}

void TForm1::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // A larger desktop font grows the window to what its layout then needs.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // Row heights come from the font, so the rows are laid out afresh. The window only grows
        // here, as expandedTo() never gives less than the present size, and a hidden window is
        // left as it is.
        for (auto* l : m_lists) l->doItemsLayout();
        if (isVisible()) openWithinScreen(*this, size().expandedTo(openingSize()));
    }
}

// Done once, so showing the window again does not move it back. If the settings are not read yet,
// the flag stays off and the next show tries again.
void TForm1::showEvent(QShowEvent* event) {
    // Where the user left the window last time, once the settings are read.
    if (!m_placeRestored && m_session.settingsFile) {
        m_placeRestored = true;
        // The four numbers are x, y, width and height, in the order closeEvent() stores them; with
        // any other count the window keeps its designed place.
        if (const std::vector<int> place = rememberedNumbers(*m_session.settingsFile, "Main");
            place.size() == 4) {
            move(place[0], place[1]);
            resize(place[2], place[3]);
        }
    }
    QMainWindow::showEvent(event);
}

// Filled anew each time the menu is about to open, so it needs no updating when a set is opened or
// saved.
void TForm1::fillRecentFiles(QMenu& menu) {
    menu.clear();
    const std::vector<std::string> files =
        m_session.settingsFile ? recentFiles(*m_session.settingsFile) : std::vector<std::string>{};
    for (size_t i = 0; i < files.size(); ++i) {
        // Each action keeps its own copy of the path, as the vector ends with this method.
        const std::string path = files[i];
        QAction* action =
            menu.addAction(QString("&%1 %2").arg(i + 1).arg(QString::fromStdString(path)));
        // These actions are not among m_changingActions, so their state is taken from the gate
        // when the menu opens.
        action->setEnabled(m_gate.open(Reach::Changes));
        connect(action, &QAction::triggered, this, [this, path] {
            run(Reach::Changes, "Open", [path](Session& s) { OpenSetFile(s, path); });
        });
    }
    if (files.empty()) menu.addAction("(none)")->setEnabled(false);
}

void TForm1::closeEvent(QCloseEvent* event) {
    // A close during a command is refused for now in either case; the answer to askToStop() only
    // decides whether showBusy(false) closes the window later.
    if (m_session.busy()) {
        // The window closes once the stopped command has ended.
        m_closeWhenReady = m_gate.askToStop();
        event->ignore();
        return;
    }
    // The query can still keep the window open, so the place is stored only once closing is agreed
    // to. x() and y() are the frame's corner while width() and height() leave the frame out, which
    // is what move() and resize() expect when the place is restored.
    if (FormCloseQuery(m_session)) {
        if (m_session.settingsFile)
            rememberNumbers(*m_session.settingsFile, "Main", {x(), y(), width(), height()});
        event->accept();
    } else
        event->ignore();
}

}  // namespace dorvan::qt
