#pragma once
// The little of the X11 window manager that the toolkit does not cover:
// the display connection and atoms for the hints written directly,
// whether a window manager runs that lays out full-screen windows, and
// requests to it that the toolkit cannot make without side effects.

#include <QSize>

#include <xcb/xcb.h>

#include <string_view>

class QWidget;

namespace velsker {

// The toolkit's connection to the X server; null on any other window
// system.
xcb_connection_t* x11Connection();

// The atom of that name, made if need be; XCB_ATOM_NONE when the server
// does not answer.
xcb_atom_t x11Atom(xcb_connection_t* connection, std::string_view name);

// Whether something other than the window itself makes a full-screen
// window cover the screen: on X11 a running window manager that supports
// the full-screen state (_NET_WM_STATE_FULLSCREEN), elsewhere the window
// system itself. False on X11 without a window manager, or with one that
// knows no full screen.
bool windowManagerShowsFullScreen(const QWidget* window);

// Asks the window manager to take the window out of full screen, leaving
// the toolkit's own record of the window's state alone: the toolkit
// learns the new state from the window manager. False elsewhere than on
// X11.
bool askToLeaveFullScreen(const QWidget* window);

// Asks for the window's size alone, in the toolkit's pixels: the toolkit
// sends the place it last knew of with every resize, and that may be one
// the window manager has moved the window from since, its report still on
// the way. False elsewhere than on X11.
bool askForSize(const QWidget* window, QSize size);

} // namespace velsker
