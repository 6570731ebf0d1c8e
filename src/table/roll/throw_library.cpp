// Loading the throw library asset.
#include "table/roll/throw_library.h"

#include "profile/craps_game_var.h"
#include "table/roll/dice_throws_json.h"
#include "table/table_assets.h"

namespace bs {

// Reads the throws file on the first call and returns that same result on later calls; a failed
// load is kept as well, so it is logged once and not retried.
const DiceThrowSO* gameThrowLibrary() {
    static const DiceThrowLoad load = [] {
        DiceThrowLoad result = loadDiceThrows(tableAssetsDir() / "dice" / "throws.json");
        if (!result.library) CrapsGameVar::LogString("dice throws not loaded: " + result.error);
        for (const std::string& problem : result.problems) CrapsGameVar::LogString("dice throws: " + problem);
        return result;
    }();
    return load.library ? &*load.library : nullptr;
}

}  // namespace bs
