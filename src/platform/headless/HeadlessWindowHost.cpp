#include "platform/headless/HeadlessWindowHost.h"

namespace velsker {

namespace {
// The window's frame: borders left and right, caption, menu bar and border
// top and bottom, as the outer size is the client size plus these.
constexpr std::int32_t FrameWidth = 6;
constexpr std::int32_t FrameHeight = 44;
} // namespace

bool HeadlessWindowHost::create(std::string_view title, std::int32_t clientWidth, std::int32_t clientHeight)
{
    // A repeated create succeeds but keeps the first title and size.
    if (created_) {
        return true;
    }
    title_ = title;
    windowed_ = {clientWidth, clientHeight};
    client_ = windowed_;
    created_ = true;
    return true;
}

bool HeadlessWindowHost::nextEvent(WindowEvent& event)
{
    if (events_.empty()) {
        return false;
    }
    event = events_.front();
    events_.pop_front();
    return true;
}

void HeadlessWindowHost::present(const PresentedFrame& frame)
{
    ++presents_;
    if (frame.coloursChanged) {
        ++colourChanges_;
    }
    last_ = frame;
}

WindowSize HeadlessWindowHost::clientSize()
{
    return client_;
}

bool HeadlessWindowHost::enterFullScreen(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel)
{
    ++fullScreenAttempts_;
    // The window first covers the desktop, whether or not the mode is set.
    client_ = {DesktopWidth + FrameWidth - FrameWidth, DesktopHeight + FrameWidth - FrameHeight};
    if (!fullScreenAvailable_ || bitsPerPixel != 8) {
        return false;
    }
    // The outer size is the mode plus 6 each way, so taking the frame off leaves the full width
    // but 38 rows fewer: 640 by 480 gives a client area of 640 by 442.
    client_ = {width + FrameWidth - FrameWidth, height + FrameWidth - FrameHeight};
    fullScreen_ = true;
    return true;
}

void HeadlessWindowHost::leaveFullScreen()
{
    fullScreen_ = false;
    client_ = windowed_;
}

} // namespace velsker
