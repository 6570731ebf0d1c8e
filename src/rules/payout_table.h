// The table of what every bet pays, read from the payout tables the settlement uses, for the
// payouts page: one row per bet (or group of bets that pay alike), "N TO M" as players say it.
#pragma once

#include <string>
#include <vector>

namespace bs::rules {

struct PayoutRow {
    std::string bet;
    std::string pays;
};

std::vector<PayoutRow> payoutTable();

// A payout factor as "N TO M": the fraction with the smallest denominator (up to 50) that the
// factor stands for. "1 TO 1" for 1.
std::string ratioText(double factor);

}  // namespace bs::rules
