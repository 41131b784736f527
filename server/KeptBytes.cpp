/*
 * Each lookup or change takes mutex_ for itself, so the lock is free while a Maker runs; found,
 * hold, release and sweep expect their caller to have it. An entry's weak pointer finds the bytes
 * while anything holds them. Its held pointer, its place in uses_ and its share of bytes_ are set
 * together in hold and cleared together in release.
 */
#include "KeptBytes.h"

#include <utility>

namespace velsker::service {

std::shared_ptr<const std::string> KeptBytes::find(const std::string& path, const std::string& stamp)
{
    const std::lock_guard lock(mutex_);
    return found(entries_.find(path), stamp);
}

std::shared_ptr<const std::string> KeptBytes::made(const std::string& path, const std::string& stamp, const Maker& make)
{
    if (std::shared_ptr<const std::string> kept = find(path, stamp)) {
        return kept;
    }
    const std::lock_guard making(making_);
    // Another thread may have made these bytes while this one waited for making_.
    if (std::shared_ptr<const std::string> kept = find(path, stamp)) {
        return kept;
    }
    std::optional<std::string> bytes = make();
    return bytes ? keep(path, stamp, std::move(*bytes)) : nullptr;
}

std::shared_ptr<const std::string> KeptBytes::keep(const std::string& path, const std::string& stamp, std::string bytes)
{
    const std::lock_guard lock(mutex_);
    auto entry = entries_.find(path);
    if (std::shared_ptr<const std::string> kept = found(entry, stamp)) {
        return kept;
    }
    sweep();
    // sweep() may have erased the entry that the first lookup found, which leaves that iterator
    // unusable.
    entry = entries_.find(path);
    if (entry == entries_.end()) {
        entry = entries_.emplace(path, Entry{}).first;
        entry->second.use = uses_.end();
    } else {
        // Made from an older file: answers that hold it keep it, the
        // entry is for the new one.
        release(entry->second);
    }
    auto made = std::make_shared<const std::string>(std::move(bytes));
    entry->second.stamp = stamp;
    entry->second.bytes = made;
    hold(entry, made);
    return made;
}

std::size_t KeptBytes::size() const
{
    const std::lock_guard lock(mutex_);
    return bytes_;
}

std::shared_ptr<const std::string> KeptBytes::found(
    std::map<std::string, Entry>::iterator entry, const std::string& stamp)
{
    if (entry == entries_.end() || entry->second.stamp != stamp) {
        return nullptr;
    }
    std::shared_ptr<const std::string> bytes = entry->second.bytes.lock();
    if (bytes) {
        hold(entry, bytes);
    }
    return bytes;
}

void KeptBytes::hold(std::map<std::string, Entry>::iterator entry, std::shared_ptr<const std::string> bytes)
{
    Entry& kept = entry->second;
    if (kept.held) {
        uses_.splice(uses_.begin(), uses_, kept.use);
        return;
    }
    // Larger than the whole bound, so no eviction could make it fit; find() still gets it while an
    // answer holds it.
    if (bytes->size() > maxBytes_) {
        return;
    }
    // With a bound of 100 and 60 (the older) and 30 held, 50 more releases the 60 and ends at 80.
    while (bytes_ + bytes->size() > maxBytes_ && !uses_.empty()) {
        release(entries_.find(uses_.back())->second);
    }
    uses_.push_front(entry->first);
    kept.use = uses_.begin();
    bytes_ += bytes->size();
    kept.held = std::move(bytes);
}

void KeptBytes::release(Entry& entry)
{
    if (!entry.held) {
        return;
    }
    bytes_ -= entry.held->size();
    entry.held.reset();
    uses_.erase(entry.use);
    entry.use = uses_.end();
}

void KeptBytes::sweep()
{
    // Held bytes never expire, so every path in uses_ keeps its entry, which hold() relies on when
    // it evicts.
    std::erase_if(entries_, [](const auto& entry) { return entry.second.bytes.expired(); });
}

} // namespace velsker::service
