/*
 * Tests one sprite against the list's other sprites and, on a hit, lets each record the other's
 * typeId bit.
 */
#include "graphics/SpriteList.h"

#include "graphics/Sprite.h"

namespace velsker {

void SpriteList::collideAgainst(Sprite& sprite)
{
    saveCursor();
    for (SceneObject* object = first(); object != nullptr; object = next()) {
        auto* listed = dynamic_cast<Sprite*>(object);
        if (listed == nullptr || listed == &sprite)
            continue;
        // This cheap test comes before collidesWith, which may recompute rectangles and compare
        // masks.
        if ((listed->collisionGroups & sprite.collisionGroups) == 0)
            continue;
        if (listed->collidesWith(sprite)) {
            listed->notify(sprite);
            sprite.notify(*listed);
        }
    }
    restoreCursor();
}

} // namespace velsker
