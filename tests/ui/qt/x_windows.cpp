/*
 * Talks to the X server over a connection of its own, through libxcb loaded at run time and a
 * table of function pointers. The constructor loads the library, fills the table, connects and
 * notes the root window, and the first of these steps to fail leaves its reason in m_problem.
 * Finding and closing windows do nothing while that text is set. Replies are allocated by the
 * library and released here with free().
 */
#include "x_windows.h"

#include <dlfcn.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace dorvan::testkit {

// The functions of libxcb that the tests use, with the types its header gives them.
struct XWindows::Api {
// Each pointer takes its type from the header's declaration, so a wrong call fails to compile. It
// stays null until the constructor binds it.
#define DORVAN_XCB(name) decltype(&::name) name = nullptr
    DORVAN_XCB(xcb_connect);
    DORVAN_XCB(xcb_disconnect);
    DORVAN_XCB(xcb_connection_has_error);
    DORVAN_XCB(xcb_get_setup);
    DORVAN_XCB(xcb_setup_roots_iterator);
    DORVAN_XCB(xcb_query_tree);
    DORVAN_XCB(xcb_query_tree_reply);
    DORVAN_XCB(xcb_query_tree_children);
    DORVAN_XCB(xcb_query_tree_children_length);
    DORVAN_XCB(xcb_get_property);
    DORVAN_XCB(xcb_get_property_reply);
    DORVAN_XCB(xcb_get_property_value);
    DORVAN_XCB(xcb_get_property_value_length);
    DORVAN_XCB(xcb_intern_atom);
    DORVAN_XCB(xcb_intern_atom_reply);
    DORVAN_XCB(xcb_get_window_attributes);
    DORVAN_XCB(xcb_get_window_attributes_reply);
    DORVAN_XCB(xcb_send_event);
    DORVAN_XCB(xcb_flush);
#undef DORVAN_XCB
};

namespace {

template <class F>
bool bind(void* library, const char* name, F& f) {
    f = reinterpret_cast<F>(dlsym(library, name));
    return f != nullptr;
}

}  // namespace

XWindows::XWindows() {
    m_library = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!m_library) {
        m_problem = "libxcb.so.1 cannot be loaded";
        return;
    }
    m_api = new Api;
    Api& a = *m_api;
    bool ok = true;
// The call stands before the &&, so the remaining functions are still looked up after one was
// missing, and a single failure keeps ok false.
#define DORVAN_BIND(name) ok = bind(m_library, #name, a.name) && ok
    DORVAN_BIND(xcb_connect);
    DORVAN_BIND(xcb_disconnect);
    DORVAN_BIND(xcb_connection_has_error);
    DORVAN_BIND(xcb_get_setup);
    DORVAN_BIND(xcb_setup_roots_iterator);
    DORVAN_BIND(xcb_query_tree);
    DORVAN_BIND(xcb_query_tree_reply);
    DORVAN_BIND(xcb_query_tree_children);
    DORVAN_BIND(xcb_query_tree_children_length);
    DORVAN_BIND(xcb_get_property);
    DORVAN_BIND(xcb_get_property_reply);
    DORVAN_BIND(xcb_get_property_value);
    DORVAN_BIND(xcb_get_property_value_length);
    DORVAN_BIND(xcb_intern_atom);
    DORVAN_BIND(xcb_intern_atom_reply);
    DORVAN_BIND(xcb_get_window_attributes);
    DORVAN_BIND(xcb_get_window_attributes_reply);
    DORVAN_BIND(xcb_send_event);
    DORVAN_BIND(xcb_flush);
#undef DORVAN_BIND
    if (!ok) {
        m_problem = "libxcb lacks a function the tests use";
        return;
    }
    // The null name makes libxcb use $DISPLAY. xcb_connect() gives an object even on failure, so
    // the error has to be asked for, and the destructor disconnects in that case too.
    m_connection = a.xcb_connect(nullptr, nullptr);
    if (a.xcb_connection_has_error(m_connection)) {
        m_problem = "no connection to the X server";
        return;
    }
    m_root = a.xcb_setup_roots_iterator(a.xcb_get_setup(m_connection)).data->root;
}

XWindows::~XWindows() {
    // Disconnecting calls into the library through the table, so the table and the library go only
    // afterwards.
    if (m_connection) m_api->xcb_disconnect(m_connection);
    delete m_api;
    if (m_library) dlclose(m_library);
}

// Gives 0 when nothing matches, which no X window has as its id.
uint32_t XWindows::findByTitle(const std::string& title) const {
    if (!m_problem.empty()) return 0;
    const Api& a = *m_api;
    xcb_query_tree_reply_t* tree =
        a.xcb_query_tree_reply(m_connection, a.xcb_query_tree(m_connection, m_root), nullptr);
    if (!tree) return 0;
    const xcb_window_t* children = a.xcb_query_tree_children(tree);
    const int count = a.xcb_query_tree_children_length(tree);
    uint32_t found = 0;
    for (int i = 0; i < count && !found; ++i) {
        // The length counts units of 4 bytes, so up to 4096 bytes of the title are fetched.
        const xcb_get_property_cookie_t cookie = a.xcb_get_property(
            m_connection, 0, children[i], XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024);
        xcb_get_property_reply_t* name = a.xcb_get_property_reply(m_connection, cookie, nullptr);
        if (!name) continue;
        // The value has no closing zero, so its length is passed. The text is copied before the
        // reply that holds it is freed.
        const std::string text(static_cast<const char*>(a.xcb_get_property_value(name)),
                               static_cast<size_t>(a.xcb_get_property_value_length(name)));
        std::free(name);
        if (text == title && viewable(children[i])) found = children[i];
    }
    // The list of children lies inside this reply, so it can be freed only after the loop.
    std::free(tree);
    return found;
}

bool XWindows::viewable(uint32_t window) const {
    const Api& a = *m_api;
    xcb_get_window_attributes_reply_t* attributes = a.xcb_get_window_attributes_reply(
        m_connection, a.xcb_get_window_attributes(m_connection, window), nullptr);
    // Viewable means that the window and all its ancestors are mapped. A window that vanished in
    // the meantime gives no reply and counts as not viewable.
    const bool mapped = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    return mapped;
}

uint32_t XWindows::atom(const char* name) const {
    const Api& a = *m_api;
    // The 0 asks the server to create the atom if it does not exist yet. Without a reply the
    // result is 0, which stands for no atom.
    const xcb_intern_atom_cookie_t cookie =
        a.xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = a.xcb_intern_atom_reply(m_connection, cookie, nullptr);
    const uint32_t value = reply ? reply->atom : 0;
    std::free(reply);
    return value;
}

void XWindows::requestClose(uint32_t window) const {
    if (!m_problem.empty()) return;
    xcb_client_message_event_t event;
    // xcb_send_event() reads a full 32 bytes, so the fields not set below must be zero and not
    // leftovers from the stack.
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom("WM_PROTOCOLS");
    // This is the message a window manager sends for the close box: it asks the program to close
    // the window, and the program may refuse.
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    m_api->xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                          reinterpret_cast<const char*>(&event));
    // libxcb buffers requests, and no reply is awaited here that would send them out.
    m_api->xcb_flush(m_connection);
}

}  // namespace dorvan::testkit
