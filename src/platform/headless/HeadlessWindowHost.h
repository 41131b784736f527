#pragma once
// A window that shows nothing: it queues the commands and events a script
// or a test gives it, counts what it was asked to present and keeps the
// last picture's placement. Full screen succeeds unless told otherwise.

#include "platform/WindowHost.h"

#include <cstdint>
#include <deque>
#include <string>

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
    std::deque<WindowEvent> events_;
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
