// The dice from a revealed seed, and the check of a round.
#include "rules/fair_dice.h"

#include <algorithm>
#include <vector>

#include "rules/sha256.h"

namespace bs::rules {

std::string seedText(const Seed& seed) { return hexText(seed.data(), seed.size()); }

bool isSeedText(std::string_view text) {
    return text.size() == 64 &&
           std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string commitmentOf(std::string_view seedText) { return hexText(sha256(seedText)); }

std::pair<int, int> diceFromSeed(std::string_view seedText) {
    std::vector<int> dice;
    // Each message gives 32 bytes of which about 31.5 are kept: the loop ends on the first
    // message but for a seed that would be one in 2^240.
    for (int round = 0; dice.size() < 2; ++round) {
        const std::string message = round == 0 ? "dice" : "dice" + std::to_string(round);
        for (const std::uint8_t byte : hmacSha256(seedText, message)) {
            if (byte >= 252) continue;  // 252 = 42 × 6: what is left over would favour low faces
            dice.push_back(byte % 6 + 1);
            if (dice.size() == 2) break;
        }
    }
    return {dice[0], dice[1]};
}

FairCheck checkFairRound(std::string_view commitment, std::string_view seed, int dice1, int dice2) {
    if (!isSeedText(seed)) return FairCheck::BadSeed;
    if (commitmentOf(seed) != commitment) return FairCheck::WrongCommitment;
    if (diceFromSeed(seed) != std::pair{dice1, dice2}) return FairCheck::WrongDice;
    return FairCheck::Checked;
}

std::string_view fairCheckText(FairCheck check) {
    switch (check) {
        case FairCheck::Checked: return "checked";
        case FairCheck::BadSeed: return "the seed is not 64 lowercase hex characters";
        case FairCheck::WrongCommitment: return "the seed does not match the commitment";
        case FairCheck::WrongDice: return "the dice do not follow from the seed";
    }
    return "unknown";
}

}  // namespace bs::rules
