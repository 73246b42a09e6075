#include <QApplication>
#include <QIcon>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/console_front.h"
#include "app/front_end.h"
#include "commands/program.h"
#include "commands/startup.h"
#include "engine/session.h"
#include "platform/system_info.h"
#include "ui/qt/qt_port.h"
#include "ui/qt/tform1.h"

// Resources of a static library are registered by hand, outside any namespace.
static void initResources() { Q_INIT_RESOURCE(resources); }

namespace dorvan {

namespace {

bool displayAvailable() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

}  // namespace

int runFrontEnd(int argc, char** argv) {
    if (!displayAvailable()) return runConsoleFrontEnd(argc, argv);

    QApplication app(argc, argv);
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
    QApplication::exec();
    shutdownSession(session);
    return 0;
}

}  // namespace dorvan
