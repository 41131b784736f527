#pragma once
// Everything that lives in a scene: a position with integer copies, a depth
// for drawing order, a lifetime, the collision events received, the image it
// draws into, and the per-frame operations that object lists call in the
// order move, animate, tick, (later) draw.
//
// Ownership: object lists share an object by counting their entries in
// listRefs and delete it when the last entry goes away. An object handed to
// a list must therefore have been made with new, and nobody else may delete
// it while a list holds it. Objects that never join a list may live anywhere.

#include "graphics/Vectors.h"

#include <cstdint>

namespace velsker {

class Image;
class ObjectList;

class SceneObject {
public:
    SceneObject();
    virtual ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    virtual void move();
    // Clears the events of the previous collision pass.
    virtual void animate();
    // Counts the age and expires the object once it is older than its
    // lifetime.
    virtual void tick();
    virtual void draw();
    // Records a collision with sender as bit (sender's typeId mod 32).
    virtual void notify(SceneObject& sender);

    // Every position change refreshes ix, iy, iz and sets moved.
    void setPosition(float newX, float newY, float newZ);
    void setPosition(Vec3 position);
    void setPositionXY(float newX, float newY);
    void offsetBy(float dx, float dy);
    void offsetBy(Vec2 delta);
    void offsetBy(float dx, float dy, float dz);
    void offsetBy(Vec3 delta);

    float x() const { return x_; }
    float y() const { return y_; }
    float z() const { return z_; }
    Vec3 position() const { return {x_, y_, z_}; }
    // The position truncated toward zero (held at the ends of the 32-bit
    // range, 0 for a position that is not a number).
    std::int32_t ix() const { return ix_; }
    std::int32_t iy() const { return iy_; }
    std::int32_t iz() const { return iz_; }

    // How many list entries hold this object.
    std::int32_t listRefs() const { return listRefs_; }

    // 1 animated sprite, 2 image object, 3 number display, 4 text grid.
    std::uint32_t kind = 0;
    // 0 to 15; the event bit this object sends with notify.
    std::uint32_t typeId = 0;
    // Objects are tested for collision only when these share a bit.
    std::uint8_t collisionGroups = 0;
    // Not drawn any more; the next purge takes it out of the lists.
    bool expired = false;
    // Set by every position or frame change; cleared when a sprite brings
    // its rectangles up to date.
    bool moved = true;
    // Expires once age exceeds it; all ones never expires.
    std::uint32_t lifetime = 0xFFFFFFFFu;
    std::uint32_t age = 0;
    // Bit n: an object with typeId n (mod 32) collided with this one.
    std::uint32_t events = 0;
    // Where draw draws; the back buffer unless changed.
    Image* target = nullptr;

private:
    friend class ObjectList;

    void refreshIntegerPosition();

    float x_ = 0.0f;
    float y_ = 0.0f;
    float z_ = 0.0f;
    std::int32_t ix_ = 0;
    std::int32_t iy_ = 0;
    std::int32_t iz_ = 0;
    std::int32_t listRefs_ = 0;
};

} // namespace velsker
