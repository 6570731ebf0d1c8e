// A round record line: written, read back, and refused for each kind of change.
#include <gtest/gtest.h>

#include <functional>

#include "rules/fair_dice.h"
#include "rules/round_record.h"

namespace bs::rules {
namespace {

// Seed of a published vector: the dice are 6 and 6.
constexpr const char* kSeed = "0000000000000000000000000000000000000000000000000000000000000000";

// The commitment, the dice and the payouts are derived here with the rules' own functions, so the
// entry agrees with itself and a test that alters one field breaks just that agreement. The second
// seat covers a player without bets.
RoundEntry soundEntry() {
    RoundEntry e;
    e.table = "Lucky Seven";
    e.round = 12;
    e.time = "2027-01-04T05:00:00.000Z";
    e.phase = Phase::comeOut();
    e.seed = kSeed;
    e.commit = commitmentOf(kSeed);
    std::tie(e.dice1, e.dice2) = diceFromSeed(kSeed);
    RecordSeat seat;
    seat.token = "1001";
    seat.bets = {{"field", 100}, {"passline", 50}, {"prop12", 10}, {"dontpassline", 20}};
    seat.payouts = payoutsFor(seat.bets, e.phase, e.dice1, e.dice2);
    // The stakes, 180 in all, are not subtracted again below: money after is this figure plus the
    // payouts, 9820 + 730 = 10550.
    seat.moneyBefore = 9820;
    // Twelve on the come-out: the field pays 4 × 100, prop12 31 × 10, don't pass is pushed.
    seat.moneyAfter = 9820 + 400 + 310 + 20;
    e.seats.push_back(seat);
    RecordSeat empty;
    empty.token = "bot1";
    // With no bets there are no payouts, so both amounts must be equal.
    empty.moneyBefore = empty.moneyAfter = 5000;
    e.seats.push_back(empty);
    return e;
}

TEST(RoundRecord, ALineReadsBackWithItsChain) {
    const RoundEntry e = soundEntry();
    // Amounts written out by hand, because the entry's payouts came from payoutsFor itself. The
    // lost pass line has no item, and the pushed 20 comes back as a payout.
    ASSERT_EQ(e.seats[0].payouts, (std::vector<std::pair<std::string, std::int64_t>>{{"field", 400}, {"prop12", 310}, {"dontpassline", 20}}));
    const RecordLine first = recordLine(e, kFirstPrev);
    EXPECT_EQ(first.text.find('\n'), std::string::npos);
    const LineCheck check = checkRecordLine(first.text);
    ASSERT_TRUE(check) << check.error;
    EXPECT_EQ(check.prev, kFirstPrev);
    EXPECT_EQ(check.hash, first.hash);
    EXPECT_EQ(check.entry.table, "Lucky Seven");
    EXPECT_EQ(check.entry.round, 12u);
    EXPECT_EQ(check.entry.seats.size(), 2u);
    EXPECT_EQ(check.entry.seats[0].bets, e.seats[0].bets);
    // Same entry, different predecessor: the differing hash shows that the previous hash is part
    // of what gets hashed.
    const RecordLine second = recordLine(e, first.hash);
    EXPECT_EQ(checkRecordLine(second.text).prev, first.hash);
    EXPECT_NE(second.hash, first.hash);
}

TEST(RoundRecord, EachChangeIsRefused) {
    struct Case {
        const char* what;
        std::function<void(RoundEntry&)> change;
        const char* error;
    };
    // Each change leaves the other fields as they were. Doubling the field bet to 200, for
    // example, would call for 800 while 400 stays recorded; with the point on 5, a twelve no
    // longer pushes don't pass, so its 20 is wrong.
    const Case cases[] = {
        {"a die", [](RoundEntry& e) { e.dice2 = 5; }, "the dice do not follow from the seed"},
        {"the seed", [](RoundEntry& e) { e.seed[0] = '1'; }, "the seed does not match the commitment"},
        {"a payout", [](RoundEntry& e) { e.seats[0].payouts[0].second = 300; }, "payouts are not what the rules pay"},
        {"a dropped payout", [](RoundEntry& e) { e.seats[0].payouts.clear(); }, "payouts are not what the rules pay"},
        {"a bet", [](RoundEntry& e) { e.seats[0].bets["field"] = 200; }, "payouts are not what the rules pay"},
        {"the money after", [](RoundEntry& e) { e.seats[0].moneyAfter += 1; }, "money_after is not money_before"},
        {"the phase", [](RoundEntry& e) { e.phase = Phase::point(5); }, "payouts are not what the rules pay"},
    };
    for (const Case& c : cases) {
        // A fresh entry per case keeps the changes from adding up.
        RoundEntry e = soundEntry();
        c.change(e);
        // Written anew, so the hash is right and only the content can be wrong.
        const LineCheck check = checkRecordLine(recordLine(e, kFirstPrev).text);
        // Searches for a part of the message; an accepted line, with no such text in its error,
        // fails here too.
        EXPECT_NE(check.error.find(c.error), std::string::npos) << c.what << ": " << check.error;
    }

    // Edited in place, the hash gives the line away.
    std::string text = recordLine(soundEntry(), kFirstPrev).text;
    // The amount 400 singles out the payout, since the bet under the same key is 100.
    const auto at = text.find("\"field\":400");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 11, "\"field\":900");
    EXPECT_EQ(checkRecordLine(text).error, "the hash does not match the line (it was changed)");
    for (const std::string& broken : {std::string(), std::string("{}"), text.substr(0, text.size() - 1)}) {
        EXPECT_FALSE(checkRecordLine(broken)) << broken;
    }
}

}  // namespace
}  // namespace bs::rules
