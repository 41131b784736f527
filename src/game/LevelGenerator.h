#pragma once
// The random numbers that pick the guests' looks of a level: a linear
// congruential generator on 32 bits, seeded from the level number, so a
// level has the same guests every time it starts.

#include <cstdint>

namespace velsker {

class LevelGenerator {
public:
    static constexpr std::uint32_t SeedOffset = 23763;

    explicit LevelGenerator(std::uint32_t seed = 0)
        : state_(seed)
    {
    }

    void seed(std::uint32_t seed) { state_ = seed; }
    // Steps the state and returns its bits 16 to 30 (0 to 32767).
    std::uint32_t draw()
    {
        state_ = state_ * 214013u + 2531011u;
        return (state_ >> 16) & 0x7FFFu;
    }
    std::uint32_t state() const { return state_; }

private:
    std::uint32_t state_;
};

} // namespace velsker
