/*
 * Defines the object lists and files each new guest or glass under both AllObjects and its lane.
 */
#include "game/GameLists.h"

#include "graphics/Sprite.h"

namespace velsker {

constinit SpriteList AllObjects;
constinit std::array<SpriteList, LaneCount> WalkingGuests;
constinit std::array<SpriteList, LaneCount> DrinkingGuests;
constinit std::array<SpriteList, LaneCount> LaneGlasses;

Sprite* addToLane(std::int32_t kind, std::unique_ptr<Sprite> object, std::int32_t lane)
{
    if (object == nullptr || lane < 0 || lane >= LaneCount)
        return nullptr;
    // Both checks come before release, so a refused object is still owned by the unique_ptr and
    // gets deleted.
    if (kind != GuestKind && kind != GlassKind)
        return nullptr;

    // From here on the lists hold the object through its reference count.
    Sprite* sprite = object.release();
    const auto index = static_cast<std::size_t>(lane);
    if (kind == GuestKind) {
        AllObjects.append(sprite);
        WalkingGuests[index].insertFront(sprite);
    } else {
        // Front insertion puts a glass ahead of the guests in AllObjects.
        AllObjects.insertFront(sprite);
        LaneGlasses[index].insertFront(sprite);
    }
    return sprite;
}

} // namespace velsker
