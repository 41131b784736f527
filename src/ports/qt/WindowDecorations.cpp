/*
 * Writes the Motif hints property straight to the X server for caption-only windows, and builds
 * the game's icon from embedded images. Off X11 there is no connection, and the hints are skipped.
 */
#include "ports/qt/WindowDecorations.h"

#include "ports/qt/X11WindowManager.h"

#include <QIcon>
#include <QWidget>

#include <array>
#include <cstdint>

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
    xcb_connection_t* connection = x11Connection();
    if (!connection) {
        return;
    }
    // winId creates the native window if there is none yet, so the property can be set before the
    // window is shown.
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t atom = x11Atom(connection, "_MOTIF_WM_HINTS");
    if (atom == XCB_ATOM_NONE) {
        return;
    }
    // flags, functions, decorations, input mode, status
    const std::array<std::uint32_t, 5> hints{
        HintFunctions | HintDecorations, FunctionMove, DecorationBorder | DecorationTitle, 0, 0};
    // The first field, 1 | 2 = 3, marks the functions and decorations fields as valid; decorations
    // is 2 | 8 = 10.
    xcb_change_property(
        connection, XCB_PROP_MODE_REPLACE, id, atom, atom, 32, static_cast<std::uint32_t>(hints.size()), hints.data());
    // xcb buffers its requests; without the flush this one could wait there.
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
