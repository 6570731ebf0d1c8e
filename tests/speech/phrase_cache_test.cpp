// The phrase cache's LRU order and its two bounds.
#include <gtest/gtest.h>

#include "phrase_cache.h"

namespace bs::speech {
namespace {

// These tests drive a small cache through insert and find, then read its counters to see what was
// dropped. The helper makes audio of an exact size, so each byte total can be worked out by hand.
// A find is not a neutral check: it counts as a hit or miss and can change which entry goes next.
PhraseCache::Audio audio(std::size_t bytes) { return std::make_shared<const std::string>(bytes, 'x'); }

TEST(PhraseCache, DropsTheLeastRecentlyUsedPastTheEntryBound) {
    PhraseCache cache(2, 1000);
    cache.insert("a", audio(10));
    cache.insert("b", audio(10));
    ASSERT_NE(cache.find("a"), nullptr);  // "b" is now the oldest
    cache.insert("c", audio(10));
    EXPECT_EQ(cache.find("b"), nullptr);
    EXPECT_NE(cache.find("a"), nullptr);
    EXPECT_NE(cache.find("c"), nullptr);
    const PhraseCacheStats stats = cache.stats();
    EXPECT_EQ(stats.entries, 2u);
    EXPECT_EQ(stats.evictions, 1u);
    // Hits are "a" twice and "c" once; the one miss is the dropped "b".
    EXPECT_EQ(stats.hits, 3u);
    EXPECT_EQ(stats.misses, 1u);
}

TEST(PhraseCache, DropsAsManyAsTheByteBoundNeeds) {
    // Each entry costs its key (1 byte) plus its audio.
    PhraseCache cache(10, 100);
    cache.insert("a", audio(39));
    cache.insert("b", audio(39));
    // The first two cost 40 each and "c" costs 80, 160 in all; dropping "a" leaves 120, still over
    // 100, so "b" goes too.
    cache.insert("c", audio(79));
    EXPECT_EQ(cache.find("a"), nullptr);
    EXPECT_EQ(cache.find("b"), nullptr);
    EXPECT_NE(cache.find("c"), nullptr);
    EXPECT_EQ(cache.stats().bytes, 80u);
    EXPECT_EQ(cache.stats().evictions, 2u);
}

TEST(PhraseCache, KeepsNothingTooBigAndReplacesAKeyInPlace) {
    PhraseCache cache(10, 100);
    cache.insert("keep", audio(20));
    cache.insert("huge", audio(200));
    EXPECT_EQ(cache.find("huge"), nullptr);
    EXPECT_NE(cache.find("keep"), nullptr);

    cache.insert("keep", audio(50));
    EXPECT_EQ(cache.stats().entries, 1u);
    // The key's 4 bytes plus 50; the old 24 must be given back.
    EXPECT_EQ(cache.stats().bytes, 54u);
    EXPECT_EQ(cache.find("keep")->size(), 50u);
}

TEST(PhraseCache, AZeroBoundTurnsItOff) {
    PhraseCache noEntries(0, 1000);
    noEntries.insert("a", audio(1));
    EXPECT_EQ(noEntries.find("a"), nullptr);
    PhraseCache noBytes(10, 0);
    noBytes.insert("a", audio(1));
    EXPECT_EQ(noBytes.find("a"), nullptr);
}

}  // namespace
}  // namespace bs::speech
