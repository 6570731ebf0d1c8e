// Where the table's data assets live, and the table layout read once per run.
#pragma once

#include <filesystem>
#include <memory>

#include "table/table_gui_layout.h"

namespace bs {

// The "assets.dir" setting, or the assets folder of the source tree the game was built from.
std::filesystem::path tableAssetsDir();

// assets/table/layout.json, read on first use and kept; a failed read is logged once and
// gives an empty result (the table then takes no taps).
const TableLayoutLoad& defaultTableLayout();

}  // namespace bs
