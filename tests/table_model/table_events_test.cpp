// Events applied to the table model: each changes the seats at once, and over any run of
// checked bets and settled rolls a seat's money and chips on the table add up.
#include "model_fixture.h"

#include <random>

#include "rules/dealer.h"

namespace bs::test {
namespace {

// Placing or taking back a bet only shifts chips between the two parts and leaves this sum alone,
// which is what lets the random test below isolate the effect of a roll. The seat has to exist, as
// the result of seat() is used unchecked.
std::int64_t stake(const table::TableModel& m, int seat = 0) {
    return m.seat(seat)->record.money + m.seat(seat)->record.totalBets;
}

TEST(TableEventsTest, ABetLeavesTheMoneyAtOnceAndCanBeTakenBack) {
    table::TableModel model = seatedModel(TableMode::Offline, 100);
    EXPECT_TRUE(model.apply(table::BetPlaced{0, "field", 40}));
    EXPECT_TRUE(model.apply(table::BetPlaced{0, "field", 40}));
    // Bound once and read again after later events, so the test also relies on events changing the
    // seat's record in place.
    const CrapsPlayer3D& r = model.seat(0)->record;
    EXPECT_EQ(model.seat(0)->bet("field"), 80);
    EXPECT_EQ(r.totalBets, 80);
    EXPECT_EQ(r.money, 20);
    // The chip just booked counts: a third one is checked against what is left.
    EXPECT_EQ(model.validateBet(0, "field", 40).refusal, table::BetRefusal::NotEnoughMoney);
    // The event guards itself: 20 is left, so a chip of 40 is turned down even when nobody asked
    // validateBet first.
    EXPECT_FALSE(model.apply(table::BetPlaced{0, "field", 40})) << "a seat never stakes more than it holds";
    EXPECT_FALSE(model.apply(table::BetPlaced{0, "field", 0}));

    // Refused by the server: as if never placed; a refusal for more than the line holds takes
    // back only what is there.
    EXPECT_TRUE(model.apply(table::BetRefused{0, "field", 40}));
    EXPECT_EQ(model.seat(0)->bet("field"), 40);
    EXPECT_EQ(r.money, 60);
    // The line holds 40, so a refusal of 500 returns 40 and the money ends at 60 + 40 = 100.
    // Returning the full 500 would create chips.
    EXPECT_TRUE(model.apply(table::BetRefused{0, "field", 500}));
    EXPECT_EQ(model.seat(0)->bet("field"), 0);
    EXPECT_EQ(r.money, 100);
    EXPECT_EQ(r.totalBets, 0);
    // With the line empty there is nothing to take back, and the event reports that it was not
    // applied.
    EXPECT_FALSE(model.apply(table::BetRefused{0, "field", 10}));
}

TEST(TableEventsTest, ClearingALineReturnsItsChips) {
    table::TableModel model = seatedModel(TableMode::Offline, 100);
    model.apply(table::BetPlaced{0, "big8", 30});
    EXPECT_EQ(model.apply(table::LineCleared{0, "big8"}), 30);
    EXPECT_EQ(model.seat(0)->record.money, 100);
    EXPECT_EQ(model.seat(0)->record.totalBets, 0);
    // A line without chips and a seat without a player both give 0 returned chips, not an error.
    EXPECT_EQ(model.apply(table::LineCleared{0, "hard4"}), 0);
    EXPECT_EQ(model.apply(table::LineCleared{7, "hard4"}), 0);

    // All lines at once, as a new table state empties the layout: nothing is lost.
    model.apply(table::BetPlaced{0, "field", 20});
    model.apply(table::BetPlaced{0, "prop7", 10});
    EXPECT_EQ(model.apply(table::SeatCleared{0}), 30);
    EXPECT_EQ(model.seat(0)->record.money, 100);
    EXPECT_EQ(model.seat(0)->record.totalBets, 0);
    EXPECT_EQ(model.seat(0)->bet("field"), 0);
}

TEST(TableEventsTest, SettlementPaysLosesPushesAndMovesAtOnce) {
    rules::Dealer dealer;
    // paid is everything handed back to the seat, stakes of winning and pushed lines included;
    // roundWins is the profit alone and roundBets the stakes lost.
    struct Roll {
        const char* what;
        rules::Phase phase;
        std::vector<std::pair<std::string, std::int32_t>> book;
        int dice1, dice2;
        std::int64_t paid, roundBets, roundWins, onTableAfter;
        std::vector<std::pair<std::string, std::int32_t>> after;
    };
    // In the hard six, 10 on the pass line wins 10, odds of 50 win 60 at 6 to 5, and 5 on hard6
    // wins 45 at 9 to 1: profit 115, paid 180 with the stakes. In the come row the old come6 and
    // its odds are paid 20 + 22 and leave, then the come bet's 10 takes their place, so come6
    // reads 10 both before and after, though with different chips. The push returns its 25 and
    // counts as neither win nor loss.
    const std::vector<Roll> rolls = {
        {"hard six with pass odds", rules::Phase::point(6), {{"passline", 10}, {"passlineodds", 50}, {"hard6", 5}}, 3, 3,
         50 + 20 + 110, 0, 45 + 10 + 60, 0, {}},
        {"come bet moves onto a paid six", rules::Phase::point(5), {{"come", 10}, {"come6", 10}, {"comeodds6", 10}}, 4, 2,
         20 + 22, 0, 10 + 12, 10, {{"come6", 10}, {"come", 0}}},
        {"don't pass pushes on a come-out 12", rules::Phase::comeOut(), {{"dontpassline", 25}}, 6, 6, 25, 0, 0, 0, {}},
        {"field loses on an 8", rules::Phase::comeOut(), {{"field", 10}, {"passline", 10}}, 5, 3, 0, 10, 0, 10,
         {{"passline", 10}}},
    };
    for (const Roll& roll : rolls) {
        SCOPED_TRACE(roll.what);
        table::TableModel model = seatedModel(TableMode::Offline, 1000, roll.phase);
        // BetPlaced checks the money but not whether the line is open, which is how a row can book
        // come6 directly although validateBet would refuse it.
        for (const auto& [line, amount] : roll.book) model.apply(table::BetPlaced{0, line, amount});
        const std::int64_t before = model.seat(0)->record.money;
        dealer.SetCurrentTableSettings(roll.phase.isComeOutRoll, roll.phase.marker);
        // The dealer works out the roll from the book as it stands, so this has to come before
        // SeatSettled, which changes that book.
        const auto kept = table::keptEntries(dealer.rollForPlayer(model.seat(0)->book, roll.dice1, roll.dice2));
        const table::SettledSeat settled = model.apply(table::SeatSettled{0, kept});
        const CrapsPlayer3D& r = model.seat(0)->record;
        EXPECT_TRUE(settled.applied);
        EXPECT_EQ(settled.paid, roll.paid);
        EXPECT_EQ(settled.roundBets, roll.roundBets);
        EXPECT_EQ(settled.roundWins, roll.roundWins);
        // The money rises by paid and not by the profit, because the stakes had already left it
        // when the bets were placed.
        EXPECT_EQ(r.money, before + roll.paid);
        EXPECT_EQ(r.totalBets, roll.onTableAfter);
        EXPECT_EQ(r.RoundTotalWins, roll.roundWins);
        for (const auto& [line, amount] : roll.after) EXPECT_EQ(model.seat(0)->bet(line), amount) << line;
        // The amounts run parallel to the dealer's entries, one for each, so the sizes have to
        // agree for an index to mean the same line in both.
        ASSERT_EQ(settled.wonStakes.size(), kept.won.size());
        ASSERT_EQ(settled.lostStakes.size(), kept.lost.size());
        ASSERT_EQ(settled.pushedStakes.size(), kept.pushed.size());
        ASSERT_EQ(settled.movedAmounts.size(), kept.moved.size());
    }
}

TEST(TableEventsTest, SeatsRoundsAndTheServersWord) {
    table::TableModel model(TableMode::Multiplayer);
    CrapsPlayer3D other;
    other.token = "Abc";
    other.active = true;
    other.money = 500;
    // Booked before anyone sits down, to show that SeatTaken drops what the place held earlier.
    model.apply(table::BetRestored{2, "field", 70});
    model.apply(table::SeatTaken{2, other});
    EXPECT_EQ(model.seat(2)->bet("field"), 0) << "a new seat starts with an empty book";
    // The token was given as "Abc", so the lookup ignores upper and lower case.
    EXPECT_EQ(model.seatOf("aBC"), 2);
    EXPECT_EQ(model.seatOf("nobody"), -1);

    model.apply(table::BetRestored{2, "field", 70});
    EXPECT_EQ(model.seat(2)->record.totalBets, 70);
    EXPECT_EQ(model.seat(2)->record.money, 500) << "restored bets were paid for elsewhere";

    // A new model starts with bets closed; it takes a RoundStarted to open them, and the roll
    // below closes them again.
    EXPECT_FALSE(model.canBet);
    model.apply(table::RoundStarted{rules::Phase::point(8)});
    EXPECT_TRUE(model.canBet);
    EXPECT_EQ(model.phase, rules::Phase::point(8));
    model.apply(table::DiceRolled{4, 4});
    EXPECT_FALSE(model.canBet);
    EXPECT_EQ(model.lastDice, (std::pair{4, 4}));
    model.apply(table::PhaseSet{rules::Phase::comeOut()});
    EXPECT_EQ(model.phase, rules::Phase::comeOut());
    // Reopens the bets, since the roll above had closed them and BetsClosed would otherwise have
    // nothing to show.
    model.apply(table::RoundStarted{rules::Phase::comeOut()});
    model.apply(table::BetsClosed{});
    EXPECT_FALSE(model.canBet);

    // Wrapped in the general TableEvent, the event has to reach the same handling as when applied
    // by its own type. The value replaces the old one: 500 becomes 2500, not 3000.
    model.apply(table::TableEvent{table::MoneySynced{2, 2500}});
    model.apply(table::TableEvent{table::LevelSynced{2, 7}});
    EXPECT_EQ(model.seat(2)->record.money, 2500);
    EXPECT_EQ(model.seat(2)->record.level, 7);

    model.apply(table::SeatLeft{2});
    EXPECT_FALSE(model.seat(2)->record.active);
    EXPECT_EQ(model.seat(2)->record.totalBets, 0);
    EXPECT_EQ(model.seat(2)->bet("field"), 0);
    // No such place at this table, so the event is turned down.
    EXPECT_FALSE(model.apply(table::MoneySynced{6, 1}));
}

// Random checked bets and settled rolls: the seat's money never goes below 0, its total on the
// table is always its book's sum, and money + chips on the table move only by the roll's result.
TEST(TableEventsTest, MoneyAndChipsAddUpOverManyRolls) {
    const std::vector<std::string> taps = {"passline", "dontpassline", "passlineside", "come", "dontcome", "field",
                                           "big6", "big8", "hard8", "prop7", "prop11", "buy4", "lay10", "comeodds6",
                                           "dontcomeodds9"};
    // A fixed seed with plain remainders repeats the same bets and dice on each run, so a failure
    // can be reproduced.
    std::mt19937 random(20261224);
    table::TableModel model = seatedModel(TableMode::Offline, 5000);
    model.upperLimit = 2000;
    rules::Dealer dealer;
    int accepted = 0;
    for (int roll = 0; roll < 2000; ++roll) {
        for (int tap = 0; tap < 4; ++tap) {
            const std::string& line = taps[random() % taps.size()];
            // The 4 is the number of chip values seatedModel sets up; change them together.
            const std::int64_t chip = model.chipValues[random() % 4];
            const table::BetCheck check = model.validateBet(0, line, chip);
            if (!check.accepted()) continue;
            // Books under check.line, not the tapped name, since a tap on passlineside belongs to
            // passline or its odds. An accepted check has to be bookable, and the cast holds
            // because the largest chip is 500.
            ASSERT_TRUE(model.apply(table::BetPlaced{0, check.line, static_cast<std::int32_t>(chip)}));
            ++accepted;
        }
        const int d1 = static_cast<int>(random() % 6) + 1, d2 = static_cast<int>(random() % 6) + 1;
        model.apply(table::DiceRolled{d1, d2});
        // Taken after the bets and just before the settlement, so the difference measured below is
        // the work of this roll alone.
        const std::int64_t before = stake(model);
        // The dealer needs the phase the dice were thrown in; it moves on only after the seat is
        // settled.
        dealer.SetCurrentTableSettings(model.phase.isComeOutRoll, model.phase.marker);
        const auto kept = table::keptEntries(dealer.rollForPlayer(model.seat(0)->book, d1, d2));
        const table::SettledSeat settled = model.apply(table::SeatSettled{0, kept});
        // A pass line of 10 that wins raises the sum by 10, a lost one lowers it by 10, and a push
        // or a moved come bet leaves it unchanged.
        ASSERT_EQ(stake(model), before + settled.roundWins - settled.roundBets);
        ASSERT_GE(model.seat(0)->record.money, 0);
        // The stored total is compared with a fresh sum over the book, which catches a line
        // changed without its total.
        ASSERT_EQ(model.seat(0)->record.totalBets, table::bookTotal(model.seat(0)->book));
        for (const auto& [line, amount] : model.seat(0)->book)
            ASSERT_TRUE(amount == 0 || (line != "passlineside" && line != "dontpasslineside")) << line;
        // The next phase follows from the old one and the sum of the dice, and RoundStarted then
        // opens the bets with it; without that, validateBet would refuse the taps of the next
        // roll.
        model.apply(table::PhaseSet{rules::phaseAfterRoll(model.phase, d1 + d2)});
        model.apply(table::RoundStarted{model.phase});
        // Below 100 the chips of 100 and 500 would be refused each time. The refill falls outside
        // the measured span, as the sum is taken anew for the next roll.
        if (model.seat(0)->record.money < 100) model.apply(table::MoneySynced{0, 5000});
    }
    // Of 8000 taps more than 1000 have to be accepted, so the checks above can't pass on a table
    // that hardly sees a bet.
    EXPECT_GT(accepted, 1000);
}

}  // namespace
}  // namespace bs::test

