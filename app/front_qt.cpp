#include <QApplication>
#include <QIcon>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/console_run.h"
#include "app/front_end.h"
#include "commands/program.h"
#include "commands/startup.h"
#include "platform/system_info.h"
#include "setfile/session.h"
#include "ui/qt/qt_port.h"
#include "ui/qt/tform1.h"

// Resources of a static library are registered by hand, outside any namespace.
static void initResources() {
    Q_INIT_RESOURCE(resources);
}

namespace dorvan {

namespace {

constexpr const char* kPlatformVariable = "QT_QPA_PLATFORM";
constexpr const char* kFallbackPlatform = "offscreen";

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

bool displayAvailable() {
    return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet(kPlatformVariable);
}

// Qt ends the process when the display it was pointed at cannot be opened (a stale DISPLAY
// in a remote shell, a stopped X server). Unless the user picked a platform, Qt is given
// offscreen as its fallback; landing on it means there is no display after all, and the
// console front end takes over. Gives whether the fallback was added.
bool addFallbackPlatform() {
    if (isSet(kPlatformVariable) || isSet("WAYLAND_DISPLAY")) return false;
    setenv(kPlatformVariable, (std::string("xcb;") + kFallbackPlatform).c_str(), 1);
    return true;
}

int runWindow(QApplication& app, int argc, char** argv) {
    initResources();
    QApplication::setApplicationName(kAppTitle);
    QApplication::setWindowIcon(QIcon(":/dorvan/dorvan.png"));

    qt::QtPort port;
    Session session(port);
    qt::TForm1 window(session, port);
    port.attach(&window, &session);
    const std::string executable = platform::executablePath();

    if (argc > 1) {
        // A batch run shows the window with its first scan and ends on its own.
        const std::vector<std::string> args(argv + 1, argv + argc);
        return runBatchProgram(session, executable, args);
    }
    startInteractive(session, executable);
    window.show();
    app.exec();
    shutdownSession(session);
    return 0;
}

}  // namespace

int runFrontEnd(int argc, char** argv) {
    if (!displayAvailable()) return runConsoleFrontEnd(argc, argv);

    // Qt may take its own options out of argv; the console front end gets them all.
    std::vector<std::string> original(argv, argv + argc);
    const bool fallback = addFallbackPlatform();
    auto app = std::make_unique<QApplication>(argc, argv);
    // Programs started from here (the archiver) see the environment the user gave.
    if (fallback) unsetenv(kPlatformVariable);
    if (fallback && QGuiApplication::platformName() == kFallbackPlatform) {
        app.reset();
        std::vector<char*> args;
        for (std::string& arg : original) args.push_back(arg.data());
        args.push_back(nullptr);
        return runConsoleFrontEnd(static_cast<int>(original.size()), args.data());
    }
    return runWindow(*app, argc, argv);
}

}  // namespace dorvan
