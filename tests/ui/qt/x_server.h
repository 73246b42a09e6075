#pragma once
// A real X server for the tests: Xvfb started on a free display of its own, and this test
// program run again on it, so that the windows are real X windows, mapped, exposed and
// painted by the server, while the input comes from the tests.

#include <sys/types.h>

#include <string>
#include <vector>

namespace dorvan::testkit {

// The variable that tells a test program that it runs on the X server of XServer.
inline constexpr const char* kXServerChild = "DORVAN_X_CHILD";

// True inside the program that XServer started.
bool runningOnXServer();

class XServer {
  public:
    XServer() = default;
    ~XServer();  // stops the server
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // Starts Xvfb with a screen of this size ("1600x1000": at twice the scale a desktop of
    // 800 x 500), and the window manager named (by default $DORVAN_WINDOW_MANAGER, none when
    // that is unset), so that windows get frames as on a desktop. Gives an empty text on
    // success, otherwise why it could not start.
    std::string start(const std::string& screen = "1600x1000",
                      const std::string& windowManager = defaultWindowManager());
    // $DORVAN_WINDOW_MANAGER, or none.
    static std::string defaultWindowManager();
    // Whether a program of this name can be started.
    static bool installed(const std::string& program);
    // ":N".
    const std::string& display() const { return m_display; }

    // Runs this test program on the server with the gtest filter and the extra
    // environment ("NAME=value"), and gives its exit status (-1 when it could not start).
    int runTests(const std::string& filter, const std::vector<std::string>& environment) const;

  private:
    void startWindowManager(const std::string& program);

    pid_t m_pid = -1;
    pid_t m_windowManager = -1;
    std::string m_display;
};

}  // namespace dorvan::testkit
