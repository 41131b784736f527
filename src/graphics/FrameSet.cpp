/*
 * Loads a counted run of frames from a stream, prepares each for collision tests and drawing, and
 * draws the current one. Frames enter through addFrame(), so after a load the last frame is
 * current. current_ is a plain pointer into frames_ and has to be cleared together with it.
 */
#include "graphics/FrameSet.h"

#include "graphics/DataStream.h"
#include "graphics/HgfFormat.h"

#include <algorithm>

namespace velsker {

namespace {

constexpr std::uint32_t MinFrameBytes = hgf::HeaderSize + 1;

} // namespace

bool FrameSet::load(const ResourceName& name)
{
    DataStream stream;
    if (!stream.open(name))
        return false;
    loadFrom(stream);
    return true;
}

void FrameSet::loadFrom(DataStream& stream)
{
    clear();
    // A count larger than the data can hold is cut to what it can hold:
    // every frame takes at least its header and escape byte.
    const std::uint32_t count = std::min<std::uint32_t>(stream.readU16BE(), stream.remaining() / MinFrameBytes);
    for (std::uint32_t i = 0; i < count; ++i) {
        auto image = std::make_unique<Image>();
        image->readFrame(stream);
        addFrame(std::move(image));
    }
}

void FrameSet::clear()
{
    frames_.clear();
    current_ = nullptr;
    currentIndex_ = 0;
}

void FrameSet::addFrame(std::unique_ptr<Image> image)
{
    if (!image)
        return;
    // Both are derived from the pixels as they are now, so the image must be fully read before it
    // is added.
    image->buildCollisionMasks();
    image->buildRunTable();
    frames_.push_back(std::move(image));
    selectFrame(static_cast<std::uint16_t>(frames_.size() - 1));
}

void FrameSet::selectFrame(std::uint16_t index)
{
    if (frames_.empty())
        return;
    if (index >= frames_.size())
        index = 0;
    currentIndex_ = index;
    current_ = frames_[index].get();
}

Image* FrameSet::frameAt(std::uint16_t index)
{
    // This also changes which frame draw() shows next. In an empty set current_ is null, and so is
    // the result.
    selectFrame(index);
    return current_;
}

void FrameSet::draw(std::int32_t x, std::int32_t y) const
{
    if (current_)
        current_->drawToBackBuffer(x, y);
}

void FrameSet::drawFrame(std::int32_t x, std::int32_t y, std::uint16_t index)
{
    selectFrame(index);
    draw(x, y);
}

} // namespace velsker
