/*
 * Keeps a scene object's float position beside truncated integer copies, counts its age and
 * gathers collision events as bits. The setPosition and offsetBy forms all end in
 * refreshIntegerPosition, so the copies and the moved flag keep up with the floats. The base
 * animate clears the events, so bits noted after one call last until the next.
 */
#include "graphics/SceneObject.h"

#include "graphics/Image.h"

#include <cassert>
#include <cmath>
#include <limits>

namespace velsker {

namespace {

// Truncation toward zero, as a cast does, but defined for every float.
std::int32_t truncateToInt(float value)
{
    if (std::isnan(value))
        return 0;
    // Both ends are tested before the cast, because casting a float outside the 32-bit range is
    // undefined. -2147483648.0 itself fits and goes through the cast.
    constexpr float Limit = 2147483648.0f; // 2^31, exactly representable
    if (value >= Limit)
        return std::numeric_limits<std::int32_t>::max();
    if (value < -Limit)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

} // namespace

SceneObject::SceneObject()
    : target(&Image::backBuffer())
{
}

SceneObject::~SceneObject()
{
    // A list entry would be left pointing at a destroyed object.
    assert(listRefs_ <= 0 && "scene object destroyed while a list holds it");
}

void SceneObject::move() {}

void SceneObject::animate()
{
    events = 0;
}

void SceneObject::tick()
{
    ++age;
    // Holding age one below the maximum means a lifetime of all ones is never exceeded, and the
    // count never wraps to 0.
    if (age == 0xFFFFFFFFu)
        age = 0xFFFFFFFEu;
    if (age > lifetime)
        expired = true;
}

void SceneObject::draw() {}

void SceneObject::notify(SceneObject& sender)
{
    // The remainder keeps the shift below 32, where it is defined: typeId 33 sets bit 1.
    events |= std::uint32_t{1} << (sender.typeId % 32u);
}

void SceneObject::refreshIntegerPosition()
{
    ix_ = truncateToInt(x_);
    iy_ = truncateToInt(y_);
    iz_ = truncateToInt(z_);
    moved = true;
}

void SceneObject::setPosition(float newX, float newY, float newZ)
{
    x_ = newX;
    y_ = newY;
    z_ = newZ;
    refreshIntegerPosition();
}

void SceneObject::setPosition(Vec3 position)
{
    setPosition(position.x, position.y, position.z);
}

void SceneObject::setPositionXY(float newX, float newY)
{
    x_ = newX;
    y_ = newY;
    refreshIntegerPosition();
}

void SceneObject::offsetBy(float dx, float dy)
{
    x_ += dx;
    y_ += dy;
    refreshIntegerPosition();
}

void SceneObject::offsetBy(Vec2 delta)
{
    offsetBy(delta.x, delta.y);
}

void SceneObject::offsetBy(float dx, float dy, float dz)
{
    x_ += dx;
    y_ += dy;
    z_ += dz;
    refreshIntegerPosition();
}

void SceneObject::offsetBy(Vec3 delta)
{
    offsetBy(delta.x, delta.y, delta.z);
}

} // namespace velsker
