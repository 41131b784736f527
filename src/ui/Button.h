#pragma once
// One on-screen push button: its caption, the command a click delivers,
// its size and its base position in the client area. The platform's window
// for it exists once createWindow has run; until then only the fields
// change.

#include "platform/WindowHost.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace velsker {

class Button {
public:
    // A longer caption shows CaptionTooLong instead.
    static constexpr std::size_t MaxCaptionLength = 49;
    static constexpr std::string_view CaptionTooLong = "caption to long";
    // Buttons taller than this wrap their caption over several lines.
    static constexpr std::int32_t TallHeight = 45;

    Button(std::string_view caption, std::uint16_t command);

    void setCaption(std::string_view text);
    const std::string& caption() const { return caption_; }

    void setSize(std::int32_t width, std::int32_t height);
    void setPosition(std::int32_t x, std::int32_t y);
    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }
    std::int32_t x() const { return x_; }
    std::int32_t y() const { return y_; }
    bool tall() const { return tall_; }
    std::uint16_t command() const { return command_; }

    // Creates the platform's button at the base position. The host must
    // outlive the button.
    void createWindow(WindowHost& host);
    // Moves the platform's button to the base position moved by (dx, dy).
    void moveWindow(std::int32_t dx, std::int32_t dy);
    // The platform's handle; 0 before createWindow.
    std::int32_t window() const { return window_; }

private:
    std::string caption_;
    WindowHost* host_ = nullptr;
    std::int32_t window_ = 0;
    std::uint16_t command_ = 0;
    std::int32_t x_ = 0;
    std::int32_t y_ = 0;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    bool tall_ = false;
};

} // namespace velsker
