#include "game/Keyboard.h"

#include "platform/KeySource.h"

namespace velsker {
namespace {

// The arrows in the order they are read and handled: Right, Down, Left, Up.
// Left is handled after Right and Up after Down, so when both keys of an
// axis go down in the same update, Left and Up win the edge.
constexpr std::array<Key, 4> ArrowKeys{Key::Right, Key::Down, Key::Left, Key::Up};

} // namespace

Keyboard::Keyboard(KeySource& source)
    : source_(source)
{
    absolute = 0;
}

void Keyboard::update()
{
    if (!source_.gameWindowInForeground()) {
        // The levels stay frozen while another window has the focus, but an
        // edge from the last update must not keep firing frame after frame.
        button1Edge = 0;
        button2Edge = 0;
        verticalEdge = 0;
        horizontalEdge = 0;
        return;
    }

    std::array<bool, 4> arrows{};
    for (std::size_t i = 0; i < ArrowKeys.size(); ++i)
        arrows[i] = source_.keyDown(ArrowKeys[i]);
    const bool space = source_.keyDown(Key::Space);
    const bool enter = source_.keyDown(Key::Enter);

    horizontalEdge = 0;
    verticalEdge = 0;
    for (std::int32_t arrow = ArrowRight; arrow <= ArrowUp; ++arrow) {
        const auto a = static_cast<std::size_t>(arrow);
        if (arrows[a] && !previousArrows_[a]) {
            pressArrow(arrow);
            switch (arrow) {
            case ArrowRight: horizontalEdge = 1; break;
            case ArrowDown: verticalEdge = 1; break;
            case ArrowLeft: horizontalEdge = -1; break;
            default: verticalEdge = -1; break;
            }
        } else if (!arrows[a]) {
            releaseArrow(arrow);
        }
    }

    button1Edge = space && button1Level == 0 ? 1 : 0;
    button2Edge = enter && button2Level == 0 ? 1 : 0;

    orderPositions_.fill(4);
    for (std::size_t slot = 0; slot < order_.size(); ++slot) {
        if (order_[slot] != NoArrow)
            orderPositions_[static_cast<std::size_t>(order_[slot])] = static_cast<std::int32_t>(slot);
    }

    // With both keys of an axis held, the one pressed more recently wins.
    horizontalLevel = 0;
    if (arrows[ArrowRight])
        horizontalLevel = 1;
    if (arrows[ArrowLeft] && orderPositions_[ArrowLeft] < orderPositions_[ArrowRight])
        horizontalLevel = -1;
    verticalLevel = 0;
    if (arrows[ArrowDown])
        verticalLevel = 1;
    if (arrows[ArrowUp] && orderPositions_[ArrowUp] < orderPositions_[ArrowDown])
        verticalLevel = -1;

    button1Level = space ? 1 : 0;
    button2Level = enter ? 1 : 0;
    previousArrows_ = arrows;
}

void Keyboard::reset()
{
    InputDevice::reset();
    order_.fill(NoArrow);
    previousArrows_.fill(false);
}

void Keyboard::pressArrow(std::int32_t arrow)
{
    for (std::size_t slot = order_.size() - 1; slot > 0; --slot)
        order_[slot] = order_[slot - 1];
    order_[0] = arrow;
}

void Keyboard::releaseArrow(std::int32_t arrow)
{
    for (std::size_t slot = 0; slot < order_.size(); ++slot) {
        if (order_[slot] != arrow)
            continue;
        for (std::size_t rest = slot; rest + 1 < order_.size(); ++rest)
            order_[rest] = order_[rest + 1];
        order_[order_.size() - 1] = NoArrow;
        return;
    }
}

} // namespace velsker
