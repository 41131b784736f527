/*
 * Stacks buttons in a column and maps their windows to commands. setLayout must come before add,
 * which fixes each button's place, and createWindows then makes the windows from those places.
 */
#include "ui/ButtonBar.h"

#include <utility>

namespace velsker {

void ButtonBar::setLayout(std::int32_t x, std::int32_t y, std::int32_t columnWidth)
{
    // A second call moves the start only for buttons added afterwards; those already placed stay.
    nextX_ = x;
    nextY_ = y;
    columnWidth_ = columnWidth;
    laidOut_ = true;
}

void ButtonBar::add(std::unique_ptr<Button> button, std::int32_t extent)
{
    if (!laidOut_ || !button) {
        return;
    }
    button->setSize(columnWidth_, extent);
    button->setPosition(nextX_, nextY_);
    // From y 10, extents of 30 and 50 place buttons at 10 and 40 and leave 90 for the next.
    nextY_ += extent;
    buttons_.push_back(std::move(button));
}

void ButtonBar::createWindows(WindowHost& host)
{
    for (const auto& button : buttons_) {
        button->createWindow(host);
    }
}

std::uint16_t ButtonBar::commandFor(std::int32_t window) const
{
    std::uint16_t command = 0;
    for (const auto& button : buttons_) {
        if (button->window() == window) {
            command = button->command();
        }
    }
    return command;
}

void ButtonBar::moveAll(std::int32_t dx, std::int32_t dy)
{
    for (const auto& button : buttons_) {
        button->moveWindow(dx, dy);
    }
}

std::string ButtonBar::caption(int button) const
{
    // The index is not checked; callers keep it from 0 to buttonCount() - 1.
    return buttons_[static_cast<std::size_t>(button)]->caption();
}

void ButtonBar::setCaption(int button, const std::string& text)
{
    buttons_[static_cast<std::size_t>(button)]->setCaption(text);
}

} // namespace velsker
