/*
 * Drives the page's window for the game and carries the page's input back. Calls go out through
 * the script functions below, with the menu and the number tables as JSON and the rest as plain
 * arguments. Input comes in through velsker_web_event(), which finds the current host and queues
 * the event for nextEvent() to hand out in order. Constructing the host makes it current and gives
 * the page the numbers for keys and event kinds. Each presented frame is turned from colour
 * indices into RGBA in a buffer the host keeps.
 */
#include "ports/web/WebWindowHost.h"

#include "platform/KeySource.h"
#include "ports/web/WebText.h"
#include "text/Windows1252.h"

#include <emscripten.h>

#include <span>
#include <string_view>

namespace velsker {

namespace {

// The exported event function is plain C and has no object to call, so it finds the host here. The
// host constructed last is the one that receives events.
WebWindowHost* currentHost = nullptr;

// clang-format off
EM_JS(void, velsker_window_constants, (const char* json), {
    Module.velskerPage.constants(JSON.parse(UTF8ToString(json)));
});
// UTF8ToString copies the text into a script string during the call, so callers may pass the
// c_str() of a temporary.
EM_JS(void, velsker_window_create, (const char* title, int width, int height, int scale), {
    Module.velskerPage.createWindow(UTF8ToString(title), width, height, scale);
});
EM_JS(void, velsker_window_menu, (const char* json), {
    Module.velskerPage.setMenuBar(JSON.parse(UTF8ToString(json)));
});
EM_JS(void, velsker_window_check, (int id, int checked), {
    Module.velskerPage.setChecked(id, checked !== 0);
});
EM_JS(void, velsker_window_button, (int handle, const char* caption, int x, int y, int width, int height,
    int multiLine), {
    Module.velskerPage.setButton(handle, UTF8ToString(caption), x, y, width, height, multiLine !== 0);
});
EM_JS(void, velsker_window_move_button, (int handle, int x, int y, int width, int height), {
    Module.velskerPage.moveButton(handle, x, y, width, height);
});
EM_JS(void, velsker_window_caption, (int handle, const char* caption), {
    Module.velskerPage.setButtonCaption(handle, UTF8ToString(caption));
});
// The pixels cross as an address in the module's memory, not as a script array.
EM_JS(void, velsker_window_present, (const std::uint32_t* pixels, int width, int height, int x, int y), {
    Module.velskerPage.present(pixels, width, height, x, y);
});
EM_JS(int, velsker_window_full_screen, (int on), {
    return Module.velskerPage.fullScreen(on !== 0) ? 1 : 0;
});
EM_JS(int, velsker_window_scale, (), {
    return Module.velskerPage.scale();
});
EM_JS(int, velsker_window_largest_scale, (), {
    return Module.velskerPage.largestScale();
});
EM_JS(void, velsker_window_set_scale, (int scale), {
    Module.velskerPage.setScale(scale);
});
EM_JS(void, velsker_window_close, (), {
    Module.velskerPage.closeWindow();
});
// clang-format on

std::string menuJson(const std::vector<MenuEntry>& entries)
{
    std::string json = "[";
    for (const MenuEntry& entry : entries) {
        if (json.size() > 1) {
            json += ',';
        }
        // The call for entry.items nests submenus to any depth; an entry without items writes
        // "items":[] and ends the recursion.
        json += "{\"caption\":" + WebText::json(Windows1252::toUtf8(entry.caption)) +
            ",\"id\":" + std::to_string(entry.id) + ",\"enabled\":" + (entry.enabled ? "true" : "false") +
            ",\"keys\":" + WebText::json(entry.keys) + ",\"items\":" + menuJson(entry.items) + '}';
    }
    return json + ']';
}

// {"Name":number,...} of names listed by their numbers.
std::string numbersJson(std::span<const std::string_view> names)
{
    std::string json = "{";
    for (std::size_t number = 0; number < names.size(); ++number) {
        if (number > 0) {
            json += ',';
        }
        // The position in the list is the number sent, so the names must stand in the order of
        // their enumerators, counted from 0.
        json += WebText::json(names[number]) + ':' + std::to_string(number);
    }
    return json + '}';
}

} // namespace

WebWindowHost::WebWindowHost()
{
    currentHost = this;
    // What the page draws and posts by: the largest windowed scale, and the
    // numbers of the keys and of the window events by their names.
    const std::string constants = "{\"largestScale\":" + std::to_string(LargestWindowScale) +
        ",\"keys\":" + numbersJson(KeyEnumeratorNames) + ",\"kinds\":" + numbersJson(WindowEventKindEnumeratorNames) +
        '}';
    velsker_window_constants(constants.c_str());
}

WebWindowHost::~WebWindowHost()
{
    // A host destroyed after a newer one was made must not cut the newer one off from its events.
    if (currentHost == this) {
        currentHost = nullptr;
    }
}

WebWindowHost* WebWindowHost::current()
{
    return currentHost;
}

bool WebWindowHost::create(std::string_view title, std::int32_t clientWidth, std::int32_t clientHeight)
{
    size_ = {clientWidth, clientHeight};
    // The stored scale is read only here, so setStoredScale() has to come before create() to have
    // an effect.
    velsker_window_create(Windows1252::toUtf8(title).c_str(), clientWidth, clientHeight, storedScale_);
    return true;
}

void WebWindowHost::setMenuBar(const std::vector<MenuEntry>& bar)
{
    velsker_window_menu(menuJson(bar).c_str());
}

void WebWindowHost::setMenuItemChecked(std::uint16_t id, bool checked)
{
    velsker_window_check(id, checked ? 1 : 0);
}

std::int32_t WebWindowHost::createButton(std::string_view caption, ButtonPlacement placement, bool multiLine)
{
    // Handles count up from 1 and are not reused; later caption and move calls name the button by
    // them.
    const std::int32_t handle = nextButton_++;
    velsker_window_button(handle, Windows1252::toUtf8(caption).c_str(), placement.x, placement.y, placement.width,
        placement.height, multiLine ? 1 : 0);
    return handle;
}

void WebWindowHost::setButtonCaption(std::int32_t button, std::string_view caption)
{
    velsker_window_caption(button, Windows1252::toUtf8(caption).c_str());
}

void WebWindowHost::moveButton(std::int32_t button, ButtonPlacement placement)
{
    velsker_window_move_button(button, placement.x, placement.y, placement.width, placement.height);
}

bool WebWindowHost::nextEvent(WindowEvent& event)
{
    if (events_.empty()) {
        return false;
    }
    event = events_.front();
    events_.pop_front();
    return true;
}

void WebWindowHost::present(const PresentedFrame& frame)
{
    if (!frame.pixels || !frame.colours || frame.width <= 0 || frame.height <= 0) {
        return;
    }
    // Little-endian RGBA, opaque: the canvas's byte order; looked up anew
    // only when the colour table changed.
    if (frame.coloursChanged || !coloursKnown_) {
        for (std::size_t i = 0; i < colours_.size(); ++i) {
            const WindowColour& c = (*frame.colours)[i];
            // Red 0x12, green 0x34 and blue 0x56 give 0xFF563412, which lies in memory as 12 34 56
            // FF.
            colours_[i] = 0xFF000000u | (std::uint32_t{c.blue} << 16) | (std::uint32_t{c.green} << 8) | c.red;
        }
        // Until this is set, the table is filled even for a frame that reports no colour change,
        // so the first picture is not drawn from zeros.
        coloursKnown_ = true;
    }
    const auto count = static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height);
    // Allocated again only when the picture's size changes; old contents do not matter, as the
    // loop overwrites every pixel.
    if (rgba_.size() != count) {
        rgba_.assign(count, 0);
    }
    std::uint32_t* out = rgba_.data();
    for (std::int32_t y = 0; y < frame.height; ++y) {
        // Rows are pitch bytes apart, which may differ from the width. Each pixel is one byte, so
        // it cannot index past the 256 colours.
        const std::uint8_t* row = frame.pixels + static_cast<std::ptrdiff_t>(y) * frame.pitch;
        for (std::int32_t x = 0; x < frame.width; ++x) {
            *out++ = colours_[row[x]];
        }
    }
    velsker_window_present(rgba_.data(), frame.width, frame.height, frame.offsetX, frame.offsetY);
}

