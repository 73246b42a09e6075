#pragma once
// The top-level windows of the X server as its protocol shows them, for a test that drives
// another program there: find a window by its title, and ask it to close as a window
// manager's close box does. libxcb is the one the Qt platform plugin uses; it is opened at
// run time, so the tests need no link to it.

#include <cstdint>
#include <string>

struct xcb_connection_t;

namespace dorvan::testkit {

class XWindows {
  public:
    XWindows();  // connects to $DISPLAY
    ~XWindows();
    XWindows(const XWindows&) = delete;
    XWindows& operator=(const XWindows&) = delete;

    // Empty when connected, otherwise why not.
    const std::string& problem() const { return m_problem; }
    // A top-level window with this title that is on the screen (mapped), or 0.
    uint32_t findByTitle(const std::string& title) const;
    // Sends WM_DELETE_WINDOW.
    void requestClose(uint32_t window) const;

  private:
    struct Api;
    uint32_t atom(const char* name) const;
    bool viewable(uint32_t window) const;

    void* m_library = nullptr;
    Api* m_api = nullptr;
    xcb_connection_t* m_connection = nullptr;
    uint32_t m_root = 0;
    std::string m_problem;
};

}  // namespace dorvan::testkit
