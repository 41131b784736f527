/*
 * Links heap entries between two sentinel nodes, so inserting and unlinking need no special case
 * at either end. Insertions go through insertBetween(), which adds a reference to the object;
 * removeCurrent() and clear() give it back through release(), which deletes the object at zero.
 * first(), next(), remove() and purgeExpired() all move the one shared cursor, so a walk nested in
 * another over the same list has to save and restore it.
 */
#include "graphics/ObjectList.h"

#include "graphics/SceneObject.h"

namespace velsker {

ObjectList::~ObjectList()
{
    clear();
}

void ObjectList::rewind()
{
    cursor_ = firstEntry();
}

SceneObject* ObjectList::first()
{
    rewind();
    return current();
}

SceneObject* ObjectList::current() const
{
    return cursor_ != nullptr ? cursor_->object : nullptr;
}

bool ObjectList::advance()
{
    if (cursor_ == nullptr)
        return false;
    cursor_ = cursor_->next;
    // The cursor never rests on a sentinel; null stands for the end, so current() can read the
    // entry without a further test.
    if (cursor_ == &tail_) {
        cursor_ = nullptr;
        return false;
    }
    return true;
}

SceneObject* ObjectList::next()
{
    advance();
    return current();
}

void ObjectList::insertBetween(Entry* before, Entry* after, SceneObject* object)
{
    Entry* entry = new Entry{before, after, object};
    before->next = entry;
    after->previous = entry;
    ++count_;
    ++object->listRefs_;
}

void ObjectList::append(SceneObject* object)
{
    if (object == nullptr)
        return;
    insertBetween(tail_.previous, &tail_, object);
    cursor_ = tail_.previous;
}

void ObjectList::insertFront(SceneObject* object)
{
    if (object == nullptr)
        return;
    insertBetween(&head_, head_.next, object);
    cursor_ = head_.next;
}

void ObjectList::insertBeforeCursor(SceneObject* object)
{
    if (object == nullptr)
        return;
    if (cursor_ == nullptr) {
        insertFront(object);
        return;
    }
    insertBetween(cursor_->previous, cursor_, object);
}

void ObjectList::insertAfterCursor(SceneObject* object)
{
    if (object == nullptr)
        return;
    if (cursor_ == nullptr) {
        insertFront(object);
        return;
    }
    // During a walk, the next advance() reaches an object inserted here, but not one put in by
    // insertBeforeCursor().
    insertBetween(cursor_, cursor_->next, object);
}

void ObjectList::release(SceneObject* object)
{
    --object->listRefs_;
    if (object->listRefs_ <= 0) {
        object->listRefs_ = 0;
        delete object;
    }
}

SceneObject* ObjectList::removeCurrent()
{
    Entry* entry = cursor_;
    if (entry == nullptr)
        return nullptr;
    Entry* following = entry->next != &tail_ ? entry->next : nullptr;
    entry->previous->next = entry->next;
    entry->next->previous = entry->previous;
    cursor_ = following;
    if (savedCursor_ == entry)
        savedCursor_ = following;
    --count_;

    SceneObject* object = entry->object;
    delete entry;
    // The count still includes the dropped entry, so 1 means it was the last. It must be read
    // before release(), which may delete the object.
    const bool lastHolder = object->listRefs_ <= 1;
    release(object);
    return lastHolder ? nullptr : object;
}

bool ObjectList::remove(SceneObject* object)
{
    // After a match the cursor stands on the entry that followed the removed one; without a match
    // the walk leaves it null.
    for (SceneObject* held = first(); held != nullptr; held = next()) {
        if (held == object) {
            removeCurrent();
            return true;
        }
    }
    return false;
}

void ObjectList::purgeExpired()
{
    rewind();
    const std::int32_t entries = count_;
    for (std::int32_t i = 0; i < entries; ++i) {
        const SceneObject* object = current();
        if (object == nullptr)
            break;
        // removeCurrent() already moves to the following entry, so calling advance() as well would
        // skip one.
        if (object->expired)
            removeCurrent();
        else
            advance();
    }
}

void ObjectList::clear()
{
    // Unlink everything first, so that an object's destructor never sees
    // this list half emptied.
    Entry* entry = head_.next;
    head_.next = &tail_;
    tail_.previous = &head_;
    cursor_ = nullptr;
    savedCursor_ = nullptr;
    count_ = 0;
    // The detached chain still ends at tail_, because the entries' own links were not changed. The
    // following entry is read before this one is deleted.
    while (entry != &tail_) {
        Entry* following = entry->next;
        SceneObject* object = entry->object;
        delete entry;
        release(object);
        entry = following;
    }
}

} // namespace velsker
