// The betting tools beside CLEAR (repeat, undo, clear all) at both tables: every chip through
// the table's own check and message, money kept whole, the online table told of each chip.
#include "table_fixture.h"

namespace bs::test {
namespace {

struct ToolsTest : TableTest {
    std::vector<std::string> sent;

    // The seat's whole stake: money off the layout and chips on it.
    std::int64_t stake() { return record().money + record().totalBets; }
    // Bets close on this round's chips and the next round opens.
    void nextRound() {
        table().setCanBet(false);
        runner.step(2);
        table().setCanBet(true);
        runner.step(2);
    }
    void listenToServer() {
        table().sendCrapsBet.connectUnbound([this](const std::string& line, std::int32_t value) {
            sent.push_back("bet " + line + " " + std::to_string(value));
        });
        // The server's echo of a clear takes the line down, as the session does.
        table().sendCrapsClearBet.connectUnbound([this](const std::string& line) {
            sent.push_back("clear " + line);
            run(seat().ClearLine(line));
        });
    }
};

TEST_F(ToolsTest, RepeatPutsLastRoundsChipsDownInOrder) {
    open(TableMode::Offline);
    pressChip("midLowChip");
    ASSERT_TRUE(tap("field"));
    pressChip("lowChip");
    ASSERT_TRUE(tap("big6"));
    ASSERT_TRUE(tap("big6"));
    settle();
    // Taken back in clear mode: not part of what is repeated.
    putBet("hard4", 10);
    pressChip("clear");
    ASSERT_TRUE(tap("big6"));
    pressChip("clear");
    ASSERT_TRUE(tap("passline"));
    settle();
    nextRound();
    run(seat().ClearLine("field"));
    run(seat().ClearLine("passline"));
    settle();
    const std::int64_t before = stake();
    const std::int64_t moneyBefore = record().money;

    ASSERT_TRUE(runner.press("repeatBets"));
    settle();
    EXPECT_EQ(seat().BetValue("field"), 50);
    EXPECT_EQ(seat().BetValue("passline"), 10);
    EXPECT_EQ(seat().BetValue("big6"), 0);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(stake(), before);
    EXPECT_EQ(record().money, moneyBefore - 60);
}

struct Refusal {
    const char* name;
    std::int64_t money;     // the seat's money when repeating
    std::vector<std::pair<std::string, std::int32_t>> standing;  // bets already on
    bool betsOpen;
    std::string toast;
    std::int32_t fieldAfter;  // the field's bet after the repeat (last round: field 50, then 50)
};
void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }
struct RepeatRefusalTest : ToolsTest, ::testing::WithParamInterface<Refusal> {};

TEST_P(RepeatRefusalTest, StopsAtTheFirstRefusalWithTheTablesMessage) {
    const Refusal& c = GetParam();
    open(TableMode::Offline, 2000);
    pressChip("midLowChip");
    ASSERT_TRUE(tap("field"));
    ASSERT_TRUE(tap("field"));
    settle();
    nextRound();
    run(seat().ClearLine("field"));
    settle();
    for (const auto& [line, amount] : c.standing) putBet(line, amount);
    settle();
    record().money = c.money - record().totalBets;
    const std::int64_t before = stake();
    if (!c.betsOpen) table().setCanBet(false);

    ASSERT_TRUE(runner.press("repeatBets"));
    settle();
    EXPECT_EQ(messages(), std::vector<std::string>{c.toast});
    EXPECT_EQ(seat().BetValue("field"), c.fieldAfter);
    EXPECT_EQ(stake(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Offline, RepeatRefusalTest,
    ::testing::Values(Refusal{"NotEnoughMoneyForTheSecondChip", 90, {}, true, "Not Enough Money", 50},
                      Refusal{"TableLimitOnTheSecondChip", 2000, {{"big8", 920}}, true, "Can't bet, Room max allowed bet!", 50},
                      Refusal{"BetsClosed", 2000, {}, false, "Wait for the round to start!", 0}));

TEST_F(ToolsTest, UndoTakesBackOnlyTheLastChipOfTheRound) {
    open(TableMode::Offline);
    putBet("buy4", 100);  // from an earlier round: not this round's to undo
    table().SetTableValidBets(false, 6);
    settle();
    record().money = 900;
    const std::int64_t before = stake();
    ASSERT_TRUE(tap("buy4"));
    pressChip("midLowChip");
    ASSERT_TRUE(tap("field"));
    ASSERT_TRUE(tap("field"));
    settle();

    ASSERT_TRUE(runner.press("undoChip"));
    settle();
    EXPECT_EQ(seat().BetValue("field"), 50);
    ASSERT_TRUE(runner.press("undoChip"));
    ASSERT_TRUE(runner.press("undoChip"));
    settle();
    EXPECT_EQ(seat().BetValue("field"), 0);
    EXPECT_EQ(seat().BetValue("buy4"), 100);
    EXPECT_EQ(record().money, 900);
    EXPECT_EQ(stake(), before);
    EXPECT_TRUE(messages().empty());

    ASSERT_TRUE(runner.press("undoChip"));
    EXPECT_EQ(messages(), std::vector<std::string>{"No chip to take back"});
    EXPECT_EQ(seat().BetValue("buy4"), 100);
}

TEST_F(ToolsTest, ClearAllTakesDownWhatClearModeCouldAndLeavesContractBets) {
    open(TableMode::Offline);
    putBet("passline", 10);
    putBet("passlineodds", 30);
    putBet("come6", 10);
    putBet("big6", 20);
    putBet("field", 50);
    table().SetTableValidBets(false, 4);
    settle();
    record().money = 880;
    const std::int64_t before = stake();

    ASSERT_TRUE(runner.press("clearAll"));
    settle();
    EXPECT_EQ(seat().BetValue("passline"), 10) << "a pass line bet stays while the point is on";
    EXPECT_EQ(seat().BetValue("come6"), 10);
    EXPECT_EQ(seat().BetValue("passlineodds"), 0);
    EXPECT_EQ(seat().BetValue("big6"), 0);
    EXPECT_EQ(seat().BetValue("field"), 0);
    EXPECT_EQ(stake(), before);
    EXPECT_EQ(record().money, 980);

    table().setCanBet(false);
    ASSERT_TRUE(runner.press("clearAll"));
    ASSERT_TRUE(runner.press("undoChip"));
    EXPECT_EQ(messages(), (std::vector<std::string>{"Wait for the round to start!", "Wait for the round to start!"}));
}

TEST_F(ToolsTest, OnlineEachChipGoesToTheServerLikeATap) {
    open(TableMode::Multiplayer);
    seat().UpdateOnce = true;
    listenToServer();
    ASSERT_TRUE(tap("field"));
    pressChip("midLowChip");
    ASSERT_TRUE(tap("field"));
    ASSERT_TRUE(tap("big6"));
    settle();
    const std::int64_t before = stake();

    // Undo: the server only knows a clear, so the line comes down and the rest goes back once
    // the clear has come back.
    ASSERT_TRUE(runner.press("undoChip"));
    ASSERT_TRUE(runner.press("undoChip"));
    settle();
    EXPECT_EQ(seat().BetValue("big6"), 0);
    EXPECT_EQ(seat().BetValue("field"), 10);
    EXPECT_EQ(sent, (std::vector<std::string>{"bet field 10", "bet field 50", "bet big6 50", "clear big6", "clear field",
                                              "bet field 10"}));
    EXPECT_EQ(stake(), before);

    nextRound();
    run(seat().ClearLine("field"));
    settle();
    sent.clear();
    ASSERT_TRUE(runner.press("repeatBets"));
    settle();
    EXPECT_EQ(sent, std::vector<std::string>{"bet field 10"}) << "last round ended with field 10 only";

    ASSERT_TRUE(runner.press("clearAll"));
    settle();
    EXPECT_EQ(sent.back(), "clear field");
    EXPECT_EQ(seat().BetValue("field"), 0);
    EXPECT_EQ(stake(), before);
}

// REPEAT does what the same taps would: a line closed in this phase takes no tap, so its chips
// are passed over with a word, and the open lines after it still get theirs.
TEST_F(ToolsTest, RepeatPassesOverALineClosedInThisPhaseAndGoesOn) {
    open(TableMode::Offline);
    table().SetTableValidBets(false, 6);
    ASSERT_TRUE(tap("hard8"));
    pressChip("midLowChip");
    ASSERT_TRUE(tap("field"));
    settle();
    nextRound();
    run(seat().ClearLine("hard8"));
    run(seat().ClearLine("field"));
    table().SetTableValidBets(true, 0);  // the come-out: no hardways
    settle();
    const std::int64_t before = stake();

    ASSERT_TRUE(runner.press("repeatBets"));
    settle();
    EXPECT_EQ(seat().BetValue("hard8"), 0);
    EXPECT_EQ(seat().BetValue("field"), 50);
    EXPECT_EQ(messages(), std::vector<std::string>{"Bets on closed lines were not repeated"});
    EXPECT_EQ(stake(), before);
}

// UNDO of a chip still in the air: the line is drawn with what it holds, once.
TEST_F(ToolsTest, UndoWhileTheChipFliesLeavesNoExtraChipOnTheFelt) {
    open(TableMode::Offline);
    ASSERT_TRUE(tap("field"));
    settle();
    const std::int64_t before = stake();
    pressChip("midLowChip");
    ASSERT_TRUE(tap("field"));
    runner.step(2);  // the chip of 50 is on its way
    ASSERT_TRUE(runner.press("undoChip"));
    settle();
    settle();
    EXPECT_EQ(seat().BetValue("field"), 10);
    EXPECT_EQ(seat().shownBet("field"), 10);
    EXPECT_EQ(drawnChips("field"), 1);
    EXPECT_EQ(stake(), before);
    EXPECT_EQ(seat().shownMoney(), record().money);
}

// Online, the line comes down with a clear and every chip that stays goes back one by one, each
// a chip value: the round's own chips as they were placed, the chips of earlier rounds in the
// table's chip values. What cannot be put back that way is not taken down.
struct OnlineUndo {
    const char* name;
    std::vector<std::pair<std::string, std::int32_t>> standing;  // from earlier rounds
    std::vector<std::pair<const char*, std::string>> taps;       // chip button, line
    std::vector<std::string> sent;                               // after the taps
    std::string toast;
    std::pair<std::string, std::int32_t> after;
};
void PrintTo(const OnlineUndo& c, std::ostream* os) { *os << c.name; }
struct OnlineUndoTest : ToolsTest, ::testing::WithParamInterface<OnlineUndo> {};

TEST_P(OnlineUndoTest, SendsOnlyChipValues) {
    const OnlineUndo& c = GetParam();
    open(TableMode::Multiplayer);
    seat().UpdateOnce = true;
    table().SetTableValidBets(false, 6);
    for (const auto& [line, amount] : c.standing) putBet(line, amount);
    settle();
    listenToServer();
    for (const auto& [chip, line] : c.taps) {
        pressChip(chip);
        ASSERT_TRUE(tap(line));
    }
    settle();
    sent.clear();
    const std::int64_t before = stake();

    ASSERT_TRUE(runner.press("undoChip"));
    settle();
    EXPECT_EQ(sent, c.sent);
    EXPECT_EQ(messages(), c.toast.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.toast});
    EXPECT_EQ(seat().BetValue(c.after.first), c.after.second);
    EXPECT_EQ(stake(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Multiplayer, OnlineUndoTest,
    ::testing::Values(
        OnlineUndo{"TheRestOfTheRoundChipByChip",
                   {},
                   {{"lowChip", "field"}, {"lowChip", "field"}, {"midLowChip", "field"}},
                   {"clear field", "bet field 10", "bet field 10"},
                   "",
                   {"field", 20}},
        OnlineUndo{"AnEarlierRoundsChipsInChipValues",
                   {{"buy4", 160}},
                   {{"lowChip", "buy4"}},
                   {"clear buy4", "bet buy4 100", "bet buy4 50", "bet buy4 10"},
                   "",
                   {"buy4", 160}},
        OnlineUndo{"StandingChipsNoChipValueMakesStayUp",
                   {{"buy4", 15}},
                   {{"lowChip", "buy4"}},
                   {},
                   "This chip can't be taken back",
                   {"buy4", 25}}));

// A table of million-chip values: the chips of earlier rounds go back in its values as at any
// table, without a table of sums as long as the amount.
TEST_F(ToolsTest, OnlineUndoAtATableOfMillionChipValues) {
    CrapsGameVar::joinedUpperLimit = 1'000'000'000;
    open(TableMode::Multiplayer, 2'000'000'000);
    seats().Setvalidchips(500'000, 1'000'000, 5'000'000, 10'000'000, "");
    seat().UpdateOnce = true;
    table().SetTableValidBets(false, 6);
    putBet("buy4", 165'000'000);
    settle();
    listenToServer();
    pressChip("lowChip");
    ASSERT_TRUE(tap("buy4"));
    settle();
    sent.clear();
    const std::int64_t before = stake();

    ASSERT_TRUE(runner.press("undoChip"));
    settle();
    std::vector<std::string> expected{"clear buy4"};
    for (int i = 0; i < 16; ++i) expected.push_back("bet buy4 10000000");
    expected.push_back("bet buy4 5000000");
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(seat().BetValue("buy4"), 165'000'000);
    EXPECT_EQ(stake(), before);
}

TEST_F(ToolsTest, StacksDrawnWithoutATapCarryTheirTags) {
    open(TableMode::Offline);
    table().SetTableValidBets(false, 6);
    ASSERT_TRUE(tap("come"));
    settle();
    ASSERT_EQ(betBoxText("come"), "10");
    // The roll moves the come bet to its number: the tag goes with it.
    rules::SettlementLists moved;
    moved.moved = {{"come", "come4"}};
    const table::SettledSeat result = settleLines(moved);
    run(seat().MoveLine("come", "come4", result.movedAmounts.at(0)));
    runner.advance(1.5);
    EXPECT_EQ(betBoxText("come"), "");
    EXPECT_EQ(betBoxText("come4"), "10");
    // A bet restored with the table and a chip taken back show their amounts too.
    putBet("big8", 60);
    settle();
    EXPECT_EQ(betBoxText("big8"), "60");
    seat().UndoChip("big8", 10);
    EXPECT_EQ(betBoxText("big8"), "50");
}

}  // namespace
}  // namespace bs::test
