// Builds the table part of a table scene: the table, seat table and dealer, the felt model with
// its hit-testing layer, the drawing layer, the puck, the templates, the chip and clear buttons
// and the seats with their panels. The scene builders of both tables call it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/object.h"
#include "table/table_gui_layout.h"
#include "table/table_mode.h"

namespace bs {

class CrapsTable3D;
class CrapsSeatTable3D;
class CrapsDealer3D;
class CrapsSeatBlock3D;

struct TableLayerOptions {
    // The interface root for the chip buttons and seat panels; a new canvas when null.
    engine::GameObject* canvas = nullptr;
    // The layout to use; the game's layout asset when null.
    const TableLayoutAsset* layout = nullptr;
    // Built-in avatar pictures by avatar index, and (multiplayer) the bots' pictures.
    std::vector<std::string> avatarSprites{"avatars/avatar0", "avatars/avatar1", "avatars/avatar2", "avatars/avatar3",
                                           "avatars/avatar4", "avatars/avatar5", "avatars/avatar6", "avatars/avatar7"};
    std::vector<std::string> botImages{"bots/Emma", "bots/Liam", "bots/Olivia", "bots/Noah", "bots/Ava", "bots/Lucas"};
};

// What was built. Offline, only seats[0] exists.
struct TableLayer {
    engine::GameObject* root = nullptr;
    CrapsTable3D* table = nullptr;
    CrapsSeatTable3D* seatTable = nullptr;
    CrapsDealer3D* dealer = nullptr;
    std::array<CrapsSeatBlock3D*, 4> seats{};
    engine::GameObject* canvas = nullptr;
    engine::GameObject* templates = nullptr;
};

// The table root is made under `parent` (the scene root when null) and is meant to sit at the
// world origin: the layout's positions are world positions. Everything wakes when the root is
// shown at the end, so every component starts with its scene references in place.
TableLayer buildTableLayer(engine::GameObject* parent, TableMode mode, const TableLayerOptions& options = {});

}  // namespace bs