namespace bs::test {
namespace {

// Every event that changes the model is told to its listener, in order; refused ones are not, and
// a copy of the model does not tell the original's listener.
TEST(TableEventsTest, AppliedEventsAreToldInOrder) {
    table::TableModel model = seatedModel(TableMode::Multiplayer, 100);
    std::vector<std::size_t> told;
    // Set after seatedModel has applied its own events, so those are not in the list. Each event
    // is noted by its position in the variant.
    model.onApplied.listener = [&](const table::TableEvent& e) { told.push_back(e.index()); };
    model.apply(table::BetPlaced{0, "field", 10});
    model.apply(table::BetPlaced{0, "field", 1000});  // more than the seat holds
    model.apply(table::LineCleared{0, "field"});
    // Nobody sits in seat 3, yet the place exists, so the event is applied and told; seat 9 below
    // does not exist.
    model.apply(table::MoneySynced{3, 50});
    model.apply(table::MoneySynced{9, 50});  // no such seat
    table::TableModel copy = model;
    // Bets are open in the copy, so this does change it; a listener carried along by the copy
    // would add a fourth entry to the list.
    copy.apply(table::BetsClosed{});
    const std::vector<std::size_t> expected = {table::TableEvent(table::BetPlaced{}).index(),
                                               table::TableEvent(table::LineCleared{}).index(),
                                               table::TableEvent(table::MoneySynced{}).index()};
    EXPECT_EQ(told, expected);
}

}  // namespace
}  // namespace bs::test
