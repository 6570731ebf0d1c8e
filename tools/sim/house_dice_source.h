// The offline table's house dice in the simulator: the same choice as the table makes, with the
// house counters kept from the simulated seat's settlements as the table keeps them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "offline/house_dice.h"
#include "sim/dice_source.h"
#include "sim/xoshiro.h"

namespace bs::sim {

// The simulated seat's book stands in for the table seat's book: the favour path looks at the
// lines that hold chips when the dice are chosen, as the table does. The point puck shows
// while a point is on.
class HouseDiceSource final : public DiceSource {
public:
    explicit HouseDiceSource(std::uint64_t seed) : HouseDiceSource(Xoshiro256StarStar(seed)) {}
    explicit HouseDiceSource(Xoshiro256StarStar rng);

    std::pair<int, int> roll() override;
    std::pair<int, int> rollAt(const SimSeat& seat, rules::Phase phase) override;
    void settled(const rules::CompactSettlement& settlement) override;

    const HouseDice& house() const { return house_; }

private:
    const std::vector<std::string_view>& bookKeys();

    Xoshiro256StarStar rng_;
    HouseDice house_;
    std::uint64_t held_ = 0;  // lines holding chips at the last roll
    std::uint64_t keysFor_ = ~std::uint64_t{0};
    std::vector<std::string_view> keys_;
};

}  // namespace bs::sim
