// The table's assets on disk.
#include "table/table_assets.h"

#include "engine/settings.h"
#include "profile/craps_game_var.h"

namespace bs {

// Locates the table's assets and loads the layout from there.
std::filesystem::path tableAssetsDir() {
    return engine::assetsDir();
}

const TableLayoutLoad& defaultTableLayout() {
    // The static is initialised once, even with several threads, so a failed load is kept and not
    // retried.
    static const TableLayoutLoad load = [] {
        TableLayoutLoad result = loadTableLayout(tableAssetsDir() / "table" / "layout.json");
        if (!result.asset) CrapsGameVar::LogString("table layout not loaded: " + result.error);
        return result;
    }();
    return load;
}

}  // namespace bs
