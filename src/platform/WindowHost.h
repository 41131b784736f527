#pragma once
// The one top-level window as the platform shows it: a client area that
// receives the 8-bit picture with its colour table once per main-loop
// iteration, a queue of commands (menu items, on-screen buttons) and window
// events, and the switch to and from the full-screen display mode.

#include "platform/NamedEnum.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velsker {

struct WindowColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const WindowColour&) const = default;
};

using WindowColourTable = std::array<WindowColour, 256>;

// One picture to show: 8-bit indices, rows top first, copied 1:1 with its
// top-left corner at (offsetX, offsetY) of the client area; the button
// column sits to its right, moved by the same offset.
struct PresentedFrame {
    const std::uint8_t* pixels = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t pitch = 0;
    const WindowColourTable* colours = nullptr;
    // True when the colour table differs from the one given last time.
    bool coloursChanged = false;
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
};

// One item of the menu bar: its caption, the command it delivers and the
// items of its submenu (none for a plain item). Captions are Windows-1252.
// keys: a key combination that delivers the command too, written as the
// toolkits write them ("Ctrl+Q"); it is not part of the caption.
struct MenuEntry {
    std::string caption;
    std::uint16_t id = 0;
    bool enabled = true;
    std::vector<MenuEntry> items;
    std::string keys;
    bool operator==(const MenuEntry&) const = default;
};

// Where a push button sits in the client area.
struct ButtonPlacement {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const ButtonPlacement&) const = default;
};

// The kinds of window event, in the order of their numbers (see
// NamedEnum.h):
//   Command         a menu item; id holds the command
//   ButtonClick     a push button; button holds the button's handle
//   MouseButton     id 1 the left, 2 the right button; down says which way
//   MouseMove       x, y in the client area; buttons as the flags below
//   MaximiseBox     the maximise box was clicked
//   Minimise        the window is being minimised
//   Restore         a minimised window is being restored
//   Deactivate      another window took the foreground
//   Close           the close box, or the platform's close request
//   Destroy         the window is gone
//   PaletteChanged  the platform needs the colour table again
// clang-format off
#define VELSKER_WINDOW_EVENT_KINDS(X) \
    X(Command) \
    X(ButtonClick) \
    X(MouseButton) \
    X(MouseMove) \
    X(MaximiseBox) \
    X(Minimise) \
    X(Restore) \
    X(Deactivate) \
    X(Close) \
    X(Destroy) \
    X(PaletteChanged)
// clang-format on

VELSKER_NAMED_ENUM(WindowEventKind, std::uint8_t, VELSKER_WINDOW_EVENT_KINDS)

struct WindowEvent {
    // The button flags of a mouse move.
    static constexpr std::uint32_t LeftButton = 1;
    static constexpr std::uint32_t RightButton = 2;

    WindowEventKind kind = WindowEventKind::Command;
    std::uint16_t id = 0;
    std::int32_t button = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t buttons = 0;
    bool down = false;
};

struct WindowSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const WindowSize&) const = default;
};

// The windowed picture's whole-number scales run from 1 to this one: the
// View menu, the command line, the shell's choice and every host keep to it.
inline constexpr std::int32_t LargestWindowScale = 8;

class WindowHost {
public:
    virtual ~WindowHost() = default;

    // Creates and shows the window with a client area of that size.
    virtual bool create(std::string_view title, std::int32_t clientWidth, std::int32_t clientHeight) = 0;
    // Shows the menu bar with these items; called again with the same
    // items and new captions whenever the captions change.
    virtual void setMenuBar(const std::vector<MenuEntry>& bar) = 0;
    // A tick beside the menu item with that command, or none; it stays
    // when the captions change.
    virtual void setMenuItemChecked(std::uint16_t id, bool checked) = 0;
    // A push button in the client area; its caption wraps over several
    // lines when multiLine is set. Returns the button's handle, never 0.
    virtual std::int32_t createButton(std::string_view caption, ButtonPlacement placement, bool multiLine) = 0;
    virtual void setButtonCaption(std::int32_t button, std::string_view caption) = 0;
    virtual void moveButton(std::int32_t button, ButtonPlacement placement) = 0;
    // The next waiting command or event; false when none is waiting. The
    // first call of an iteration lets the platform deliver what is waiting.
    virtual bool nextEvent(WindowEvent& event) = 0;
    // Copies the picture into the client area at once.
    virtual void present(const PresentedFrame& frame) = 0;
    // The current size of the client area.
    virtual WindowSize clientSize() = 0;
    // Switches the display to a full-screen mode of that size and depth
    // with the window covering it; false when no such mode can be set.
    virtual bool enterFullScreen(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel) = 0;
    // Restores the desktop's display mode and the normal window placement.
    virtual void leaveFullScreen() = 0;
    // The windowed picture's whole-number scale, the largest at which the
    // window fits the screen, and a new scale for the window.
    virtual std::int32_t scale() const = 0;
    virtual std::int32_t largestScale() const = 0;
    virtual void setScale(std::int32_t scale) = 0;
    // The program is ending: the window goes.
    virtual void close() = 0;
};

} // namespace velsker
