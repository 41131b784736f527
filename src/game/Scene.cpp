/*
 * New objects wait in pendingList until an update outside a pause sorts them in by depth, so
 * adding one while drawList is being updated leaves that walk undisturbed.
 */
#include "game/Scene.h"

#include "graphics/SceneObject.h"

#include <limits>

namespace velsker {

void Scene::addObject(SceneObject* object)
{
    if (object == nullptr)
        return;
    if (object->kind < 1 || object->kind > 4)
        object->kind = 5;
    pendingList.append(object);
}

void Scene::enter()
{
    for (SceneObject* object = pendingList.first(); object != nullptr; object = pendingList.next())
        drawList.insertByDepth(object);
    pendingList.clear();
}

void Scene::update()
{
    // Read before the countdown, so the update that clears busy still runs nothing: startBusy(2)
    // skips three updates, with busyFrames going 2, 1, 0 and busy cleared in the third.
    const bool wasBusy = busy;
    if (busyFrames == 0)
        busy = false;
    else
        --busyFrames;
    if (wasBusy)
        return;

    if (frameCounter != std::numeric_limits<std::uint32_t>::max())
        ++frameCounter;
    enter();
    drawList.purgeExpired();
    drawList.updateAll();
    drawList.tickAll();
}

void Scene::draw()
{
    drawList.drawAll();
}

void Scene::startBusy(std::uint32_t frames)
{
    busy = true;
    busyFrames = frames;
}

} // namespace velsker
