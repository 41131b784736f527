#pragma once
// The game's window in the page: the picture on a canvas scaled with
// nearest-neighbour sampling, by whole numbers in the window and by the
// factor that fills the screen in full screen, the menu bar and the push
// buttons as HTML (built by the page script, velsker-page.js), and the
// Fullscreen API for the full-screen mode. The colour lookup into RGBA is
// done here, into one buffer handed to the canvas once a frame. Menu
// commands, button clicks and page events come back through
// velsker_web_event into the queue nextEvent() reads.

#include "platform/WindowHost.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace velsker {

class WebWindowHost : public WindowHost {
public:
    WebWindowHost();
    ~WebWindowHost() override;
    WebWindowHost(const WebWindowHost&) = delete;
    WebWindowHost& operator=(const WebWindowHost&) = delete;

    bool create(std::string_view title, std::int32_t clientWidth, std::int32_t clientHeight) override;
    void setMenuBar(const std::vector<MenuEntry>& bar) override;
    void setMenuItemChecked(std::uint16_t id, bool checked) override;
    std::int32_t createButton(std::string_view caption, ButtonPlacement placement, bool multiLine) override;
    void setButtonCaption(std::int32_t button, std::string_view caption) override;
    void moveButton(std::int32_t button, ButtonPlacement placement) override;
    bool nextEvent(WindowEvent& event) override;
    void present(const PresentedFrame& frame) override;
    WindowSize clientSize() override;
    bool enterFullScreen(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel) override;
    void leaveFullScreen() override;
    std::int32_t scale() const override;
    std::int32_t largestScale() const override;
    void setScale(std::int32_t scale) override;
    void close() override;

    // The scale stored at an earlier visit: create() starts the window at
    // it as far as the page holds it; 0 starts it at the page's default.
    void setStoredScale(std::int32_t scale) { storedScale_ = scale; }
    // An event from the page.
    void queue(const WindowEvent& event) { events_.push_back(event); }
    // The window the page's events go to; null when there is none.
    static WebWindowHost* current();

private:
    WindowSize size_;
    std::int32_t storedScale_ = 0;
    std::int32_t nextButton_ = 1;
    std::deque<WindowEvent> events_;
    std::vector<std::uint32_t> rgba_;
    std::array<std::uint32_t, 256> colours_{};
    bool coloursKnown_ = false;
};

} // namespace velsker
