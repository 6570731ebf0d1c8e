// A bounded least-recently-used cache of rendered phrases, safe to use from many threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace bs::speech {

struct PhraseCacheStats {
    std::uint64_t hits = 0;
    std::uint64_t misses = 0;
    std::uint64_t evictions = 0;
    std::size_t entries = 0;
    std::size_t bytes = 0;  // keys and audio together
};

// Holds at most `maxEntries` renderings and `maxBytes` bytes of keys and audio; adding one
// past either bound drops the least recently used ones first. A rendering larger than
// `maxBytes` on its own is not kept. A bound of 0 turns the cache off.
class PhraseCache {
public:
    using Audio = std::shared_ptr<const std::string>;

    PhraseCache(std::size_t maxEntries, std::size_t maxBytes);

    // The rendering for `key`, made the most recently used; null when absent. Counts a hit
    // or a miss.
    Audio find(const std::string& key);

    // Stores or replaces the rendering for `key`.
    void insert(const std::string& key, Audio audio);

    PhraseCacheStats stats() const;

private:
    struct Entry {
        std::string key;
        Audio audio;
        std::size_t bytes() const { return key.size() + audio->size(); }
    };
    void evictOne();

    const std::size_t maxEntries_;
    const std::size_t maxBytes_;
    mutable std::mutex mutex_;
    std::list<Entry> order_;  // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
    PhraseCacheStats stats_;
};

}  // namespace bs::speech
