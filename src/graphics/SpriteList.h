#pragma once
// A scene object list of sprites, with the collision pass between them.

#include "graphics/SceneObjectList.h"

namespace velsker {

class Sprite;

class SpriteList : public SceneObjectList {
public:
    constexpr SpriteList() noexcept = default;

    // Tests every sprite of the list that shares a collision group with
    // sprite (other than sprite itself) against it, and on a hit notifies
    // the listed sprite, then sprite. The cursor is left where it was, so
    // a caller may run this while walking the same list. Entries that are
    // not sprites are passed over.
    void collideAgainst(Sprite& sprite);
};

} // namespace velsker
