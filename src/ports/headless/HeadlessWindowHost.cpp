#include "ports/headless/HeadlessWindowHost.h"

#include <algorithm>

namespace velsker {

namespace {
// The window's frame: borders left and right, caption, menu bar and border
// top and bottom, as the outer size is the client size plus these.
constexpr std::int32_t FrameWidth = 6;
constexpr std::int32_t FrameHeight = 44;
} // namespace

bool HeadlessWindowHost::create(std::string_view title, std::int32_t clientWidth, std::int32_t clientHeight)
{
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
    client_ = {width + FrameWidth - FrameWidth, height + FrameWidth - FrameHeight};
    fullScreen_ = true;
    return true;
}

void HeadlessWindowHost::setMenuBar(const std::vector<MenuEntry>& bar)
{
    menuBar_ = bar;
    ++menuBarUpdates_;
}

void HeadlessWindowHost::setMenuItemChecked(std::uint16_t id, bool checked)
{
    std::erase(checked_, id);
    if (checked) {
        checked_.push_back(id);
    }
}

bool HeadlessWindowHost::menuItemChecked(std::uint16_t id) const
{
    return std::find(checked_.begin(), checked_.end(), id) != checked_.end();
}

std::int32_t HeadlessWindowHost::createButton(std::string_view caption, ButtonPlacement placement, bool multiLine)
{
    buttons_.push_back(ShownButton{std::string(caption), placement, multiLine, 0});
    return static_cast<std::int32_t>(buttons_.size());
}

HeadlessWindowHost::ShownButton* HeadlessWindowHost::shown(std::int32_t button)
{
    if (button < 1 || static_cast<std::size_t>(button) > buttons_.size()) {
        return nullptr;
    }
    return &buttons_[static_cast<std::size_t>(button) - 1];
}

void HeadlessWindowHost::setButtonCaption(std::int32_t button, std::string_view caption)
{
    if (ShownButton* b = shown(button)) {
        b->caption = caption;
    }
}

void HeadlessWindowHost::moveButton(std::int32_t button, ButtonPlacement placement)
{
    if (ShownButton* b = shown(button)) {
        b->placement = placement;
        ++b->moves;
    }
}

void HeadlessWindowHost::leaveFullScreen()
{
    fullScreen_ = false;
    client_ = windowed_;
}

} // namespace velsker