WindowSize WebWindowHost::clientSize()
{
    // This is the unscaled size given to create(); neither setScale() nor full screen alters it.
    return size_;
}

// The browser has no display modes to switch: the client area keeps its
// size (clientSize), so the shell draws the picture where it does in the
// window, and the page scales that to the screen.
bool WebWindowHost::enterFullScreen(std::int32_t, std::int32_t, std::int32_t)
{
    return velsker_window_full_screen(1) != 0;
}

void WebWindowHost::leaveFullScreen()
{
    velsker_window_full_screen(0);
}

std::int32_t WebWindowHost::scale() const
{
    // Asked of the page each time, because storedScale_ holds only the scale to start with.
    return velsker_window_scale();
}

std::int32_t WebWindowHost::largestScale() const
{
    return velsker_window_largest_scale();
}

void WebWindowHost::setScale(std::int32_t scale)
{
    velsker_window_set_scale(scale);
}

void WebWindowHost::close()
{
    // The host stays current and keeps its queue, so events arriving after this are still taken
    // until it is destroyed.
    velsker_window_close();
}

} // namespace velsker

// The page's events into the window's queue.
extern "C" EMSCRIPTEN_KEEPALIVE void velsker_web_event(
    int kind, int id, int button, int x, int y, int buttons, int down)
{
    // With no host alive the event is dropped.
    if (velsker::WebWindowHost* host = velsker::WebWindowHost::current()) {
        velsker::WindowEvent event;
        // The kinds are numbered by the table sent from the constructor, so the number converts
        // straight back.
        event.kind = static_cast<velsker::WindowEventKind>(kind);
        event.id = static_cast<std::uint16_t>(id);
        event.button = button;
        event.x = x;
        event.y = y;
        event.buttons = static_cast<std::uint32_t>(buttons);
        event.down = down != 0;
        host->queue(event);
    }
}
