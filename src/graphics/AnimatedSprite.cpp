/*
 * Moves a sprite, steps its frames and blinks it, and lets the head of a doubly linked chain carry
 * the others along. Only the sprite with no previous link advances the animation: its animate
 * hands the new frame to the followers that want it, then places each follower at its offset.
 * Within a frame move has to run before animate, or the followers stand where the head was before
 * it moved.
 */
#include "graphics/AnimatedSprite.h"

#include "graphics/FrameSet.h"
#include "graphics/InputDevice.h"

namespace velsker {

namespace {

// Frame numbers outside what a frame set can index show frame 0, as an
// index beyond the last frame does.
std::uint16_t frameIndex(std::int32_t frame)
{
    return frame >= 0 && frame <= 0xFFFF ? static_cast<std::uint16_t>(frame) : std::uint16_t{0};
}

} // namespace

AnimatedSprite::AnimatedSprite(FrameSet* frames)
    : Sprite(frames)
{
    kind = 1;
    collisionGroups = 1;
    lastFrame_ = frames != nullptr ? frames->frameCount() - 1 : -1;
}

AnimatedSprite::~AnimatedSprite()
{
    unlink();
}

void AnimatedSprite::unlink()
{
    // Both links are cut and the neighbours are not joined, so taking B out of A-B-C leaves A
    // alone and C as a head.
    if (previous_ != nullptr)
        previous_->next_ = nullptr;
    if (next_ != nullptr)
        next_->previous_ = nullptr;
    previous_ = nullptr;
    next_ = nullptr;
}

void AnimatedSprite::appendFollower(AnimatedSprite& follower)
{
    if (&follower == this)
        return;
    // Unlinking comes before the search for the end; otherwise a follower that is already last
    // would be found as the end and linked to itself, and every walk along the chain would loop
    // forever.
    follower.unlink();
    AnimatedSprite* last = this;
    while (last->next_ != nullptr)
        last = last->next_;
    last->next_ = &follower;
    follower.previous_ = last;
}

void AnimatedSprite::move()
{
    if (controller != nullptr) {
        if (controller->absolute != 0) {
            setPosition(static_cast<float>(controller->positionX), static_cast<float>(controller->positionY), 0.0f);
        } else {
            velocity.x = static_cast<float>(controller->horizontalLevel) * static_cast<float>(speed);
            velocity.y = static_cast<float>(controller->verticalLevel) * static_cast<float>(speed);
        }
    }
    offsetBy(velocity);
}

void AnimatedSprite::showCurrentFrame()
{
    setFrame(frameIndex(currentFrame_));
}

void AnimatedSprite::passFrameToFollowers()
{
    if (previous_ != nullptr)
        return;
    for (AnimatedSprite* follower = next_; follower != nullptr; follower = follower->next_) {
        if (follower->followsFrame) {
            follower->setFrame(frameIndex(currentFrame_));
            follower->currentFrame_ = currentFrame_;
        }
    }
}

void AnimatedSprite::setFrameRange(std::int32_t first, std::int32_t last)
{
    if (first == firstFrame_ && last == lastFrame_)
        return;
    // The offset within the old range is carried over: frame 6 of 4 to 7 becomes 12 in 10 to 13,
    // but 10 in 10 to 11, where offset 2 no longer fits.
    const std::int64_t offset = std::int64_t{currentFrame_} - firstFrame_;
    firstFrame_ = first;
    lastFrame_ = last;
    currentFrame_ = offset <= std::int64_t{last} - first ? static_cast<std::int32_t>(first + offset) : first;
    showCurrentFrame();
    passFrameToFollowers();
}

void AnimatedSprite::setBlinking(bool on)
{
    blinking_ = on;
    if (!on)
        visible = true;
}

void AnimatedSprite::setBlinkPeriod(std::int32_t ticks)
{
    visibleTicks_ = ticks;
    hiddenTicks_ = ticks;
    blinkCounter_ = 0;
}

void AnimatedSprite::setBlinkTimes(std::int32_t visibleTicks, std::int32_t hiddenTicks)
{
    visibleTicks_ = visibleTicks;
    hiddenTicks_ = hiddenTicks;
}

void AnimatedSprite::animate()
{
    SceneObject::animate();

    if (animating_ && previous_ == nullptr) {
        ++delayCounter_;
        // With frameDelay 2 the counter reaches 3 on the third call, so a frame lasts three ticks.
        if (delayCounter_ > frameDelay) {
            delayCounter_ = 0;
            currentFrame_ = currentFrame_ >= lastFrame_ ? firstFrame_ : currentFrame_ + 1;
            showCurrentFrame();
            passFrameToFollowers();
        }
    }

    if (blinking_) {
        ++blinkCounter_;
        // With 3 visible and 2 hidden ticks, counts 0 to 2 show the sprite, 3 and 4 hide it, and 5
        // wraps to 0.
        if (std::int64_t{blinkCounter_} >= std::int64_t{visibleTicks_} + hiddenTicks_)
            blinkCounter_ = 0;
        visible = blinkCounter_ < visibleTicks_;
    }

    if (previous_ == nullptr && next_ != nullptr) {
        for (AnimatedSprite* follower = next_; follower != nullptr; follower = follower->next_) {
            follower->setPosition(x(), y(), z());
            follower->offsetBy(follower->followerOffset.x, follower->followerOffset.y);
        }
    }
}

} // namespace velsker
