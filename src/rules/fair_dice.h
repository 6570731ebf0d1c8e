// Provably fair dice. Before a round's betting window the server draws a 32-byte seed and
// announces its commitment; after the roll it reveals the seed, and anybody can check both that
// the seed is the one committed to and that the dice follow from it:
//
//   seed text   the seed's 64 lowercase hexadecimal characters
//   commitment  lowercase hex SHA-256 of the seed text
//   dice        the bytes of HMAC-SHA256(key = seed text, message = "dice"), in order, skipping
//               bytes of 252 and above; each kept byte b is the die b % 6 + 1, the first two are
//               the dice. Should fewer than two bytes be kept, the bytes of the messages "dice1",
//               "dice2", ... follow.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace bs::rules {

using Seed = std::array<std::uint8_t, 32>;

std::string seedText(const Seed& seed);
// 64 lowercase hexadecimal characters, nothing else.
bool isSeedText(std::string_view text);
std::string commitmentOf(std::string_view seedText);
std::pair<int, int> diceFromSeed(std::string_view seedText);

// What a revealed round's check found.
enum class FairCheck {
    Checked,         // the seed matches its commitment and gives the dice shown
    BadSeed,         // the seed is no seed text
    WrongCommitment, // the seed does not hash to the commitment announced
    WrongDice,       // the dice are not the seed's
};
FairCheck checkFairRound(std::string_view commitment, std::string_view seedText, int dice1, int dice2);
std::string_view fairCheckText(FairCheck check);

}  // namespace bs::rules
