// The player's recall of the last rounds at the online tables: the server's "round_recall"
// answer, each round checked here before it is shown: its seed must be the one its commitment
// named, its dice those the seed gives, and, for a round this client watched, the commitment and
// the reveal it saw then.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "multiplayer/net/zo_messages.h"
#include "table/roll/history_panel.h"

namespace bs {

// What this client saw of the rounds it watched: each commitment, and the seed and dice it was
// revealed with.
class WatchedRounds {
public:
    static constexpr std::size_t kKept = 64;

    void committed(const std::string& commit);
    // The reveal of the last commitment; false when it does not check out.
    bool revealed(const std::string& seed, int dice1, int dice2);

    struct Watched {
        std::string commit, seed;
        int dice1 = 0, dice2 = 0;
    };
    const Watched* find(const std::string& commit) const;
    int unfairReveals() const { return unfair_; }

private:
    std::deque<Watched> rounds_;
    int unfair_ = 0;
};

// One recalled round as the history panel lists it, with the check's verdict.
RecallRow recallRow(const ZoResponse::RecalledRound& round, const WatchedRounds& watched);

}  // namespace bs
