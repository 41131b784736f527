#include "ports/qt/X11WindowManager.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace velsker {

namespace {

// xcb hands its replies over in memory of malloc's, for free.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};

template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

// A window's property of that type; null when the window or the property
// is missing. An error (a window that has gone) is dropped here rather
// than reported to the toolkit as a fault.
ReplyPtr<xcb_get_property_reply_t> property(
    xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    xcb_generic_error_t* error = nullptr;
    ReplyPtr<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, name, type, 0, 1024), &error));
    std::free(error);
    if (reply && (reply->type != type || reply->format != 32)) {
        reply.reset();
    }
    return reply;
}

// The window that a window's property names; none when it names none.
xcb_window_t namedWindow(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name)
{
    const auto reply = property(connection, window, name, XCB_ATOM_WINDOW);
    if (!reply || xcb_get_property_value_length(reply.get()) < static_cast<int>(sizeof(xcb_window_t))) {
        return XCB_WINDOW_NONE;
    }
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

// The root window of the window's screen; none when the window is gone.
xcb_window_t rootOf(xcb_connection_t* connection, const QWidget* window)
{
    const ReplyPtr<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(
        connection, xcb_get_geometry(connection, static_cast<xcb_window_t>(window->winId())), nullptr));
    return geometry ? geometry->root : xcb_window_t{XCB_WINDOW_NONE};
}

} // namespace

xcb_connection_t* x11Connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return nullptr;
    }
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t x11Atom(xcb_connection_t* connection, std::string_view name)
{
    const ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

bool windowManagerShowsFullScreen(const QWidget* window)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection) {
        return true;
    }
    const xcb_window_t root = rootOf(connection, window);
    if (root == XCB_WINDOW_NONE) {
        return false;
    }
    // A running window manager names its check window on the root window
    // and on the check window itself; one that has gone leaves at most the
    // root's.
    const xcb_atom_t check = x11Atom(connection, "_NET_SUPPORTING_WM_CHECK");
    const xcb_window_t manager = namedWindow(connection, root, check);
    if (manager == XCB_WINDOW_NONE || namedWindow(connection, manager, check) != manager) {
        return false;
    }
    const auto supported = property(connection, root, x11Atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
    if (!supported) {
        return false;
    }
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(supported.get()));
    const auto count = static_cast<std::size_t>(xcb_get_property_value_length(supported.get())) / sizeof(xcb_atom_t);
    return std::find(atoms, atoms + count, x11Atom(connection, "_NET_WM_STATE_FULLSCREEN")) != atoms + count;
}

bool askToLeaveFullScreen(const QWidget* window)
{
    xcb_connection_t* connection = x11Connection();
    const xcb_window_t root = connection ? rootOf(connection, window) : xcb_window_t{XCB_WINDOW_NONE};
    if (root == XCB_WINDOW_NONE) {
        return false;
    }
    // The window manager's state request: remove (0) the full-screen state,
    // asked for by an ordinary application (1).
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(window->winId());
    event.type = x11Atom(connection, "_NET_WM_STATE");
    event.data.data32[0] = 0;
    event.data.data32[1] = x11Atom(connection, "_NET_WM_STATE_FULLSCREEN");
    event.data.data32[3] = 1;
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
        reinterpret_cast<const char*>(&event));
    xcb_flush(connection);
    return true;
}

bool askForSize(const QWidget* window, QSize size)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection) {
        return false;
    }
    const qreal ratio = window->devicePixelRatioF();
    const std::array<std::uint32_t, 2> values{static_cast<std::uint32_t>(std::max(1, qRound(size.width() * ratio))),
        static_cast<std::uint32_t>(std::max(1, qRound(size.height() * ratio)))};
    xcb_configure_window(connection, static_cast<xcb_window_t>(window->winId()),
        XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values.data());
    xcb_flush(connection);
    return true;
}

} // namespace velsker
