#pragma once
// Reads a single image or a frame set byte by byte and reports how each of
// its frames lies in the data, without trusting any size it holds.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace velsker::tools {

enum class Form { Single, FrameSet };

struct FrameReport {
    std::uint32_t offset = 0; // where the frame's tag begins
    std::uint32_t length = 0; // header, escape and code bytes read
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint8_t escape = 0;
    bool tagFound = false;
    bool tooLarge = false; // more pixels than a frame may have: not decoded
    bool complete = false; // all width x height pixels were produced
    bool runCut = false; // a run was cut at the last pixel
    std::vector<std::uint8_t> pixels;
};

struct ResourceReport {
    Form form = Form::Single;
    std::uint32_t size = 0;
    std::uint16_t declaredFrames = 1;
    std::vector<FrameReport> frames;
    // Every frame ends exactly where the next frame's tag, or the end of
    // the data, begins.
    bool framesAdjoin = false;
    std::string problem; // the first thing wrong with the data, if any
};

// The form a resource has by its first bytes: one that starts with the tag
// is a single image.
Form guessForm(std::span<const std::uint8_t> bytes);

ResourceReport inspect(std::span<const std::uint8_t> bytes, Form form);

} // namespace velsker::tools
