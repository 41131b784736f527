#pragma once
// Plain floating-point vectors for positions, velocities and offsets of
// scene objects.

namespace velsker {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const Vec2&) const = default;
};

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    bool operator==(const Vec3&) const = default;
};

} // namespace velsker
