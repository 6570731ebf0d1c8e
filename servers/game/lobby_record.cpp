// The lobby's side of the round record: the tables' rolls go to the recorder, and a player's
// recall comes from it.
#include "lobby.h"
#include "round_record.h"

namespace bs::game {

// Without a recorder the entry is simply dropped, so tables need not know whether rounds are kept.
void Lobby::recordRound(rules::RoundEntry entry) {
    if (recorder_) recorder_->append(std::move(entry));
}

// With no recorder the answer is an empty list, not an error.
ZoResponse::RoundRecall Lobby::recall(const std::string& serverId) const {
    ZoResponse::RoundRecall answer;
    if (!recorder_) return answer;
    for (const rules::RoundEntry& entry : recorder_->recall(serverId)) {
        ZoResponse::RecalledRound round;
        round.table = entry.table;
        round.round = static_cast<std::int64_t>(entry.round);
        round.time = entry.time;
        round.commit = entry.commit;
        round.seed = entry.seed;
        round.dice = {entry.dice1, entry.dice2};
        for (const auto& seat : entry.seats) {
            // Lines and amounts go into parallel lists: bets_v[i] is the stake on bets_l[i], and
            // the paid lists pair up the same way, so each pair must be pushed together.
            for (const auto& [line, amount] : seat.bets) {
                round.bets_l.push_back(line);
                round.bets_v.push_back(amount);
            }
            for (const auto& [line, amount] : seat.payouts) {
                round.paid_l.push_back(line);
                round.paid_v.push_back(amount);
            }
            // Assigned rather than added up: with several seats in an entry, the last one's money
            // would stand.
            round.money_before = seat.moneyBefore;
            round.money_after = seat.moneyAfter;
        }
        answer.rounds.push_back(std::move(round));
    }
    return answer;
}

}  // namespace bs::game
