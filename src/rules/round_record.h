// The round record: every roll of every table as one JSON line, chained by hashes, so that an
// operator (or anybody given the files) can check after the fact that no line was changed,
// removed or put in, that each round's dice are those its seed gives, and that each seat was
// paid what the rules pay for its bets.
//
// A line holds, in this order: "table", "round", "time" (UTC, ISO 8601), "phase" ({"comeout",
// "point"}: the phase the dice were thrown in), "commit", "seed", "dice" ([d1, d2]), "seats" (one
// {"token", "bets", "payouts", "money_before", "money_after"} per seat: the book before the roll,
// what came back into the seat's money for each line (won lines with their stake, pushed stakes),
// its money before and after the settlement), "prev" and "hash". "hash" is the lowercase hex
// SHA-256 of the line as written without its last member (the text up to `,"hash":` closed by
// `}`); "prev" is the hash of the line before it, 64 zeros for the very first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rules/bet_book.h"
#include "rules/phase.h"
#include "rules/settlement.h"

namespace bs::rules {

inline constexpr std::string_view kFirstPrev = "0000000000000000000000000000000000000000000000000000000000000000";

struct RecordSeat {
    std::string token;
    BetBook bets;
    std::vector<std::pair<std::string, std::int64_t>> payouts;
    std::int64_t moneyBefore = 0;
    std::int64_t moneyAfter = 0;
};

struct RoundEntry {
    std::string table;
    std::uint64_t round = 0;
    std::string time;
    Phase phase;
    std::string commit;
    std::string seed;
    int dice1 = 0, dice2 = 0;
    std::vector<RecordSeat> seats;
};

// What went back into a seat's money by the rules for `bets` in `phase`: each won line with its
// stake, each pushed stake, in the dealer's order.
std::vector<std::pair<std::string, std::int64_t>> payoutsFor(const BetBook& bets, Phase phase, int dice1, int dice2);

struct RecordLine {
    std::string text;  // no line break
    std::string hash;
};
RecordLine recordLine(const RoundEntry& entry, std::string_view prev);

// One line read back and checked on its own: its hash, its seed against its commitment, its dice
// against its seed, each seat's payouts against the rules and its money after against its money
// before. The chain (each "prev" the hash before it) is the reader's to follow.
struct LineCheck {
    std::string error;  // empty when the line is sound
    std::string prev;
    std::string hash;
    RoundEntry entry;
    explicit operator bool() const { return error.empty(); }
};
LineCheck checkRecordLine(std::string_view text);

}  // namespace bs::rules
