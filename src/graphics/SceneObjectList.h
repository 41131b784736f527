#pragma once
// An object list kept in drawing order, with the per-frame passes.

#include "graphics/ObjectList.h"

namespace velsker {

class SceneObjectList : public ObjectList {
public:
    constexpr SceneObjectList() noexcept = default;

    // Inserts before the first object whose depth is not greater than the
    // object's, or at the end: the list runs from the deepest object to
    // the nearest, and an object goes behind those of equal depth already
    // there.
    void insertByDepth(SceneObject* object);

    // For each object: move, then animate.
    void updateAll();
    // For each object: tick.
    void tickAll();
    // For each object that has not expired, from the first: draw.
    void drawAll();
};

} // namespace velsker
