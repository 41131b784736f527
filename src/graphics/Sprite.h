#pragma once
// A scene object showing the current frame of a frame set, placed so that
// the frame's hotspot lands on the integer position, with a collision test
// by boxes and, when both sprites ask for it, by pixels.

#include "graphics/Geometry.h"
#include "graphics/SceneObject.h"

#include <cstdint>

namespace velsker {

class FrameSet;

class Sprite : public SceneObject {
public:
    // The frame set is not owned and must outlive the sprite. Shows frame 0
    // at (100, 100, 100).
    explicit Sprite(FrameSet* frames);

    void draw() override;

    // Makes frame index of the set current (an index beyond the last frame
    // gives frame 0) and shows it.
    void setFrame(std::uint16_t index);

    // True when the collision boxes overlap (touching counts) and, if both
    // sprites use pixelCollision and both frames have masks, some opaque
    // pixels overlap. Brings both sprites' rectangles up to date first.
    bool collidesWith(Sprite& other);

    // Recomputes box and image rectangle from the position and the current
    // frame, when moved is set, and clears moved.
    void updateRectangles();

    FrameSet* frames() const { return frames_; }
    Image* image() const { return image_; }
    Point hotspot() const { return hotspot_; }
    // As of the last updateRectangles, in target coordinates, inclusive.
    const Rect& box() const { return box_; }

    bool visible = true;
    bool pixelCollision = false;

private:
    bool masksOverlap(const Sprite& other) const;

    Image* image_ = nullptr;
    Rect box_;
    Rect imageRect_;
    FrameSet* frames_ = nullptr;
    Point hotspot_;
};

} // namespace velsker
