#pragma once
// A sprite that can step through a range of frames by itself, blink, move
// by a velocity or by an input device, and lead a chain of followers that
// stand at fixed offsets from it and may copy its frame.

#include "graphics/Sprite.h"
#include "graphics/Vectors.h"

#include <cstdint>

namespace velsker {

class InputDevice;

class AnimatedSprite : public Sprite {
public:
    // Range 0 to frame count - 1, frame 0 current, not animating, not
    // blinking, blink period 1 and 1.
    explicit AnimatedSprite(FrameSet* frames);
    // Leaves the chain: the sprite before it loses its followers, the
    // sprite after it leads the rest.
    ~AnimatedSprite() override;

    // Takes over the controller's directions (or, for a pointer device, its
    // position), then adds the velocity to the position.
    void move() override;
    // Clears events, advances the animation, blinks, and places followers.
    void animate() override;

    // Keeps the place within the range when it fits in the new one.
    void setFrameRange(std::int32_t first, std::int32_t last);
    void setAnimating(bool on) { animating_ = on; }
    // Switching blinking off makes the sprite visible; the counter stays.
    void setBlinking(bool on);
    void setBlinkPeriod(std::int32_t ticks);
    void setBlinkTimes(std::int32_t visibleTicks, std::int32_t hiddenTicks);

    // Links follower at the end of this sprite's chain, taking it out of
    // any chain it was in first. Linking a sprite to itself does nothing.
    void appendFollower(AnimatedSprite& follower);

    AnimatedSprite* previousLink() const { return previous_; }
    AnimatedSprite* nextLink() const { return next_; }
    bool blinking() const { return blinking_; }
    std::int32_t currentFrame() const { return currentFrame_; }
    std::int32_t lastFrame() const { return lastFrame_; }
    std::int32_t visibleTicks() const { return visibleTicks_; }
    std::int32_t hiddenTicks() const { return hiddenTicks_; }
    std::int32_t blinkCounter() const { return blinkCounter_; }

    Vec3 velocity;
    // Not owned; null for none.
    InputDevice* controller = nullptr;
    // Pixels per frame for each unit of the controller's direction.
    std::int32_t speed = 5;
    // Where a follower stands relative to its leader.
    Vec2 followerOffset;
    // A follower takes its leader's frame.
    bool followsFrame = false;
    // Ticks a frame is held beyond its first.
    std::int32_t frameDelay = 0;

private:
    void showCurrentFrame();
    void passFrameToFollowers();
    void unlink();

    AnimatedSprite* previous_ = nullptr;
    AnimatedSprite* next_ = nullptr;
    bool animating_ = false;
    std::int32_t delayCounter_ = 0;
    std::int32_t currentFrame_ = 0;
    std::int32_t firstFrame_ = 0;
    std::int32_t lastFrame_ = 0;
    bool blinking_ = false;
    std::int32_t visibleTicks_ = 1;
    std::int32_t hiddenTicks_ = 1;
    std::int32_t blinkCounter_ = 0;
};

} // namespace velsker
