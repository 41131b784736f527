#pragma once
// A doubly linked list of scene objects with one built-in cursor, through
// which all iteration happens. The list shares ownership of its objects:
// every entry holding an object adds one to the object's listRefs, and the
// object is deleted when the last entry holding it goes away. Objects put
// into a list must therefore come from new (see SceneObject).
//
// Lists are made empty by a constant initialiser, so global lists exist
// before any other static object is constructed.

#include <cstdint>

namespace velsker {

class SceneObject;

class ObjectList {
public:
    constexpr ObjectList() noexcept
    {
        head_.next = &tail_;
        tail_.previous = &head_;
        tail_.next = &tail_;
    }
    // Lets go of every object (see clear).
    virtual ~ObjectList();
    ObjectList(const ObjectList&) = delete;
    ObjectList& operator=(const ObjectList&) = delete;

    // Cursor on the first entry, or null when the list is empty.
    void rewind();
    SceneObject* first();
    // The object at the cursor; null when the cursor stands on no entry.
    SceneObject* current() const;
    // Moves the cursor on; false, and the cursor null, past the last entry
    // or when it stood on no entry.
    bool advance();
    SceneObject* next();

    // Insertions ignore a null object. append and insertFront leave the
    // cursor on the new entry; the cursor-relative ones keep the cursor and
    // act as insertFront when it stands on no entry.
    void append(SceneObject* object);
    void insertFront(SceneObject* object);
    void insertBeforeCursor(SceneObject* object);
    void insertAfterCursor(SceneObject* object);

    // Drops the entry at the cursor, which moves to the following entry.
    // Returns the object, or null when this was its last entry and it has
    // been deleted, or when the cursor stood on no entry.
    SceneObject* removeCurrent();
    // Drops the first entry holding object; false when there is none.
    bool remove(SceneObject* object);
    // Drops every entry whose object has expired.
    void purgeExpired();
    // Drops every entry, deleting the objects no other entry holds.
    void clear();

    std::int32_t count() const { return count_; }

    // Remembers the cursor and returns to it. An entry removed meanwhile
    // leaves the saved position on the entry that followed it.
    void saveCursor() { savedCursor_ = cursor_; }
    void restoreCursor() { cursor_ = savedCursor_; }

private:
    struct Entry {
        Entry* previous = nullptr;
        Entry* next = nullptr;
        SceneObject* object = nullptr;
    };

    void insertBetween(Entry* before, Entry* after, SceneObject* object);
    Entry* firstEntry() { return head_.next != &tail_ ? head_.next : nullptr; }
    static void release(SceneObject* object);

    Entry* cursor_ = nullptr;
    Entry head_;
    Entry tail_;
    Entry* savedCursor_ = nullptr;
    std::int32_t count_ = 0;
};

} // namespace velsker
