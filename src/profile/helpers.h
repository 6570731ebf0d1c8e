// Small conveniences shared by the game: lookups, the list shuffle and the name check.
#pragma once

#include <algorithm>
#include <iterator>
#include <string_view>
#include <vector>

#include "engine/random.h"

namespace bs {

// True when the array (any range) holds the value.
template <class Range, class T>
bool Contains(const Range& array, const T& value) {
    return std::find(std::begin(array), std::end(array), value) != std::end(array);
}

// The value under the key, or the default.
template <class Map, class Key, class Value>
typename Map::mapped_type GetDefault(const Map& dictionary, const Key& key, const Value& defaultValue) {
    const auto it = dictionary.find(key);
    return it != dictionary.end() ? it->second : typename Map::mapped_type(defaultValue);
}

// Shuffles in place with the shared generator: position i is exchanged with one drawn from
// [i, count), from the first position to the last but one.
template <class T>
void ShuffleContent(std::vector<T>& list) {
    engine::Random::shuffle(list);
}

// True when every character is an ASCII letter or digit; the empty text passes.
bool isAlphaNumeric(std::string_view strToCheck);

}  // namespace bs
