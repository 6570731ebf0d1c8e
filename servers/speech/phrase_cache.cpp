// The LRU bookkeeping of the phrase cache.
#include "phrase_cache.h"

namespace bs::speech {

// Keeps entries in a list ordered by use and an index from key to list position, with one mutex
// guarding both and the counters. List iterators stay valid when nodes move, so a lookup reorders
// the list without touching the index. Every insertion, replacement and eviction must change list,
// index and totals together.
PhraseCache::PhraseCache(std::size_t maxEntries, std::size_t maxBytes)
    : maxEntries_(maxEntries), maxBytes_(maxBytes) {}

PhraseCache::Audio PhraseCache::find(const std::string& key) {
    std::lock_guard lock(mutex_);
    const auto it = index_.find(key);
    if (it == index_.end()) {
        ++stats_.misses;
        return nullptr;
    }
    ++stats_.hits;
    order_.splice(order_.begin(), order_, it->second);
    return it->second->audio;
}

void PhraseCache::insert(const std::string& key, Audio audio) {
    if (!audio) return;
    std::lock_guard lock(mutex_);
    if (const auto it = index_.find(key); it != index_.end()) {
        stats_.bytes -= it->second->bytes();
        order_.erase(it->second);
        index_.erase(it);
        --stats_.entries;
    }
    Entry entry{key, std::move(audio)};
    const std::size_t size = entry.bytes();
    // A replaced key is already gone here, so an oversized new rendering leaves the key absent.
    if (maxEntries_ == 0 || size > maxBytes_) return;

    while (!order_.empty() && (stats_.entries + 1 > maxEntries_ || stats_.bytes + size > maxBytes_)) evictOne();
    order_.push_front(std::move(entry));
    index_.emplace(key, order_.begin());
    ++stats_.entries;
    stats_.bytes += size;
}

PhraseCacheStats PhraseCache::stats() const {
    std::lock_guard lock(mutex_);
    return stats_;
}

void PhraseCache::evictOne() {
    const Entry& last = order_.back();
    stats_.bytes -= last.bytes();
    // last refers into the list, so its key must be used before pop_back() destroys it.
    index_.erase(last.key);
    order_.pop_back();
    --stats_.entries;
    ++stats_.evictions;
}

}  // namespace bs::speech
