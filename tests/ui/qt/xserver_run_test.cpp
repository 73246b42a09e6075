// The interactive program under a real X server. XServer.InteractiveRuns starts Xvfb and
// runs this program again on it; there the XServerRun tests drive the main window as a user
// would, with the mouse on its buttons, lists and menus, and answer its dialogs.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "x_windows.h"
#include "xserver_fixture.h"

extern char** environ;

namespace dorvan::testkit {
namespace {

// Polls of 10 ms before a run is given up: far beyond any real start or end.
constexpr int kGiveUpPolls = 3000;

TEST(XServer, InteractiveRuns) {
    if (runningOnXServer()) GTEST_SKIP() << "this is the run on the X server itself";
    XServer server;
    const std::string problem = server.start();
    if (!problem.empty()) GTEST_SKIP() << problem << ": the run under a real X server is skipped";
    // The program on the server inherits this environment, DORVAN_SCREENSHOT_DIR included.
    EXPECT_EQ(server.runTests("XServerRun.*:XServerKeys.*:XServerScreenshots.*", {}), 0)
        << "the tests on the X server " << server.display() << " failed (their output is above)";
}

// Every window at every font (WindowFit) on the screens people have, at the scales their
// desktops set, framed by a window manager as on a desktop.
TEST(XServer, WindowsFitTheScreen) {
    if (runningOnXServer()) GTEST_SKIP() << "this is the run on the X server itself";
    if (!XServer::installed("openbox")) GTEST_SKIP() << "openbox is not installed";
    for (const char* screen : {"1280x800", "1920x1080"}) {
        XServer server;
        const std::string problem = server.start(screen, "openbox");
        if (!problem.empty())
            GTEST_SKIP() << problem << ": the run under a real X server is skipped";
        for (const char* scale : {"1", "1.5", "2"})
            EXPECT_EQ(
                server.runTests("Points/WindowFit.*", {std::string("QT_SCALE_FACTOR=") + scale}), 0)
                << "the windows on a screen of " << screen << " at the scale " << scale
                << " (their output is above)";
    }
}

TEST_F(XServerRun, BackupLeavesTheRowMarkedDontTouch) {
    const std::string src = dir / "src";
    const std::string dst = dir / "backup/src";
    makeTree(src + "/",
             {{"a.txt", "a"}, {"b.txt", "bb"}, {"sub/c.txt", "ccc"}, {"skip.txt", "not me"}});

    // A source, then its destination: a folder that the chooser offers to create.
    script.chooseDirectory(QString::fromStdString(src));
    QTest::mouseClick(window.button("Button1add"), Qt::LeftButton);
    ASSERT_TRUE(script.done());
    EXPECT_EQ(rowText(kSourceList, 0), src + "/");
    clickRow(kDestList, 0);
    script.chooseDirectory(QString::fromStdString(dst)).message("does not exist", "Yes");
    QTest::mouseClick(window.button("Button2Change"), Qt::LeftButton);
    ASSERT_TRUE(script.done());
    EXPECT_EQ(rowText(kDestList, 0), dst + "/");

    script.message("Check files on destination?", "Yes")
        .window<qt::TForm2>("the differences window",
                            [this](qt::TForm2& form) {
                                EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
                                const int row = viewRowOf(form, "skip.txt");
                                ASSERT_GE(row, 0);
                                doubleClickRow(form, row);
                                EXPECT_GE(form.model()->table().codeOf(row + 1), 100);
                                ModalScript::click(&form, "OK");
                            })
        // The row left alone is skipped, not failed.
        .message("Copied: 3 files, 6 B\nSkipped: 1\nMarked: 3 of 4 found\nFailed: 0\nTime taken:",
                 "OK");
    QTest::mouseClick(window.button("BackUp"), Qt::LeftButton);
    ASSERT_TRUE(script.done());

    EXPECT_EQ(listTree(dst), (std::vector<std::string>{"a.txt", "b.txt", "sub/c.txt"}));
    EXPECT_EQ(window.busyText(), "Ready");
    EXPECT_TRUE(session.BackupSet[0].destListed);
    // The program's settings and log sit beside the executable.
    EXPECT_TRUE(exists(dir / "bin/dorvan.ini"));
    EXPECT_EQ(logWith("Total: Copied"),
              (std::vector<std::string>{"Total: Copied 3 bytes 6   Errors 0"}));
}

// A long Synchronize: while it runs, every menu item and button that would start a command
// or change the set or the settings is disabled, and neither the mouse, nor its keys, nor a
// trigger from elsewhere gets one through the gate; the window itself goes on answering.
TEST_F(XServerRun, WhileSynchronizeRunsNothingStartsOrChangesTheSetOrTheSettings) {
    const std::string src = addLongEntry();
    // The settings: the section COMMON (the window keeps its own sizes in another).
    auto settings = [this] {
        const std::string text = readFile(dir / "bin/dorvan.ini");
        return text.substr(0, text.find("\r\n[", text.find("[COMMON]")));
    };
    const std::string settingsBefore = settings();
    const char* const changing[] = {"Options1", "Add1",        "Delete1", "Open1",
                                    "New1",     "Syncronize1", "BackUp1", "Compare1"};

    bool probed = false;
    QTimer probe;
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        qt::ProgressForm* progress = visibleProgress();
        if (probed || !progress || !progress->windowTitle().startsWith("Searching in")) return;
        probed = true;
        probe.stop();
        EXPECT_EQ(window.busyText(), "Wait...");
        for (const char* name : changing) {
            QAction* action = window.findChild<QAction*>(name);
            ASSERT_NE(action, nullptr) << name;
            EXPECT_FALSE(action->isEnabled()) << name;
            action->trigger();
        }
        EXPECT_TRUE(window.findChild<QAction*>("About1")->isEnabled()) << "looking is allowed";
        for (const char* name : {"Button1add", "Button1delete", "BackUp", "Compare"}) {
            EXPECT_FALSE(window.button(name)->isEnabled()) << name;
            QTest::mouseClick(window.button(name), Qt::LeftButton);
        }
        EXPECT_FALSE(window.otherDestBox()->isEnabled());
        // The Options menu opens; its item is grey and a click on it does nothing.
        QMenuBar* bar = window.menuBar();
        auto* menu = bar->findChild<QMenu*>("Options");
        ASSERT_NE(menu, nullptr);
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          bar->actionGeometry(menu->menuAction()).center());
        EXPECT_TRUE(menu->isVisible());
        QAction* options = window.findChild<QAction*>("Options1");
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(options).center());
        menu->hide();
        // Their keys do nothing either.
        QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
        QTest::keyClick(&window, Qt::Key_F9);
        EXPECT_EQ(session.BackupSet.Count(), 1);
        EXPECT_EQ(visibleProgress(), progress) << "no second command started";
    });
    probe.start();
    // No chooser, file dialog or Options dialog appears: only the run's own windows.
    script
        .window<qt::TForm2>("the differences window, cancelled",
                            [](qt::TForm2& form) { ModalScript::click(&form, "Cancel"); })
        .message("Copied: 0 files", "OK");
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_F9);
    EXPECT_TRUE(script.done());
    EXPECT_TRUE(probed) << "the scan let no messages run";
    EXPECT_EQ(logWith("SyncTotal:").size(), 1u) << "one command ran";
    EXPECT_EQ(logWith("Total:").size(), 0u) << "no Backup ran";
    EXPECT_EQ(settings(), settingsBefore);
    ASSERT_EQ(session.BackupSet.Count(), 1);
    EXPECT_EQ(session.BackupSet[0].source, src + "/");
    EXPECT_EQ(session.BackupSet[0].destination, dir / "dst/");
    EXPECT_EQ(window.busyText(), "Ready");
    for (const char* name : changing)
        EXPECT_TRUE(window.findChild<QAction*>(name)->isEnabled()) << name << " after the run";
    EXPECT_TRUE(window.button("BackUp")->isEnabled());
}

