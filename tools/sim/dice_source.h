// Where the simulator's dice come from: a common interface, fair dice, and the choice by name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "rules/phase.h"
#include "rules/settlement.h"
#include "sim/xoshiro.h"

namespace bs::sim {

class SimSeat;

class DiceSource {
public:
    virtual ~DiceSource() = default;
    // The two faces of one roll, each 1 to 6.
    virtual std::pair<int, int> roll() = 0;
    // The roll of a session: dice that look at the table (the house's) see the seat's book
    // and the phase the dice are thrown in. Fair dice ignore both.
    virtual std::pair<int, int> rollAt(const SimSeat& /*seat*/, rules::Phase /*phase*/) { return roll(); }
    // Told how each roll was settled, for dice that keep count of the player's wins and losses.
    virtual void settled(const rules::CompactSettlement& /*settlement*/) {}
};

// Two independent fair dice from one seeded generator.
class FairDice final : public DiceSource {
public:
    explicit FairDice(std::uint64_t seed) : rng_(seed) {}
    explicit FairDice(Xoshiro256StarStar rng) : rng_(rng) {}

    std::pair<int, int> roll() override {
        // One draw of the 36 ordered pairs gives both faces at once.
        const auto pair = static_cast<int>(rng_.below(36));
        return {pair / 6 + 1, pair % 6 + 1};
    }

private:
    Xoshiro256StarStar rng_;
};

// The dice a run asked for by name: "fair", or "house" for the offline table's dice (see
// house_dice_source.h); nullptr and a message for any other name. `stream` picks one of the
// seed's independent streams (see Xoshiro256StarStar::stream); stream 0 is the seed's own.
std::unique_ptr<DiceSource> makeDiceSource(std::string_view name, std::uint64_t seed, std::string& error);
std::unique_ptr<DiceSource> makeDiceSource(std::string_view name, std::uint64_t seed, std::uint64_t stream,
                                           std::string& error);

}  // namespace bs::sim
