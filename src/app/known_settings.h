// Every key of the operator's settings file that the client reads, so that a misspelt one is
// said at start-up instead of silently doing nothing.
#pragma once

#include <string_view>
#include <vector>

namespace bs::app {

// The keys, and the groups of keys ending in '.' ("moregames." for every app of the more-games
// pop-up).
const std::vector<std::string_view>& knownSettings();

}  // namespace bs::app
