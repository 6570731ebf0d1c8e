// The key texts of the compact line ids and the lookup from text to id.
#include "rules/line_id.h"

#include <algorithm>

namespace bs::rules {
namespace {

// A text's position here is its line's id, so the order must match LineId exactly. A text left out
// would still compile: the later ones would shift to wrong ids and the last id would get an empty
// text.
constexpr std::array<std::string_view, kLineCount> kKeys = {
    "passline", "passlineodds", "dontpassline", "dontpasslineodds", "passlineside", "dontpasslineside",
    "come", "dontcome",
    "come4", "come5", "come6", "come8", "come9", "come10",
    "comeodds4", "comeodds5", "comeodds6", "comeodds8", "comeodds9", "comeodds10",
    "dontcome4", "dontcome5", "dontcome6", "dontcome8", "dontcome9", "dontcome10",
    "dontcomeodds4", "dontcomeodds5", "dontcomeodds6", "dontcomeodds8", "dontcomeodds9", "dontcomeodds10",
    "field", "big6", "big8",
    "hard4", "hard6", "hard8", "hard10",
    "prop0", "prop2", "prop3", "prop7", "prop11", "prop12",
    "buy4", "buy5", "buy6", "buy8", "buy9", "buy10",
    "lay4", "lay5", "lay6", "lay8", "lay9", "lay10",
};

struct KeyEntry {
    std::string_view key;
    LineId line;
};

// The keys sorted by text, built once, for a binary search.
const std::array<KeyEntry, kLineCount>& sortedKeys() {
    // The static local is initialised on the first call, and the language makes that safe when
    // several threads arrive together.
    static const std::array<KeyEntry, kLineCount> sorted = [] {
        std::array<KeyEntry, kLineCount> entries{};
        // The ids are attached before sorting, because after the sort a position no longer tells
        // the line.
        for (std::size_t i = 0; i < kLineCount; ++i) entries[i] = {kKeys[i], static_cast<LineId>(i)};
        std::sort(entries.begin(), entries.end(),
                  [](const KeyEntry& a, const KeyEntry& b) { return a.key < b.key; });
        return entries;
    }();
    return sorted;
}

}  // namespace

std::string_view lineKey(LineId line) { return kKeys[indexOf(line)]; }

std::optional<LineId> lineIdFromKey(std::string_view key) {
    const auto& sorted = sortedKeys();
    auto it = std::lower_bound(sorted.begin(), sorted.end(), key,
                               [](const KeyEntry& entry, std::string_view k) { return entry.key < k; });
    // lower_bound gives the first entry not below the key, which need not be equal to it: "come7"
    // lands on "come8" and must be rejected here. A key past the last entry gives end, which must
    // not be dereferenced, so that test comes first.
    if (it == sorted.end() || it->key != key) return std::nullopt;
    return it->line;
}

}  // namespace bs::rules
