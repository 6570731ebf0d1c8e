// Raising the chosen chip, lighting clear mode, and writing the chip values on the felt chips.
#include "table/chip_bar_look.h"

#include <string>

#include "engine/render.h"
#include "engine/widgets.h"
#include "presentation/ui_kit.h"
#include "profile/craps_game_var.h"
#include "profile/money_text.h"
#include "table/craps_table.h"
#include "table/seat_block.h"

namespace bs {
namespace {

// Derives the chip bar's look from the table's chosen chip and clear flag at each update and keeps
// no state of its own, so a change made elsewhere shows at the next update. Chips are placed
// first, then the ring, the clear button and the values on the felt chips.
constexpr engine::Color kClearLit{1.0f, 0.42f, 0.32f, 1};

}  // namespace

void ChipBarLook::update() {
    CrapsTable3D* t = table.get();
    if (!t) return;
    engine::GameObject* root = t->mainChipsButtonsRoot.get();
    if (!root) return;
    // The flag reads the other way round: false means clear mode is on.
    const bool clearMode = !t->ToggeleClearBtn;
    // Null matches no child, so clear mode lowers the chips in the loop and leaves the ring where
    // it was.
    const engine::GameObject* chosen = clearMode ? nullptr : t->Previouschip.get();
    for (int i = 0; i < root->childCount() && i < 4; ++i) {
        engine::GameObject* chip = root->child(i);
        const bool raised = chip == chosen;
        chip->localPosition.y = raised ? kRaise : 0;
        const float s = raised ? kRaisedScale : 1;
        chip->localScale = {s, s, 1};
    }
    // Comes after the loop so that the ring takes the chosen chip's position once it has been
    // raised.
    if (engine::GameObject* ring = t->chipSelector.get(); ring && chosen) {
        ring->setWorldPosition(chosen->worldPosition());
        ring->localScale = {kRaisedScale, kRaisedScale, 1};
    }
    if (engine::Image* clear = t->clearButtonimage.get()) clear->color = clearMode ? kClearLit : ui::kButtonAltColour;

    // The felt chips carry the value of their button: the templates the seat clones from.
    if (CrapsSeatBlock3D* seat = t->seat(0))
        for (std::size_t i = 0; i < 4; ++i)
            if (engine::GameObject* chip = seat->playerUniqueChips[i].get())
                if (engine::GameObject* value = chip->find("Value"))
                    if (auto* text = value->get<engine::TextMesh>()) {
                        const std::string shown = ToKMB(CrapsGameVar::ChipValue[i]);
                        // Assigned only on a change, so an unchanged label is not rewritten at
                        // each update.
                        if (text->text != shown) text->text = shown;
                    }
}

}  // namespace bs
