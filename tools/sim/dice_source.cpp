// The choice of dice by the name given on the command line.
#include "sim/dice_source.h"

namespace bs::sim {

std::unique_ptr<DiceSource> makeDiceSource(std::string_view name, std::uint64_t seed, std::string& error) {
    if (name == "fair") return std::make_unique<FairDice>(seed);
    if (name == "house") {
        error = "the house dice of the offline table are not available in the simulator yet; use --dice fair";
    } else {
        error = "unknown dice '" + std::string(name) + "'; the only dice available are 'fair'";
    }
    return nullptr;
}

}  // namespace bs::sim
