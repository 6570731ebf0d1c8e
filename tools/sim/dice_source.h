// Where the simulator's dice come from: a common interface, fair dice, and the choice by name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "sim/xoshiro.h"

namespace bs::sim {

class DiceSource {
public:
    virtual ~DiceSource() = default;
    // The two faces of one roll, each 1 to 6.
    virtual std::pair<int, int> roll() = 0;
};

// Two independent fair dice from one seeded generator.
class FairDice final : public DiceSource {
public:
    explicit FairDice(std::uint64_t seed) : rng_(seed) {}

    std::pair<int, int> roll() override {
        // One draw of the 36 ordered pairs gives both faces at once.
        const auto pair = static_cast<int>(rng_.below(36));
        return {pair / 6 + 1, pair % 6 + 1};
    }

private:
    Xoshiro256StarStar rng_;
};

// The dice a run asked for by name ("fair"); nullptr and a message for any other name.
std::unique_ptr<DiceSource> makeDiceSource(std::string_view name, std::uint64_t seed, std::string& error);

}  // namespace bs::sim