// A run is stopped from its progress window or by closing the main window, each only once
// the user agrees; until then it goes on. Stopped during its copy, it ends between two files:
// what is there is whole, and the rest was not copied.
TEST_F(XServerRun, ClosingOrEscapeAsksToStopTheRunningCommand) {
    addLongEntry();
    session.settings.ShowDifference = false;

    // The steps in the order the questions come: the close box of the main window, declined,
    // then Escape in the progress window, agreed to, then the run's totals.
    bool declined = false;
    const auto stopQuestion = [](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        return box && box->text() == "Stop the running BackUp?";
    };
    script
        .then("the stop question, declined", stopQuestion,
              [&](QWidget* w) {
                  ModalScript::click(w, "No");
                  declined = true;
              })
        .then("the stop question, agreed to", stopQuestion,
              [](QWidget* w) { ModalScript::click(w, "Yes"); })
        .message("Stopped before its end:", "OK");
    bool probed = false;
    QTimer probe;
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        qt::ProgressForm* progress = visibleProgress();
        if (probed || !progress || progress->windowTitle() != "Copy...") return;
        probed = true;
        probe.stop();
        // The main window's close box, as the window manager sends it.
        XWindows x;
        ASSERT_EQ(x.problem(), "");
        x.requestClose(static_cast<uint32_t>(window.winId()));
        for (int i = 0; i < kGiveUpPolls && !declined; ++i) QTest::qWait(10);
        EXPECT_FALSE(port.stopRequested());
        EXPECT_TRUE(window.isVisible());
        QTest::keyClick(progress, Qt::Key_Escape);
        EXPECT_TRUE(port.stopRequested());
        auto* cancel = progress->findChild<QPushButton*>("Cancel");
        ASSERT_NE(cancel, nullptr);
        EXPECT_FALSE(cancel->isEnabled());
    });
    probe.start();
    QTest::mouseClick(window.button("BackUp"), Qt::LeftButton);
    script.waitUntilDone();
    EXPECT_TRUE(probed);
    EXPECT_EQ(window.busyText(), "Ready");
    EXPECT_TRUE(window.isVisible()) << "closing was declined";
    const std::vector<std::string> copied = listTree(dir / "dst");
    EXPECT_LT(copied.size(), 3000u) << "the copy went on after the stop";
    for (const std::string& name : copied) {
        EXPECT_EQ(readFile(dir / ("dst/" + name)), "x") << name;
        EXPECT_NE(name.find("/f"), std::string::npos) << "a temporary file was left: " << name;
    }
}

