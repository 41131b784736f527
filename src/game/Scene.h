#pragma once
// One screen of the game with its own palette and scene objects. A scene
// can be made busy for a number of frames (the game's pauses); while busy
// it runs none of its objects and cannot be left.

#include "graphics/Palette.h"
#include "graphics/SceneObjectList.h"

#include <cstdint>

namespace velsker {

class SceneObject;

class Scene {
public:
    // Busy with no frames left, so the first update only ends the busy state.
    Scene() = default;
    virtual ~Scene() = default;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Takes a share of the object (made with new) and holds it until the
    // next update moves it into the drawing order. An object of a kind the
    // scene does not know is marked as kind 5.
    void addObject(SceneObject* object);
    // Moves the objects added since the last update into drawList by depth.
    void enter();
    // Counts down a pause; otherwise counts the frame, takes in new objects,
    // drops expired ones and runs move, animate, then tick on the rest.
    void update();
    // Draws every object that has not expired, deepest first.
    void draw();
    // Makes the next frames busy frames.
    void startBusy(std::uint32_t frames);

    bool busy = true;
    Palette palette;
    // Frames run while current and not busy; stops at its largest value.
    std::uint32_t frameCounter = 0;
    SceneObjectList drawList;
    SceneObjectList pendingList;
    std::uint32_t busyFrames = 0;
};

} // namespace velsker
