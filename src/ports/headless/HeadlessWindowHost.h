#pragma once
// A window that shows nothing: it queues the commands and events a script
// or a test gives it, counts what it was asked to present and keeps the
// last picture's placement, the menu bar's items with their ticks and the
// buttons' captions and places. Full screen succeeds unless told otherwise.

#include "platform/WindowHost.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace velsker {

class HeadlessWindowHost : public WindowHost {
public:
    static constexpr std::int32_t DesktopWidth = 1024;
    static constexpr std::int32_t DesktopHeight = 768;

    bool create(std::string_view title, std::int32_t clientWidth, std::int32_t clientHeight) override;
    bool nextEvent(WindowEvent& event) override;
    void present(const PresentedFrame& frame) override;
    WindowSize clientSize() override;
    bool enterFullScreen(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel) override;
    void leaveFullScreen() override;
    void close() override { closed_ = true; }
    void setMenuBar(const std::vector<MenuEntry>& bar) override;
    std::int32_t createButton(std::string_view caption, ButtonPlacement placement, bool multiLine) override;
    void setButtonCaption(std::int32_t button, std::string_view caption) override;
    void moveButton(std::int32_t button, ButtonPlacement placement) override;
    void setMenuItemChecked(std::uint16_t id, bool checked) override;
    std::int32_t scale() const override { return scale_; }
    // What fits the desktop; a test may say otherwise.
    std::int32_t largestScale() const override { return largestScale_; }
    void setScale(std::int32_t scale) override { scale_ = scale; }
    void setLargestScale(std::int32_t scale) { largestScale_ = scale; }
    // Whether the item with that command shows a tick.
    bool menuItemChecked(std::uint16_t id) const;

    struct ShownButton {
        std::string caption;
        ButtonPlacement placement;
        bool multiLine = false;
        std::uint32_t moves = 0;
    };
    const std::vector<MenuEntry>& menuBar() const { return menuBar_; }
    std::uint32_t menuBarUpdates() const { return menuBarUpdates_; }
    // Handles are the index here plus 1.
    const std::vector<ShownButton>& buttons() const { return buttons_; }
    // A click on the button with that handle, as the platform reports it.
    void click(std::int32_t button) { queue(WindowEvent{WindowEventKind::ButtonClick, 0, button}); }

    void queueCommand(std::uint16_t id) { queue(WindowEvent{WindowEventKind::Command, id}); }
    void queue(WindowEvent event) { events_.push_back(event); }
    // Whether a full-screen mode may be set; a refusal leaves the window
    // covering the desktop, as a failed attempt does.
    void setFullScreenAvailable(bool available) { fullScreenAvailable_ = available; }
    // Lets a test give the client area another size.
    void setClientSize(WindowSize size) { client_ = size; }

    bool created() const { return created_; }
    bool closed() const { return closed_; }
    const std::string& title() const { return title_; }
    bool fullScreen() const { return fullScreen_; }
    std::uint32_t presentCount() const { return presents_; }
    std::uint32_t colourTableChanges() const { return colourChanges_; }
    std::uint32_t fullScreenAttempts() const { return fullScreenAttempts_; }
    const PresentedFrame& lastFrame() const { return last_; }

private:
    ShownButton* shown(std::int32_t button);

    std::deque<WindowEvent> events_;
    std::vector<MenuEntry> menuBar_;
    std::uint32_t menuBarUpdates_ = 0;
    std::vector<std::uint16_t> checked_;
    std::int32_t scale_ = 1;
    std::int32_t largestScale_ = 1;
    std::vector<ShownButton> buttons_;
    std::string title_;
    WindowSize windowed_;
    WindowSize client_;
    PresentedFrame last_;
    bool created_ = false;
    bool closed_ = false;
    bool fullScreen_ = false;
    bool fullScreenAvailable_ = true;
    std::uint32_t presents_ = 0;
    std::uint32_t colourChanges_ = 0;
    std::uint32_t fullScreenAttempts_ = 0;
};

} // namespace velsker
