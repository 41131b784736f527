#pragma once
// Bytes made from files (a file's content, its gzip form), kept in memory by
// the file's path with the stamp (size and modification time) of the file
// they were made from, so that each is held once however many answers send
// it: an entry stays while any answer still holds it, and the most recently
// used stay besides, together under a byte bound, the least recently used
// going first. A changed stamp replaces the entry. Safe from any thread.

#include <cstddef>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace velsker::service {

class KeptBytes {
public:
    explicit KeptBytes(std::size_t maxBytes)
        : maxBytes_(maxBytes)
    {
    }

    using Maker = std::function<std::optional<std::string>()>;

    // The bytes kept for the path with the stamp; null when there are none.
    std::shared_ptr<const std::string> find(const std::string& path, const std::string& stamp);
    // The bytes kept for the path with the stamp, or when there are none
    // the ones make() gives, kept from now on. They are made one at a
    // time, so that many first requests at once make them once and hold
    // one copy. Null when make() gives nothing.
    std::shared_ptr<const std::string> made(const std::string& path, const std::string& stamp, const Maker& make);
    // The bytes kept under the bound (those only answers hold not counted).
    std::size_t size() const;

private:
    struct Entry {
        std::string stamp;
        // Alive while an answer or the bound holds the bytes.
        std::weak_ptr<const std::string> bytes;
        // Held under the bound; null once the bound let it go.
        std::shared_ptr<const std::string> held;
        std::list<std::string>::iterator use;
    };

    std::shared_ptr<const std::string> keep(const std::string& path, const std::string& stamp, std::string bytes);
    std::shared_ptr<const std::string> found(std::map<std::string, Entry>::iterator entry, const std::string& stamp);
    void hold(std::map<std::string, Entry>::iterator entry, std::shared_ptr<const std::string> bytes);
    void release(Entry& entry);
    // Forgets the entries that nothing holds any more.
    void sweep();

    const std::size_t maxBytes_;
    // Held while bytes are made; mutex_ is not, so that the kept ones are
    // found meanwhile.
    std::mutex making_;
    mutable std::mutex mutex_;
    std::map<std::string, Entry> entries_;
    // The paths held under the bound, the most recently used first.
    std::list<std::string> uses_;
    std::size_t bytes_ = 0;
};

} // namespace velsker::service
