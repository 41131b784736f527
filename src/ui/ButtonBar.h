#pragma once
// The column of on-screen buttons to the right of the picture: buttons of
// one width stacked downwards from a start point, in the order they were
// added. A click on a button's window becomes the button's command.

#include "ui/Button.h"
#include "ui/CaptionTargets.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace velsker {

class ButtonBar : public ButtonCaptionTarget {
public:
    void setLayout(std::int32_t x, std::int32_t y, std::int32_t columnWidth);
    // Sizes the button to (column width, extent), puts it below the last
    // one and keeps it; before setLayout the button is dropped.
    void add(std::unique_ptr<Button> button, std::int32_t extent);
    // The column and the gap before it.
    std::int32_t width() const { return columnWidth_ + 2; }

    void createWindows(WindowHost& host);
    // The command of the button whose window that is (the last one when
    // several match); 0 when none is.
    std::uint16_t commandFor(std::int32_t window) const;
    void moveAll(std::int32_t dx, std::int32_t dy);

    int buttonCount() const override { return static_cast<int>(buttons_.size()); }
    std::string caption(int button) const override;
    void setCaption(int button, const std::string& text) override;
    const Button& button(int index) const { return *buttons_[static_cast<std::size_t>(index)]; }

private:
    std::vector<std::unique_ptr<Button>> buttons_;
    bool laidOut_ = false;
    std::int32_t columnWidth_ = 0;
    std::int32_t nextX_ = 0;
    std::int32_t nextY_ = 0;
};

} // namespace velsker
