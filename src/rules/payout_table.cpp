// Rows of the payouts page, from the factor and multiple tables of payouts.h.
#include "rules/payout_table.h"

#include <cmath>

#include "rules/payouts.h"

namespace bs::rules {
namespace {

void oddsRows(std::vector<PayoutRow>& out, const std::string& name, const std::array<float, 13>& table) {
    // One total stands for both numbers of a pair because the factor tables hold the same value
    // for 4 and 10, 5 and 9, and 6 and 8.
    for (const auto& [numbers, total] : {std::pair{"4 & 10", 4}, std::pair{"5 & 9", 5}, std::pair{"6 & 8", 6}})
        out.push_back({name + " " + numbers, ratioText(factorAt(table, total))});
}

const char* propositionName(LineId line) {
    switch (line) {
        case LineId::Prop0: return "ANY CRAPS (2, 3, 12)";
        case LineId::Prop2: return "TWO";
        case LineId::Prop3: return "THREE";
        case LineId::Prop7: return "SEVEN";
        case LineId::Prop11: return "ELEVEN";
        default: return "TWELVE";
    }
}

}  // namespace

std::string ratioText(double factor) {
    // Denominators are tried from 1 upward, so the first match is in lowest terms: 1.2 fails for 1
    // to 4 and matches at 5 as "6 TO 5", and 1.95 becomes "39 TO 20". The tolerance grows with the
    // denominator, which keeps the allowed error of the factor itself at 1e-4. A numerator below 1
    // is refused, so a factor of 0 reaches the decimal fallback.
    for (int den = 1; den <= 50; ++den) {
        const double num = factor * den;
        const double whole = std::round(num);
        // The tables hold the float nearest to each fraction.
        if (whole >= 1 && std::fabs(num - whole) < 1e-4 * den)
            return std::to_string(static_cast<long long>(whole)) + " TO " + std::to_string(den);
    }
    return std::to_string(factor);
}

std::vector<PayoutRow> payoutTable() {
    std::vector<PayoutRow> out;
    // Line bets return twice the stake: even money.
    out.push_back({"PASS, COME, DON'T PASS, DON'T COME", ratioText(static_cast<double>(evenMoneyAmount(1)) - 1)});
    oddsRows(out, "ODDS ON PASS, COME", kPassOddsFactor);
    oddsRows(out, "ODDS ON DON'T PASS, DON'T COME", kDontOddsFactor);
    oddsRows(out, "BUY", kBuyFactor);
    oddsRows(out, "LAY", kLayFactor);
    // The field, totals grouped by what they pay.
    for (int multiplier = 1; multiplier <= 3; ++multiplier) {
        // Each pass gathers the totals of one multiplier: 1 collects 3, 4, 9, 10 and 11, 2
        // collects only 2, and 3 only 12. The field multiplier leaves the stake out, so it is
        // printed without subtracting 1.
        std::string totals;
        for (int t = 2; t <= 12; ++t)
            if (kFieldMultiplier[static_cast<std::size_t>(t)] == multiplier) totals += (totals.empty() ? "" : ", ") + std::to_string(t);
        if (!totals.empty()) out.push_back({"FIELD " + totals, ratioText(multiplier)});
    }
    // These multiples include the stake, while the page shows the winnings alone, hence the minus
    // 1 here and below: the 8 of hard 4 reads "7 TO 1".
    out.push_back({"BIG 6, BIG 8", ratioText(kBigMultiple - 1)});
    out.push_back({"HARD 4, HARD 10", ratioText(hardwayMultiple(4) - 1)});
    out.push_back({"HARD 6, HARD 8", ratioText(hardwayMultiple(6) - 1)});
    for (const PropositionPayout& p : kPropositionPayouts)
        out.push_back({std::string(propositionName(p.line)) + ", ONE ROLL", ratioText(p.multiple - 1)});
    return out;
}

}  // namespace bs::rules
