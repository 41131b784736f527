/*
 * Keeps a button's caption and geometry in fields and passes them to the host when createWindow
 * runs. After that, setCaption and moveWindow reach the window directly, while setSize and
 * setPosition still change only the fields.
 */
#include "ui/Button.h"

namespace velsker {

Button::Button(std::string_view caption, std::uint16_t command)
    : command_(command)
{
    setCaption(caption);
    setSize(100, 30);
}

void Button::setCaption(std::string_view text)
{
    // 49 characters are kept; 50 already bring up the replacement.
    caption_ = text.size() > MaxCaptionLength ? CaptionTooLong : text;
    if (window_ != 0) {
        host_->setButtonCaption(window_, caption_);
    }
}

void Button::setSize(std::int32_t width, std::int32_t height)
{
    width_ = width;
    height_ = height;
    tall_ = height > TallHeight;
}

void Button::setPosition(std::int32_t x, std::int32_t y)
{
    x_ = x;
    y_ = y;
}

void Button::createWindow(WindowHost& host)
{
    host_ = &host;
    // Decided once, at creation: a later caption or height does not change the window's line mode.
    const bool multiLine = tall_ || caption_.find('\n') != std::string::npos;
    window_ = host.createButton(caption_, ButtonPlacement{x_, y_, width_, height_}, multiLine);
}

void Button::moveWindow(std::int32_t dx, std::int32_t dy)
{
    if (window_ != 0) {
        // The base position stays as it is, so successive offsets replace each other and do not
        // add up.
        host_->moveButton(window_, ButtonPlacement{x_ + dx, y_ + dy, width_, height_});
    }
}

} // namespace velsker
