// The recipes of every sound clip the game plays, by clip name.
#pragma once

#include <string_view>
#include <vector>

#include "platform/openal/wav.h"

namespace bs::soundgen {

struct ClipRecipe {
    std::string_view name;
    std::string_view description;
    platform::PcmSound (*make)();
};

// Every clip name of the game, in the order they are written.
const std::vector<ClipRecipe>& clipRecipes();

}  // namespace bs::soundgen
