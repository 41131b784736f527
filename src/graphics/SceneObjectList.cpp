/*
 * Inserts objects by depth and runs the per-frame passes, all by walking the list with its own
 * cursor. A nested walk of the same list from inside a pass has to save and restore that cursor.
 */
#include "graphics/SceneObjectList.h"

#include "graphics/SceneObject.h"

namespace velsker {

void SceneObjectList::insertByDepth(SceneObject* object)
{
    if (object == nullptr)
        return;
    for (const SceneObject* held = first(); held != nullptr; held = next()) {
        // With depths 9, 5, 2, a new 5 lands before the old 5 and is drawn earlier.
        if (held->z() <= object->z()) {
            insertBeforeCursor(object);
            return;
        }
    }
    append(object);
}

void SceneObjectList::updateAll()
{
    for (SceneObject* object = first(); object != nullptr; object = next()) {
        object->move();
        object->animate();
    }
}

void SceneObjectList::tickAll()
{
    for (SceneObject* object = first(); object != nullptr; object = next())
        object->tick();
}

void SceneObjectList::drawAll()
{
    for (SceneObject* object = first(); object != nullptr; object = next()) {
        if (!object->expired)
            object->draw();
    }
}

} // namespace velsker
