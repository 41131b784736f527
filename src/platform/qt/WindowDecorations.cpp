/*
 * Sets the Motif hints property on a widget's native X11 window, and builds an icon from embedded
 * images. The hints go out over Qt's own xcb connection; without one the window is left as it is.
 */
#include "platform/qt/WindowDecorations.h"

#include <QGuiApplication>
#include <QIcon>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace velsker {

namespace {

// The Motif window-manager hints as X11 window managers read them.
constexpr std::uint32_t HintFunctions = 1;
constexpr std::uint32_t HintDecorations = 2;
constexpr std::uint32_t FunctionMove = 4;
constexpr std::uint32_t DecorationBorder = 2;
constexpr std::uint32_t DecorationTitle = 8;

} // namespace

void askForCaptionOnly(QWidget* window)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return;
    }
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) {
        return;
    }
    // winId() creates the native window if there is none yet, so the property can be set before
    // the window is shown.
    const auto id = static_cast<xcb_window_t>(window->winId());
    constexpr const char* Name = "_MOTIF_WM_HINTS";
    // Waits for the server's answer. The 0 has the atom created when nobody has used the name
    // before; the reply is ours to free.
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(Name)), Name), nullptr);
    if (!atom) {
        return;
    }
    // flags, functions, decorations, input mode, status
    const std::array<std::uint32_t, 5> hints{
        HintFunctions | HintDecorations, FunctionMove, DecorationBorder | DecorationTitle, 0, 0};
    // The property's type is the same atom as its name. The values sent are 3, 4, 10, 0, 0.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atom->atom, atom->atom, 32,
        static_cast<std::uint32_t>(hints.size()), hints.data());
    std::free(atom);
    // xcb buffers requests, so without the flush this one could wait unsent.
    xcb_flush(connection);
}

QIcon gameIcon()
{
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128}) {
        icon.addFile(QStringLiteral(":/velsker/icons/%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

} // namespace velsker
