#pragma once
// TForm1: the main window. Three owner-drawn lists (sources, destinations, other
// destinations) whose rows are the entries of the backup set, the buttons beside them, the
// "Other copy destination" box, the status bar whose first panel is the busy marker, and
// the menu. Every handler forwards to the toolkit-free commands.

#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <QSize>

#include <vector>

#include "ui/busy_gate.h"
#include "ui/list_editing.h"
#include "ui/row_look.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;

namespace dorvan {
class Session;
}

namespace dorvan::qt {

class QtPort;

class TForm1 : public QMainWindow {
    Q_OBJECT
  public:
    TForm1(Session& session, QtPort& port);

    Session& session() const { return m_session; }

    // The window port's main-window state.
    QString busyText() const;
    // The busy marker, and every control that would start or change something disabled
    // while a command runs.
    void showBusy(bool busy);
    // The title the set gives ("demo.dvk - Dorvane (DORVAN)"), shown with a "*" in front
    // while the set has changes not saved.
    void setBaseTitle(const QString& title);
    void showTitle();
    // Help > Show log: the run log in its window, which follows the file.
    void showLog();
    // The one gate every command, dialog and edit of the window passes.
    BusyGate& gate() { return m_gate; }
    void refreshLists();
    void redrawRow(int list, int row);
    int selectedRow(int list) const;
    void setSelectedRow(int list, int row);
    bool otherDestChecked() const;
    void setOtherDestChecked(bool checked);

    QListWidget* list(int tag) const;
    QPushButton* button(const char* name) const;
    QCheckBox* otherDestBox() const { return m_checkBox1; }

    // Where the window first opens on the screen.
    static constexpr QPoint kDesignedPlace{238, 144};

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    QPushButton* makeButton(const char* name, const char* caption, const char* tip);
    QListWidget* makeList(int tag);
    void layOut();
    // File > Recent files, as the settings file holds them now.
    void fillRecentFiles(QMenu& menu);
    // What the window asks for beyond its layout: the menus in one row.
    QSize openingSize() const;
    void buildMenus();
    void buildKeys();
    void ListBox1Enter(int tag);
    void followSelection(int tag, int row);
    void CheckBox1Click();
    // Runs a command through the busy gate while keeping the window's own state in step.
    template <class Command>
    void run(Reach reach, const QString& caption, Command command);
    // The controls the busy gate shuts while a command runs.
    void enableChanges(bool enabled);

    Session& m_session;
    QtPort& m_port;
    QWidget* m_client;
    QLabel* m_label1;
    QLabel* m_label2;
    QLabel* m_statusPanel;
    QCheckBox* m_checkBox1;
    QListWidget* m_lists[3];
    // The least widths of the buttons beside the lists, and the size of BackUp and Compare,
    // as designed.
    static constexpr int kSideButtonWidth = 97;
    static constexpr QSize kBottomButtonSize{120, 31};
    BusyGate m_gate;
    DeletedEntries m_deleted;
    std::vector<QAction*> m_changingActions;
    bool m_following = false;
    QString m_baseTitle;
    bool m_placeRestored = false;
    QPointer<QWidget> m_logWindow;
    // The user agreed to stop the running command in order to close the window.
    bool m_closeWhenReady = false;
};

}  // namespace dorvan::qt
