// The offline table's house lists, kept on the table as the round driver reads them; the rules
// of the house's dice live in one place, HouseDice. The table itself knows nothing of the house:
// the offline round driver fills the lists when the scene is made.
#include "engine/random.h"
#include "offline/house_dice.h"
#include "table/craps_table.h"
#include "table/seat_block.h"

namespace bs {

void Craps_Offline3DTable::FillRigList() { RiggList = HouseDice::FillRigList(); }

void Craps_Offline3DTable::GetDice(int& dice1, int& dice2) {
    std::vector<std::string_view> holding;
    if (const CrapsSeatBlock3D* local = seat(0))
        for (const auto& [line, amount] : local->betValue())
            if (amount > 0) holding.push_back(line);
    const bool puckOn = onMarker && onMarker->activeInHierarchy();
    const DicePair dice = HouseDice::GetDice(RiggList, holding, puckOn,
                                             [](int min, int max) { return engine::Random::range(min, max); });
    dice1 = dice.dice1;
    dice2 = dice.dice2;
}

}  // namespace bs
