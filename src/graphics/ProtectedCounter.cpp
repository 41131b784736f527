/*
 * Reaches the value and its check copy through two pointers, aimed at the counter's own cells or
 * at bound ones. A mismatch only raises the program-wide flag: get() still returns the value, and
 * add() builds on it and writes a matching pair, so add() must compare first.
 */
#include "graphics/ProtectedCounter.h"

#include "graphics/IntegrityFlag.h"

#include <bit>

namespace velsker {

ProtectedCounter::ProtectedCounter() = default;

std::int32_t ProtectedCounter::checkFor(std::int32_t value)
{
    // The check copy of 0 is 0xE4B70AD1, so two zeroed cells do not agree.
    return static_cast<std::int32_t>(std::rotl(static_cast<std::uint32_t>(value) ^ CheckKey, CheckRotation));
}

void ProtectedCounter::verify() const
{
    if (*checkCell_ != checkFor(*valueCell_))
        raiseIntegrityFlag();
}

void ProtectedCounter::set(std::int32_t value)
{
    *valueCell_ = value;
    *checkCell_ = checkFor(value);
}

std::int32_t ProtectedCounter::get() const
{
    verify();
    return *valueCell_;
}

void ProtectedCounter::add(std::int32_t delta)
{
    verify();
    set(static_cast<std::int32_t>(static_cast<std::uint32_t>(*valueCell_) + static_cast<std::uint32_t>(delta)));
}

void ProtectedCounter::bindStorage(std::int32_t* valueCell, std::int32_t* checkCell)
{
    // The pair is read before the pointers move and copied without comparing, so an existing
    // mismatch is still there for the next get() to notice.
    const std::int32_t value = *valueCell_;
    const std::int32_t check = *checkCell_;
    if (valueCell == nullptr || checkCell == nullptr) {
        valueCell_ = &ownValue_;
        checkCell_ = &ownCheck_;
    } else {
        valueCell_ = valueCell;
        checkCell_ = checkCell;
    }
    *valueCell_ = value;
    *checkCell_ = check;
}

} // namespace velsker
