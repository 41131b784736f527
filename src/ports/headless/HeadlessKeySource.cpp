/*
 * Keeps two flags per key, the level and a latch, so that a press released before the next query
 * is still read once as down.
 */
#include "ports/headless/HeadlessKeySource.h"

namespace velsker {

bool HeadlessKeySource::keyDown(Key key)
{
    const std::size_t i = index(key);
    const bool down = held_[i] || pressedSinceQuery_[i];
    pressedSinceQuery_[i] = false;
    return down;
}

void HeadlessKeySource::press(Key key)
{
    held_[index(key)] = true;
    pressedSinceQuery_[index(key)] = true;
}

void HeadlessKeySource::release(Key key)
{
    held_[index(key)] = false;
}

void HeadlessKeySource::setFocus(bool focused)
{
    // Only a change from unfocused to focused clears the latches; repeating the focus keeps a
    // pending press.
    if (focused && !focused_) {
        pressedSinceQuery_ = {};
    }
    focused_ = focused;
}

} // namespace velsker
