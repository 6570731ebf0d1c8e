// The fair dice of a table's round and its line in the round record: a seed from the system's
// generator before each betting window, announced by its commitment; the dice that seed gives;
// and the roll as the record keeps it. Also a seat's level as its player reports it.
#include <chrono>

#include "common/json_log.h"
#include "multiplayer/net/zo_codec.h"
#include "multiplayer/net/zo_texts.h"
#include "rules/fair_dice.h"
#include "secure_random.h"
#include "table.h"

namespace bs::game {

void Table::drawSeed() {
    rules::Seed seed{};
    secureFill(seed.data(), seed.size());
    seed_ = rules::seedText(seed);
    commit_ = rules::commitmentOf(seed_);
}

std::pair<int, int> Table::seededDice() const { return rules::diceFromSeed(seed_); }

rules::RoundEntry Table::roundEntry(rules::Phase before, int dice1, int dice2) const {
    rules::RoundEntry entry;
    // A private room is never named by its code.
    entry.table = config_.kind == TableKind::Private ? "private-" + std::to_string(config_.id) : config_.spec.name;
    entry.round = roundId_;
    const auto now = std::chrono::system_clock::now();
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    entry.time = servers::utcStamp(std::chrono::system_clock::to_time_t(now), static_cast<int>(millis));
    entry.phase = before;
    entry.commit = commit_;
    entry.seed = seed_;
    entry.dice1 = dice1;
    entry.dice2 = dice2;
    return entry;
}

void Table::setLevel(std::string token, std::int64_t level) {
    run([token = std::move(token), level](Table& t) {
        Seat* seat = t.seatOf(token);
        if (seat == nullptr || seat->bot || t.state(*seat).record.level == level) return;
        t.state(*seat).record.level = level;
        seat->player.level = level;
        ZoResponse::Sync sync;
        sync.TOKEN = token;
        sync.KEY = "LEVEL";
        sync.VAL = protocol::integerText(level);
        t.broadcast(std::make_shared<const std::string>(protocol::encode(sync)));
    });
}

std::vector<std::pair<std::string, std::int64_t>> Table::payoutsOf(const rules::SettlementLists& kept,
                                                                   const table::SettledSeat& settled) {
    std::vector<std::pair<std::string, std::int64_t>> payouts(kept.won.begin(), kept.won.end());
    for (std::size_t i = 0; i < kept.pushed.size() && i < settled.pushedStakes.size(); ++i) {
        if (settled.pushedStakes[i] > 0) payouts.emplace_back(kept.pushed[i].first, settled.pushedStakes[i]);
    }
    return payouts;
}

}  // namespace bs::game
