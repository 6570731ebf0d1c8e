// The seat's bet book as the table holds it: line-key text to a 32-bit amount.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "rules/compact_book.h"

namespace bs::rules {

// A missing entry counts as 0. The transparent comparator lets callers look lines up by
// std::string_view without building a string.
using BetBook = std::map<std::string, std::int32_t, std::less<>>;

// The compact form of a book. Keys that name no betting spot carry nothing to settle and are
// left out.
CompactBook toCompactBook(const BetBook& book);

}  // namespace bs::rules
