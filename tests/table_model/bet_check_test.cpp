// validateBet as a table of cases: every refusal, the line a tap is booked under, and the
// "Not Enough Chips" dialog rule of each table.
#include "model_fixture.h"

#include <limits>

namespace bs::test {
namespace {

using table::BetRefusal;

// One row: the state before the tap, the tap itself, and the answer wanted. The chips in book are
// already on the table and money is what the seat has left beside them, so neither is deducted
// from the other.
struct BetCase {
    const char* what;
    rules::Phase phase;
    std::vector<std::pair<std::string, std::int32_t>> book;
    std::int64_t money;
    std::string tap;
    std::int64_t chip;
    BetRefusal expected;
    std::string bookedAs;  // the line the check names
    std::int64_t limit = 1'000'000;
    bool open = true;
};

const rules::Phase kComeOut = rules::Phase::comeOut();

// The odds rows sit on both sides of a limit that counts the chips already there. With 10 on the
// pass line and a point of 4 the most is 30: 20 + 10 is accepted, 25 + 10 refused. Laying against
// a 6 allows 60 on a stake of 10, so 50 passes and 50 + 20 does not. A come bet of 5 on the 9
// carries 20, and one chip more is refused. Without a pass line bet there is nothing to put odds
// on, so the answer is MaxOdds too.
std::vector<BetCase> cases() {
    // Several rows fix the order and the edges of the checks. With a limit of 45, lines of 10 and
    // 30 plus a chip of 10 make 50 and give TableLimit; the odds line alone would reach only 40,
    // so the limit counts the seat's other chips as well. Money has to exceed the chip: 100
    // against 100 is refused, 99 is accepted. In the last row money and limit are at the 64-bit
    // maximum, which leaves the line's 32-bit amount as the only thing that can overflow.
    return {
        {"pass odds within 3x on a 4", rules::Phase::point(4), {{"passline", 10}, {"passlineodds", 20}}, 10'000, "passline", 10,
         BetRefusal::None, "passlineodds"},
        {"pass odds past 3x on a 4", rules::Phase::point(4), {{"passline", 10}, {"passlineodds", 25}}, 10'000, "passline", 10,
         BetRefusal::MaxOdds, "passlineodds"},
        {"lay odds 6x on a 6", rules::Phase::point(6), {{"dontpassline", 10}}, 10'000, "dontpassline", 50, BetRefusal::None,
         "dontpasslineodds"},
        {"lay odds past 6x", rules::Phase::point(6), {{"dontpassline", 10}, {"dontpasslineodds", 50}}, 10'000, "dontpassline",
         20, BetRefusal::MaxOdds, "dontpasslineodds"},
        {"come odds on a standing 9", rules::Phase::point(5), {{"come9", 5}}, 10'000, "comeodds9", 20, BetRefusal::None,
         "comeodds9"},
        {"come odds one past the limit", rules::Phase::point(5), {{"come9", 5}, {"comeodds9", 20}}, 10'000, "comeodds9", 1,
         BetRefusal::MaxOdds, "comeodds9"},
        {"don't come odds on a standing 4", rules::Phase::point(8), {{"dontcome4", 10}}, 10'000, "dontcomeodds4", 60,
         BetRefusal::None, "dontcomeodds4"},
        {"no new pass line once the point is on", rules::Phase::point(8), {}, 10'000, "passline", 10, BetRefusal::MaxOdds,
         "passlineodds"},
        {"table limit reached exactly", kComeOut, {{"field", 990}}, 10'000, "field", 10, BetRefusal::None, "field", 1000},
        {"table limit passed", kComeOut, {{"field", 990}}, 10'000, "field", 20, BetRefusal::TableLimit, "field", 1000},
        {"limit is checked before the odds", rules::Phase::point(4), {{"passline", 10}, {"passlineodds", 30}}, 10'000,
         "passline", 10, BetRefusal::TableLimit, "passlineodds", 45},
        {"chip equal to the money", kComeOut, {}, 100, "field", 100, BetRefusal::NotEnoughMoney, "field"},
        {"chip just below the money", kComeOut, {}, 100, "field", 99, BetRefusal::None, "field"},
        {"bets closed", kComeOut, {}, 10'000, "field", 10, BetRefusal::BetsClosed, "field", 1'000'000, false},
        {"come waits for a point", kComeOut, {}, 10'000, "come", 10, BetRefusal::LineClosed, "come"},
        {"hardway waits for a point", kComeOut, {}, 10'000, "hard6", 10, BetRefusal::LineClosed, "hard6"},
        {"buy with a point on", rules::Phase::point(9), {}, 10'000, "buy4", 10, BetRefusal::None, "buy4"},
        {"lay on the come-out", kComeOut, {}, 10'000, "lay10", 10, BetRefusal::None, "lay10"},
        {"come odds without a come bet there", rules::Phase::point(5), {{"come6", 10}}, 10'000, "comeodds9", 10,
         BetRefusal::LineClosed, "comeodds9"},
        {"come odds on the come-out", kComeOut, {{"come9", 10}}, 10'000, "comeodds9", 10, BetRefusal::LineClosed, "comeodds9"},
        {"a standing come bet takes no chips", rules::Phase::point(5), {}, 10'000, "come6", 10, BetRefusal::LineClosed,
         "come6"},
        {"the seat's own spot", kComeOut, {}, 10'000, "player", 10, BetRefusal::LineClosed, "player"},
        {"a name that is no spot", kComeOut, {}, 10'000, "passline7", 10, BetRefusal::LineClosed, "passline7"},
        {"pass side strip is the pass line", kComeOut, {}, 10'000, "passlineside", 10, BetRefusal::None, "passline"},
        {"don't pass side strip takes odds on a point", rules::Phase::point(6), {{"dontpassline", 10}}, 10'000,
         "dontpasslineside", 20, BetRefusal::None, "dontpasslineodds"},
        {"pass side strip obeys the odds rule", rules::Phase::point(6), {}, 10'000, "passlineside", 10, BetRefusal::MaxOdds,
         "passlineodds"},
        {"zero chip", kComeOut, {}, 10'000, "field", 0, BetRefusal::BadAmount, "field"},
        {"negative chip", kComeOut, {}, 10'000, "field", -50, BetRefusal::BadAmount, "field"},
        {"chip past a line's room", kComeOut, {{"field", std::numeric_limits<std::int32_t>::max() - 5}},
         std::numeric_limits<std::int64_t>::max(), "field", 10, BetRefusal::BadAmount, "field",
         std::numeric_limits<std::int64_t>::max()},
    };
}

TEST(BetCheckTest, EveryRefusalAndTheAcceptedCases) {
    for (const BetCase& c : cases()) {
        SCOPED_TRACE(c.what);
        table::TableModel model = seatedModel(TableMode::Offline, c.money, c.phase);
        // Restoring books the chips without taking money, so the check sees exactly the row's
        // money.
        restore(model, c.book);
        model.upperLimit = c.limit;
        // Has to follow seatedModel, which starts a round and thereby opens the bets; set earlier,
        // a row with closed bets would be opened again.
        model.canBet = c.open;
        const table::BetCheck check = model.validateBet(0, c.tap, c.chip);
        // Comparing names instead of enum values makes a failure readable in the test output.
        EXPECT_EQ(table::refusalName(check.refusal), table::refusalName(c.expected));
        // The line is filled in for refusals as well, even for names that are no betting spot,
        // such as "passline7".
        EXPECT_EQ(check.line, c.bookedAs);
        EXPECT_EQ(check.accepted(), c.expected == BetRefusal::None);
        // The multiplayer table checks the same way (only its dialog rule differs).
        table::TableModel online = seatedModel(TableMode::Multiplayer, c.money, c.phase);
        restore(online, c.book);
        online.upperLimit = c.limit;
        online.canBet = c.open;
        EXPECT_EQ(table::refusalName(online.validateBet(0, c.tap, c.chip).refusal), table::refusalName(c.expected));
    }
}

TEST(BetCheckTest, ASeatThatIsNotThereIsRefused) {
    table::TableModel model = seatedModel(TableMode::Multiplayer, 1000);
    // The fixture fills seat 0 only, so seat 2 is a place at the table with nobody in it, while 9
    // and -1 are no places at all. The three have to end in the same refusal.
    EXPECT_EQ(model.validateBet(2, "field", 10).refusal, BetRefusal::NoSeat);
    EXPECT_EQ(model.validateBet(9, "field", 10).refusal, BetRefusal::NoSeat);
    EXPECT_EQ(model.validateBet(-1, "field", 10).refusal, BetRefusal::NoSeat);
}

TEST(BetCheckTest, OutOfChipsDialogFollowsEachTablesRule) {
    // Offline: only with bets open and no money at all; the tap still ends in its refusal.
    table::TableModel offline = seatedModel(TableMode::Offline, 0);
    auto check = offline.validateBet(0, "field", 10);
    EXPECT_TRUE(check.outOfChips);
    EXPECT_EQ(check.refusal, BetRefusal::NotEnoughMoney);
    // With bets closed the same empty purse no longer raises the dialog, and the refusal changes
    // with it, as closed bets are reported ahead of missing money.
    offline.canBet = false;
    check = offline.validateBet(0, "field", 10);
    EXPECT_FALSE(check.outOfChips);
    EXPECT_EQ(check.refusal, BetRefusal::BetsClosed);
    // The fresh model has its bets open again. Its 50 can't cover the chip of 100, yet offline any
    // money left keeps the dialog away.
    offline = seatedModel(TableMode::Offline, 50);
    EXPECT_FALSE(offline.validateBet(0, "field", 100).outOfChips);

    // Multiplayer: also with money below the chip, and whether or not bets are open.
    table::TableModel online = seatedModel(TableMode::Multiplayer, 50);
    online.canBet = false;
    check = online.validateBet(0, "field", 100);
    // The dialog flag and the refusal are separate answers: here the dialog is due for the missing
    // money while the tap itself is refused for the closed bets.
    EXPECT_TRUE(check.outOfChips);
    EXPECT_EQ(check.refusal, BetRefusal::BetsClosed);
    // The dialog needs money strictly below the chip, so 50 against 50 does not raise it, although
    // a chip equal to the money is refused as a bet.
    EXPECT_FALSE(online.validateBet(0, "field", 50).outOfChips);
}

TEST(BetCheckTest, TheTablesMessagesForEachRefusal) {
    struct Message {
        BetRefusal refusal;
        const char* text;
        float seconds;
    };
    // These four are the refusals with a text of their own; the seconds belong to the text, and
    // the money message stays twice as long as the others.
    for (const Message& m : {Message{BetRefusal::BetsClosed, "Wait for the round to start!", 1},
                             Message{BetRefusal::TableLimit, "Can't bet, Room max allowed bet!", 1},
                             Message{BetRefusal::MaxOdds, "Can't bet. Max odds!", 1},
                             Message{BetRefusal::NotEnoughMoney, "Not Enough Money", 2}}) {
        EXPECT_EQ(table::refusalText(m.refusal), m.text);
        EXPECT_EQ(table::refusalSeconds(m.refusal), m.seconds);
    }
    // The layout never lets a tap reach these; the table shows nothing for them.
    for (BetRefusal quiet : {BetRefusal::None, BetRefusal::LineClosed, BetRefusal::BadAmount, BetRefusal::NoSeat})
        EXPECT_TRUE(table::refusalText(quiet).empty());
}

}  // namespace
}  // namespace bs::test