// What became of a run of the program on this X server: whether the window of the awaited
// title appeared (it was then asked to close), and the exit status (-1: the run did not end
// by itself and was killed).
struct WindowRun {
    bool windowSeen = false;
    int status = -1;
};

// Starts program with args, waits for its main window titled title and closes it.
WindowRun runUntilWindowCloses(const std::string& program, const std::vector<std::string>& args,
                               const std::string& title) {
    XWindows x;
    WindowRun run;
    if (!x.problem().empty()) return run;
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return run;

    uint32_t window = 0;
    for (int i = 0; i < kGiveUpPolls && !window; ++i) {
        window = x.findByTitle(title);
        if (!window) QTest::qWait(10);
    }
    run.windowSeen = window != 0;
    if (window) x.requestClose(window);
    int status = -1;
    for (int i = 0; i < kGiveUpPolls; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid) break;
        QTest::qWait(10);
        status = -1;
    }
    if (status == -1) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return run;
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// A copy of the program in prog/ of the test's folder, so its settings and log go there;
// empty when there is no program to copy. The test's own main window, which has the title
// the program's would have, goes off the screen.
std::string programCopy(const std::string& dir, QWidget& testWindow) {
    const char* binary = std::getenv("DORVAN_BINARY");
    if (!binary || !*binary) return {};
    testWindow.hide();
    QGuiApplication::sync();
    const std::string program = dir + "prog/dorvan";
    makeDirs(dir + "prog");
    std::filesystem::copy_file(binary, program);
    chmod(program.c_str(), 0755);
    return program;
}

TEST_F(XServerRun, TheProgramShowsItsWindowAndEndsWhenItIsClosed) {
    const std::string program = programCopy(dir.path(), window);
    if (program.empty()) GTEST_SKIP() << "DORVAN_BINARY is not set";
    const WindowRun run = runUntilWindowCloses(program, {}, "noname1.dvk - Dorvane (DORVAN)");
    EXPECT_TRUE(run.windowSeen) << "the main window did not appear";
    EXPECT_EQ(run.status, 0) << "the program did not end well when its window was closed";
    const std::string log = readFile(dir / "prog/dorvan.log");
    EXPECT_NE(log.find("begin Dorvane (DORVAN) Ver. 2.0"), std::string::npos) << log;
    EXPECT_NE(log.find("end Dorvane (DORVAN) Ver. 2.0"), std::string::npos) << log;
    EXPECT_TRUE(exists(dir / "prog/dorvan.ini"));
}

// As a file manager opens a set through the desktop entry: "dorvan %f".
TEST_F(XServerRun, ASetNamedOnTheCommandLineOpensInTheWindow) {
    const std::string program = programCopy(dir.path(), window);
    if (program.empty()) GTEST_SKIP() << "DORVAN_BINARY is not set";
    makeTree(dir / "src/", {{"a.txt", "a"}});
    writeFile(dir / "letters.dvk", "[List0]\r\n*source=" + dir / "src/" + "\r\n*destination=" +
                                       dir / "dst/" + "\r\n*adestination=\r\n");
    const WindowRun run =
        runUntilWindowCloses(program, {dir / "letters.dvk"}, "letters.dvk - Dorvane (DORVAN)");
    EXPECT_TRUE(run.windowSeen) << "the window with the set did not appear";
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(readFile(dir / "prog/dorvan.log").find("read from " + dir / "letters.dvk"),
              std::string::npos);
    // Opened, not run.
    EXPECT_FALSE(exists(dir / "dst/a.txt"));
}

}  // namespace
}  // namespace dorvan::testkit
