#include <QApplication>
#include <QIcon>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "app/console_run.h"
#include "app/front_end.h"
#include "commands/program.h"
#include "commands/startup.h"
#include "platform/system_info.h"
#include "setfile/file_commands.h"
#include "setfile/session.h"
#include "ui/qt/program_icon.h"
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

// Platforms that draw nowhere a person can see: a window there would wait for ever on a
// question nobody can answer.
bool invisiblePlatform(const QString& name) {
    return name == kFallbackPlatform || name == "minimal" || name == "minimalegl";
}

// A set named on the command line keeps its full path, so that Save writes it back there
// whatever folder the program works in later.
std::string absolutePath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    return error ? path : full.lexically_normal().string();
}

int runWindow(QApplication& app, const CommandLine& line) {
    initResources();
    QApplication::setApplicationName(kAppTitle);
    QApplication::setWindowIcon(qt::programIcon());

    qt::QtPort port;
    Session session(port);
    qt::TForm1 window(session, port);
    port.attach(&window, &session);
    const std::string executable = platform::executablePath();

    startInteractive(session, executable);
    window.show();
    if (line.kind == StartKind::OpenInWindow) OpenSetFile(session, absolutePath(line.words[0]));
    app.exec();
    shutdownSession(session);
    return 0;
}

}  // namespace

int runFrontEnd(const CommandLine& line, int argc, char** argv) {
    // A batch run is for a terminal, cron or a service: it never opens a window, whatever
    // the display, and asks what it must ask on the terminal.
    if (line.kind == StartKind::Batch || !displayAvailable()) return runConsoleFrontEnd(line);

    const bool fallback = addFallbackPlatform();
    auto app = std::make_unique<QApplication>(argc, argv);
    // Programs started from here (the archiver) see the environment the user gave.
    if (fallback) unsetenv(kPlatformVariable);
    // The fallback reached, or an invisible platform asked for: there is no display after
    // all, and the console front end takes over.
    if (invisiblePlatform(QGuiApplication::platformName())) {
        app.reset();
        return runConsoleFrontEnd(line);
    }
    return runWindow(*app, line);
}

}  // namespace dorvan
