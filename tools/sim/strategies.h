// Named betting strategies the simulator plays, and their catalogue.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "rules/phase.h"
#include "sim/dice_source.h"
#include "sim/session_totals.h"
#include "sim/sim_seat.h"

namespace bs::sim {

class Strategy {
public:
    virtual ~Strategy() = default;
    // Puts this roll's chips down before the dice are thrown in `phase`.
    virtual void placeBets(rules::Phase phase, SimSeat& seat) = 0;
    // The most this strategy puts down on any one roll, before the table limit.
    virtual std::int64_t mostStakedPerRoll() const = 0;
    // Plays one session of `rolls` rolls on `dice` at a fresh seat (see playSession).
    virtual SessionTotals play(DiceSource& dice, std::int64_t rolls, std::int64_t tableLimit) = 0;
};

struct StrategyInfo {
    std::string_view name;
    std::string_view description;
};

inline constexpr std::array<StrategyInfo, 6> kStrategies = {{
    {"pass-odds", "pass line on the come-out, then full odds behind it (3x on 4/10, 4x on 5/9, 5x on 6/8)"},
    {"dontpass-odds", "don't pass on the come-out, then full lay odds behind it (6x)"},
    {"field", "the field on every roll"},
    {"iron-cross", "while a point is on: the field every roll and buy bets on 5, 6 and 8 kept up"},
    {"buy-6-8", "while a point is on: buy bets on 6 and 8 kept up"},
    {"any-craps", "any craps (2, 3 or 12) on every roll"},
}};

// The strategy of that name betting `stake` a line, or nullptr for a name not in the catalogue.
std::unique_ptr<Strategy> makeStrategy(std::string_view name, std::int32_t stake);

}  // namespace bs::sim
