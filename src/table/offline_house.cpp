// The offline table's house lists: the winning faces of each one-roll, hardway and big 6/8
// line, and the favour path's dice that make one of the seat's such bets win.
#include <algorithm>

#include "engine/random.h"
#include "table/craps_table.h"
#include "table/seat_block.h"

namespace bs {

void Craps_Offline3DTable::FillRigList() {
    RiggList.clear();
    rigListOrder.clear();
    auto add = [&](const std::string& line, int a, int b) {
        auto [it, fresh] = RiggList.try_emplace(line);
        if (fresh) rigListOrder.push_back(line);
        it->second.emplace_back(a, b);
    };
    // Faces in the order first die 1 to 6, and for each the second die 1 to 6.
    for (int a = 1; a <= 6; ++a)
        for (int b = 1; b <= 6; ++b) {
            const int total = a + b;
            if (total == 2) add("prop2", a, b);
            if (total == 3) add("prop3", a, b);
            if (total == 2 || total == 3 || total == 12) add("prop0", a, b);
            if (total == 4 && a == b) add("hard4", a, b);
            if (total == 6) add("big6", a, b);
            if (total == 6 && a == b) add("hard6", a, b);
            if (total == 7) add("prop7", a, b);
            if (total == 8) add("big8", a, b);
            if (total == 8 && a == b) add("hard8", a, b);
            if (total == 10 && a == b) add("hard10", a, b);
            if (total == 11) add("prop11", a, b);
            if (total == 12) add("prop12", a, b);
        }
}

void Craps_Offline3DTable::GetDice(int& dice1, int& dice2) {
    dice1 = 1;
    dice2 = 1;
    std::vector<std::string> qualifying;
    if (const CrapsSeatBlock3D* local = seat(0))
        for (const auto& [line, amount] : local->betValue)
            if (RiggList.contains(line)) qualifying.push_back(line);
    // With the point on, a seven would end the round for every standing bet: never favour it.
    if (onMarker && onMarker->activeInHierarchy()) {
        RiggList.erase("prop7");
        std::erase(rigListOrder, "prop7");
    }
    if (RiggList.empty() || qualifying.empty()) return;
    const std::string& key = qualifying[static_cast<std::size_t>(engine::Random::range(0, static_cast<int>(qualifying.size())))];
    const auto it = RiggList.find(key);
    if (it == RiggList.end() || it->second.empty()) return;
    const auto& pair = it->second[static_cast<std::size_t>(engine::Random::range(0, static_cast<int>(it->second.size())))];
    dice1 = pair.first;
    dice2 = pair.second;
}

}  // namespace bs
