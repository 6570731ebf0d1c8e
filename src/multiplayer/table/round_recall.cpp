// Checking and describing the recalled rounds.
#include "multiplayer/table/round_recall.h"

#include <ctime>

#include "engine/datetime.h"
#include "profile/money_text.h"
#include "rules/fair_dice.h"

namespace bs {
namespace {

// "HH:mm  " of the record's UTC time on the device's own clock; nothing for a time it cannot read.
std::string playedAt(const std::string& utc) {
    // Characters past the nineteenth, such as a fraction or a "Z", are dropped before parsing.
    // timegm then takes the fields as UTC, where mktime would take them as local time.
    std::tm fields{};
    if (utc.size() < 19 || !strptime(utc.substr(0, 19).c_str(), "%Y-%m-%dT%H:%M:%S", &fields)) return {};
    const std::string local = engine::DateTime{static_cast<std::int64_t>(timegm(&fields))}.toString();
    return local.size() >= 16 ? local.substr(11, 5) + "   " : std::string();
}

}  // namespace

// Opens an entry whose empty seed marks it as not yet revealed; revealed() later fills in the
// newest entry.
void WatchedRounds::committed(const std::string& commit) {
    // A table state repeats the commitment of the round it is in.
    if (commit.empty() || (!rounds_.empty() && rounds_.back().commit == commit)) return;
    rounds_.push_back({commit, {}, 0, 0});
    if (rounds_.size() > kKept) rounds_.pop_front();
}

// True also stands for nothing to check: no commitment was seen, or the newest one already has its
// seed, so a repeated reveal neither overwrites it nor counts twice.
bool WatchedRounds::revealed(const std::string& seed, int dice1, int dice2) {
    if (rounds_.empty() || !rounds_.back().seed.empty()) return true;  // joined after the round began
    Watched& last = rounds_.back();
    // Stored whether or not the check passes, so recallRow can compare a recalled round with what
    // the table was sent.
    last.seed = seed;
    last.dice1 = dice1;
    last.dice2 = dice2;
    const bool fair = rules::checkFairRound(last.commit, seed, dice1, dice2) == rules::FairCheck::Checked;
    if (!fair) ++unfair_;
    return fair;
}

// The pointer is into the deque and holds until that entry is dropped from the front. Null means
// the commitment is not among those kept.
const WatchedRounds::Watched* WatchedRounds::find(const std::string& commit) const {
    for (const Watched& w : rounds_)
        if (w.commit == commit) return &w;
    return nullptr;
}

// The checks run from the dice count to the fairness check to the watched reveal, and the first
// that fails names the problem. A round without a watched reveal is judged on the first two.
RecallRow recallRow(const ZoResponse::RecalledRound& round, const WatchedRounds& watched) {
    RecallRow row;
    const int d1 = round.dice.size() == 2 ? round.dice[0] : 0;
    const int d2 = round.dice.size() == 2 ? round.dice[1] : 0;
    std::string problem;
    if (round.dice.size() != 2) {
        problem = "no dice";
    } else if (const rules::FairCheck check = rules::checkFairRound(round.commit, round.seed, d1, d2);
               check != rules::FairCheck::Checked) {
        problem = std::string(rules::fairCheckText(check));
    } else if (const WatchedRounds::Watched* seen = watched.find(round.commit);
               seen && !seen->seed.empty() && (seen->seed != round.seed || seen->dice1 != d1 || seen->dice2 != d2)) {
        problem = "not the seed and dice shown at the table";
    }
    std::int64_t staked = 0, paid = 0;
    for (std::int64_t v : round.bets_v) staked += v;
    for (std::int64_t v : round.paid_v) paid += v;
    row.checked = problem.empty();
    row.title = "#" + std::to_string(round.round) + " " + round.table + "   " + std::to_string(d1) + " + " +
                std::to_string(d2) + " = " + std::to_string(d1 + d2) + "   " +
                (row.checked ? "CHECKED" : "NOT CHECKED: " + problem);
    // Just the listed text is shortened: a 64-character seed shows its first 8 and last 4
    // characters, while row.seed keeps the whole.
    const std::string seed = round.seed.size() > 12 ? round.seed.substr(0, 8) + "..." + round.seed.substr(round.seed.size() - 4)
                                                    : round.seed;
    row.detail = playedAt(round.time) + "seed " + seed + "   bets $" + ToKMBT(staked) + "   paid $" + ToKMBT(paid);
    row.seed = round.seed;
    return row;
}

}  // namespace bs
