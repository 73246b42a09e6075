// The interactive program under a real X server. XServer.InteractiveRuns starts Xvfb and
// runs this program again on it; there the XServerRun tests drive the main window as a user
// would, with the mouse on its buttons, lists and menus, and answer its dialogs.

#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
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

// Notes that a window was asked to close.
struct CloseWatcher : QObject {
    bool seen = false;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Close) seen = true;
        return false;
    }
};

TEST(XServer, InteractiveRuns) {
    if (runningOnXServer()) GTEST_SKIP() << "this is the run on the X server itself";
    XServer server;
    const std::string problem = server.start();
    if (!problem.empty()) GTEST_SKIP() << problem << ": the run under a real X server is skipped";
    // The program on the server inherits this environment, DORVAN_SCREENSHOT_DIR included.
    EXPECT_EQ(server.runTests("XServerRun.*:XServerKeys.*:XServerScreenshots.*", {}), 0)
        << "the tests on the X server " << server.display() << " failed (their output is above)";
    // Every window again at twice the scale, where the screen is a desktop of 800 x 500.
    EXPECT_EQ(server.runTests("Points/WindowFit.*", {"QT_SCALE_FACTOR=2"}), 0)
        << "the windows at the scale 2 on " << server.display() << " (their output is above)";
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
        .message("Total:", "OK");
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

TEST_F(XServerRun, MenusAnswerWhileAScanRunsAndStartNoSecondCommand) {
    const std::string src = dir / "many";
    for (int d = 0; d < 40; ++d)
        for (int f = 0; f < 75; ++f)
            writeFile(src + "/d" + std::to_string(d) + "/f" + std::to_string(f) + ".txt", "x");
    makeDirs(dir / "dst");
    addEntry(src + "/", dir / "dst/");
    session.settings.ShowProgress = true;

    bool probed = false;
    QTimer probe;
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        qt::ProgressForm* progress = visibleProgress();
        if (probed || !progress || !progress->windowTitle().startsWith("Searching in")) return;
        probed = true;
        probe.stop();
        EXPECT_EQ(window.busyText(), "Wait...");
        // The button answers, and its command sees the busy marker and does nothing.
        QTest::mouseClick(window.button("BackUp"), Qt::LeftButton);
        // So do the menus: BackUp > Compare opens and runs, and does nothing.
        QMenuBar* bar = window.menuBar();
        auto* menu = bar->findChild<QMenu*>("BackUp");
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          bar->actionGeometry(menu->menuAction()).center());
        EXPECT_TRUE(menu->isVisible());
        QAction* compare = window.findChild<QAction*>("Compare1");
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(compare).center());
        EXPECT_FALSE(menu->isVisible());
        // File > New would take the entries away under the running command: it waits too.
        window.findChild<QAction*>("New1")->trigger();
        EXPECT_EQ(session.BackupSet.Count(), 1);
        EXPECT_EQ(visibleProgress(), progress) << "no second scan started";
        // The close box of the progress window, as a window manager sends it, does nothing.
        CloseWatcher watcher;
        progress->installEventFilter(&watcher);
        XWindows x;
        ASSERT_EQ(x.problem(), "");
        x.requestClose(static_cast<uint32_t>(progress->winId()));
        for (int i = 0; i < kGiveUpPolls && !watcher.seen; ++i) QTest::qWait(10);
        EXPECT_TRUE(watcher.seen) << "the close request did not arrive";
        EXPECT_TRUE(progress->isVisible());
        progress->removeEventFilter(&watcher);
    });
    probe.start();
    script
        .window<qt::TForm2>("the differences window, cancelled",
                            [](qt::TForm2& form) {
                                // A title, the files and the total of each of the two sections, and
                                // a row between.
                                EXPECT_EQ(form.model()->rowCount(), 1 + 3000 + 1 + 1 + 1 + 1);
                                ModalScript::click(&form, "Cancel");
                            })
        .message("Total:", "OK");
    QTest::mouseClick(window.button("BackUp"), Qt::LeftButton);
    EXPECT_TRUE(script.done());
    EXPECT_TRUE(probed) << "the scan let no messages run";
    EXPECT_EQ(logWith("Total: Copied").size(), 1u) << "one command ran";
    EXPECT_TRUE(listTree(dir / "dst").empty());
    EXPECT_EQ(window.busyText(), "Ready");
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
