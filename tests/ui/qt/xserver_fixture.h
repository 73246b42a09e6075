#pragma once
// The interactive program as it runs on the X server: a session started from an executable
// in a folder of its own (so its settings file and run log sit there), its main window
// shown and exposed, and helpers that act on the window as a user would.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QListWidget>
#include <QTableView>
#include <QTest>

#include <string>
#include <vector>

#include "commands/program.h"
#include "commands/startup.h"
#include "modal_script.h"
#include "ports/differences_table.h"
#include "testkit/temp_tree.h"
#include "ui/qt/qt_port.h"
#include "ui/qt/tform1.h"
#include "ui/qt/tform2.h"
#include "ui/qt/tform3.h"
#include "x_server.h"

namespace dorvan::testkit {

class XServerRun : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!runningOnXServer())
            GTEST_SKIP() << "runs on the X server that XServer.InteractiveRuns starts";
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        QApplication::setApplicationName(kAppTitle);
        makeDirs(dir / "bin");
        port.attach(&window, &session);
        startInteractive(session, dir / "bin/dorvan");
        // Set before the wait below, so the session is shut down even if the window is never
        // exposed. googletest calls TearDown after a skipped or failed SetUp too.
        m_started = true;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void TearDown() override {
        if (!m_started) return;
        window.hide();
        shutdownSession(session);
    }

    std::string rowText(int tag, int row) const {
        QListWidgetItem* item = window.list(tag)->item(row);
        return item ? item->text().toStdString() : std::string("(no row)");
    }

    void clickRow(int tag, int row) {
        QListWidget* list = window.list(tag);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }

    void addEntry(const std::string& source, const std::string& destination) {
        session.BackupSet.add(source, source, destination, "", false);
        tslot1& e = session.BackupSet[session.BackupSet.Count() - 1];
        // Listed with an empty Listing: the destination counts as already checked and holding no
        // files.
        e.destListed = true;
        e.destList = std::make_unique<Listing>();
        window.refreshLists();
    }

    // An entry of 3,000 small files in 40 folders, to a destination that is empty, with the
    // progress shown: a run long enough to act while it goes. Gives its source.
    std::string addLongEntry() {
        const std::string src = dir / "many";
        for (int d = 0; d < 40; ++d)
            for (int f = 0; f < 75; ++f)
                writeFile(src + "/d" + std::to_string(d) + "/f" + std::to_string(f) + ".txt", "x");
        makeDirs(dir / "dst");
        addEntry(src + "/", dir / "dst/");
        session.settings.ShowProgress = true;
        return src;
    }

    // The view row of the differences window that shows this name, or -1.
    static int viewRowOf(qt::TForm2& form, const QString& name) {
        // View rows count from 0 and include section titles, while the table's codeOf counts from
        // 1: view row 1 is codeOf(2).
        const qt::DifferencesModel& m = *form.model();
        for (int row = 0; row < m.rowCount(); ++row)
            if (m.data(m.index(row, 0), Qt::DisplayRole).toString() == name) return row;
        return -1;
    }

    static void doubleClickRow(qt::TForm2& form, int viewRow) {
        QTableView* grid = form.grid();
        grid->scrollTo(form.gridIndex(viewRow));
        doubleClickAt(grid->viewport(), grid->visualRect(form.gridIndex(viewRow)).center());
    }

    static qt::ProgressForm* visibleProgress() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<qt::ProgressForm*>(w); p && p->isVisible()) return p;
        return nullptr;
    }

    std::vector<std::string> logWith(const std::string& prefix) const {
        std::vector<std::string> out;
        // The lines are read back from the file, so buffered ones must reach it first.
        session.log.Flush();
        for (const std::string& line : readLogMessages(session.log.LogFileName))
            if (line.rfind(prefix, 0) == 0) out.push_back(line);
        return out;
    }

    TempDir dir;
    // The order matters: session takes port, and window takes both, so port is built first and
    // destroyed after them.
    qt::QtPort port;
    Session session{port};
    qt::TForm1 window{session, port};
    ModalScript script;

  private:
    bool m_started = false;
};

}  // namespace dorvan::testkit
