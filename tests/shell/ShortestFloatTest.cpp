// The browser build's float text against the standard library's, which the
// native state logs are written with: one text for every value tried.

#include "shell/ShortestFloat.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace velsker {
namespace {

std::string standard(float value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

TEST(ShortestFloat, MatchesTheStandardLibrarysText)
{
    for (const float value : {0.0f, -0.0f, 1.0f, -1.5f, 0.1f, 0.0001f, 0.001f, 100000.0f, 123456.0f, 1234567.0f, 1e10f,
             1.5e-7f, 3.4028235e38f, 1.17549435e-38f, 1.4e-45f, 0.3f, 2.0f / 3.0f, 16777216.0f, 1e-5f}) {
        EXPECT_EQ(ShortestFloat::text(value), standard(value)) << standard(value);
    }
    // Every magnitude and many mantissas, both signs.
    int differences = 0;
    for (std::uint32_t bits = 1; bits < 0x7F800000u; bits += 9973u) {
        for (const std::uint32_t sign : {0u, 0x80000000u}) {
            const float value = std::bit_cast<float>(bits | sign);
            if (ShortestFloat::text(value) != standard(value) && ++differences < 5) {
                ADD_FAILURE() << standard(value) << " became " << ShortestFloat::text(value);
            }
        }
    }
    EXPECT_EQ(differences, 0);
    // The values a game writes: positions and speeds in sixteenths and
    // tenths.
    for (int k = -4000; k <= 4000; ++k) {
        for (const float value : {static_cast<float>(k) / 16.0f, static_cast<float>(k) * 0.1f}) {
            EXPECT_EQ(ShortestFloat::text(value), standard(value));
        }
    }
}

} // namespace
} // namespace velsker
