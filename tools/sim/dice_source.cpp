// The choice of dice by the name given on the command line.
#include "sim/dice_source.h"

#include "sim/house_dice_source.h"

namespace bs::sim {

// Maps a dice name to a ready source: the shorter overload forwards with stream 0, and both known
// names get a generator built from the same seed and stream.
std::unique_ptr<DiceSource> makeDiceSource(std::string_view name, std::uint64_t seed, std::string& error) {
    return makeDiceSource(name, seed, 0, error);
}

std::unique_ptr<DiceSource> makeDiceSource(std::string_view name, std::uint64_t seed, std::uint64_t stream,
                                           std::string& error) {
    // Names match exactly, case included, so 'Fair' ends at the message below.
    if (name == "fair") return std::make_unique<FairDice>(Xoshiro256StarStar::stream(seed, stream));
    if (name == "house") return std::make_unique<HouseDiceSource>(Xoshiro256StarStar::stream(seed, stream));
    error = "unknown dice '" + std::string(name) + "'; the dice available are 'fair' and 'house'";
    return nullptr;
}

}  // namespace bs::sim
