#pragma once
// A game value held together with a check copy, so that a write to the
// value that did not come through this class is noticed. A scene object so
// that a number display can be one; it draws nothing itself.
//
// The check copy is the value's bits XORed with CheckKey and rotated left
// by CheckRotation. Both cells change together on every set and add; get
// and add compare them first and raise the integrity flag when they
// disagree. set establishes a fresh pair without comparing, since the old
// value is being replaced.

#include "graphics/SceneObject.h"

#include <cstdint>

namespace velsker {

class ProtectedCounter : public SceneObject {
public:
    static constexpr std::uint32_t CheckKey = 0x5A3C96E1u;
    static constexpr int CheckRotation = 11;

    ProtectedCounter();

    void set(std::int32_t value);
    // The value cell, whether or not it agrees with its check copy.
    std::int32_t get() const;
    // Wraps around at the ends of the 32-bit range.
    void add(std::int32_t delta);

    // Copies the value and its check copy, as they are, into the two cells
    // and keeps them there from then on. The cells must outlive the counter
    // or a later bindStorage. With a null cell the counter goes back to its
    // own cells.
    void bindStorage(std::int32_t* valueCell, std::int32_t* checkCell);

    // The check copy that belongs to value.
    static std::int32_t checkFor(std::int32_t value);

private:
    void verify() const;

    std::int32_t ownValue_ = 0;
    std::int32_t ownCheck_ = checkFor(0);
    std::int32_t* valueCell_ = &ownValue_;
    std::int32_t* checkCell_ = &ownCheck_;
};

} // namespace velsker
