#include "game/LevelGenerator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace velsker {
namespace {

// The first draws from given seeds, and the state they leave: a change to
// the multiplier, the increment or the bits taken shows here before any
// replay drifts.
TEST(LevelGenerator, FirstDrawsFromGivenSeeds)
{
    struct Case {
        std::uint32_t seed;
        std::vector<std::uint32_t> draws;
        std::uint32_t stateAfter;
    };
    const std::vector<Case> cases{
        {0, {38, 7719, 21238, 2437, 8855}, 2727824503u},
        {1, {41, 18467, 6334, 26500, 19169}, 3403800452u},
        {23764, {12105, 6288, 3201, 8656, 19761}, 3442589499u},
        {23788, {12184, 2106, 5957, 29120, 5167}, 2486143091u},
        {0xFFFFFFFFu, {35, 29739, 3374, 11141, 31308}, 2051848554u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        LevelGenerator generator(c.seed);
        std::vector<std::uint32_t> draws;
        for (std::size_t i = 0; i < c.draws.size(); ++i)
            draws.push_back(generator.draw());
        EXPECT_EQ(draws, c.draws);
        EXPECT_EQ(generator.state(), c.stateAfter);

        // Seeding again starts the same sequence.
        generator.seed(c.seed);
        EXPECT_EQ(generator.draw(), c.draws.front());
    }
}

} // namespace
} // namespace velsker
