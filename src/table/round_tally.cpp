// The statistics, win rate, net gain and visit ledger of a settled roll, for both tables.
#include "table/round_tally.h"

#include <algorithm>

#include "profile/game_rewards.h"
#include "profile/local_player.h"
#include "profile/money_text.h"
#include "profile/play_records.h"
#include "rules/dealer.h"
#include "table/win_banner.h"

namespace bs {

// Covers only what a settlement knows; `staked`, `bonuses` and the two counters are left for the
// caller to keep.
void VisitLedger::countSettled(const table::SettledSeat& local) {
    lost += local.roundBets;
    winnings += local.roundWins;
    returned += local.paid;
}

// Both sums must meet `final`. From 1000 with 30 staked, 40 returned, 10 lost and 20 won, chips
// give 1000 - 30 + 40 = 1010 and results give 1000 - 10 + 20 = 1010.
bool VisitLedger::addsUp(std::int64_t start, std::int64_t final) const {
    const std::int64_t byChips = start - staked + returned + bonuses;
    const std::int64_t byResults = start - lost + winnings + bonuses;
    return final == byChips && final == byResults;
}

namespace tally {

// Works on a scratch model with the seat copied into slot 0 and a dealer of its own, so neither
// the live table nor the profile's daily flags change.
table::SeatState seatAfterRoll(const table::SeatState& seat, rules::Phase phase, int dice1, int dice2) {
    if (!seat.record.active) return seat;
    table::TableModel copy{TableMode::Offline};
    copy.seats[0] = seat;
    rules::Dealer dealer;
    dealer.SetCurrentTableSettings(phase.isComeOutRoll, phase.marker);
    (void)copy.apply(table::SeatSettled{0, table::keptEntries(dealer.rollForPlayer(seat.book, dice1, dice2))});
    return copy.seats[0];
}

// The largest bet is compared with this roll's whole amount, not with single lines.
void countBets(std::int64_t bets) {
    LocalPlayer::Dailybetamount(LocalPlayer::Dailybetamount() + bets);
    PlayerStatistics& stats = GameRewards::playerStats;
    stats.MaxBetNo = std::max(stats.MaxBetNo, bets);
    stats.TBetAmt += bets;
}

void countWins(std::int64_t wins) {
    LocalPlayer::Dailywinamount(LocalPlayer::Dailywinamount() + wins);
    PlayerStatistics& stats = GameRewards::playerStats;
    stats.MaxWinNo = std::max(stats.MaxWinNo, wins);
    stats.TwinAmt += wins;
}

// Reads the running totals, so it belongs after countBets and countWins of the same roll.
void setWinRate() {
    PlayerStatistics& stats = GameRewards::playerStats;
    stats.Winrate = std::to_string(winRate(stats.TBetAmt, stats.TwinAmt));
}

// The smaller amount is always subtracted from the larger, so ToKMBT gets a positive number and
// the sign comes from the text: bets 50 and winnings 20 format 30 after "-$".
std::string netGainText(std::int64_t bets, std::int64_t winnings) {
    if (winnings < bets) return "Net Gain: -$" + ToKMBT(bets - winnings);
    if (winnings == bets) return "Net Gain: $0";
    return "Net Gain: +$" + ToKMBT(winnings - bets);
}

engine::Color netGainColour(std::int64_t bets, std::int64_t winnings) {
    if (winnings < bets) return {1.0f, 0.25f, 0.22f, 1};
    if (winnings == bets) return engine::Color::white();
    return {0.3f, 0.95f, 0.4f, 1};
}

void showNetGain(engine::GameObject* label, engine::Text* text, std::int64_t bets, std::int64_t winnings) {
    if (label) label->setActive(true);
    if (text) {
        text->text = netGainText(bets, winnings);
        text->color = netGainColour(bets, winnings);
    }
    // A big win gets the table's banner as well.
    if (WinBanner* banner = WinBanner::instance) banner->celebrate(bets, winnings);
}

}  // namespace tally
}  // namespace bs
