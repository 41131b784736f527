#pragma once
// The ordered frames of one frame-set resource, with one frame current.
// The set owns its frames; sprites and displays point into it, so a set
// must outlive them and must not be reloaded while they hold its frames.

#include "graphics/Image.h"
#include "graphics/ResourceName.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace velsker {

class DataStream;

class FrameSet {
public:
    FrameSet() = default;
    virtual ~FrameSet() = default;
    FrameSet(const FrameSet&) = delete;
    FrameSet& operator=(const FrameSet&) = delete;

    // Replaces the frames by those of the named resource or file. False,
    // with the old frames kept, when it cannot be opened. A frame that fails
    // to read still adds a 16 x 16 image, and the stream does not move on.
    bool load(const ResourceName& name);
    // The same from an open stream at the frame count.
    void loadFrom(DataStream& stream);
    void clear();

    // Takes ownership, builds the image's masks and run table, appends it
    // and makes it current.
    void addFrame(std::unique_ptr<Image> image);

    std::int32_t frameCount() const { return static_cast<std::int32_t>(frames_.size()); }

    // An index at or beyond the count selects frame 0; nothing happens
    // while the set is empty.
    void selectFrame(std::uint16_t index);
    Image* frameAt(std::uint16_t index);
    Image* current() const { return current_; }
    std::uint16_t currentIndex() const { return currentIndex_; }

    void draw(std::int32_t x, std::int32_t y) const;
    void drawFrame(std::int32_t x, std::int32_t y, std::uint16_t index);

private:
    std::vector<std::unique_ptr<Image>> frames_;
    Image* current_ = nullptr;
    std::uint16_t currentIndex_ = 0;
};

} // namespace velsker
