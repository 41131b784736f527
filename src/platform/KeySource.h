#pragma once
// The keys the game reads, as the platform reports them.

#include "platform/NamedEnum.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace velsker {

// The keys, in the order of their numbers (see NamedEnum.h).
#define VELSKER_GAME_KEYS(X) X(Left) X(Right) X(Up) X(Down) X(Space) X(Enter) X(F1)

VELSKER_NAMED_ENUM(Key, std::uint8_t, VELSKER_GAME_KEYS)
// How many keys there are: a table indexed by Key has this many entries.
inline constexpr std::size_t KeyCount = 7;
static_assert(static_cast<std::size_t>(Key::F1) + 1 == KeyCount, "F1 is the last key");
static_assert(std::size(KeyEnumeratorNames) == KeyCount, "every key has its name");

class KeySource {
public:
    virtual ~KeySource() = default;
    // True when the key is down, or was pressed since the previous query of
    // that key (so a press shorter than a frame is not lost).
    virtual bool keyDown(Key key) = 0;
    // True while the game window is the foreground window.
    virtual bool gameWindowInForeground() = 0;
};

} // namespace velsker
