// The local seat's chips and money at a real table: with bots betting around it, the seat holds
// and draws only the chips its player placed and its money is what the server settles; a
// level-up bonus won during a round is paid once, whenever the player saves or leaves.
#include "table_fixture.h"

#include <fstream>

#include "multiplayer/table/other_player_profile.h"
#include "profile/local_player.h"
#include "rules/line_keys.h"

using namespace bs;
using namespace bs::mptest;

namespace {

struct TableMoneyTest : TableTest {
    // A first local-seat stack on the layout that the player did not place, or empty.
    std::string stray;
    std::vector<std::string> placed;
    void watchLocalChips() {
        if (!stray.empty() || !table()) return;
        for (const auto& [key, stack] : table()->tableBets) {
            // A stack's key is the line's position key followed by the seat's index.
            if (key.empty() || key.back() != '0' || stack.lineChips.empty()) continue;
            bool mine = false;
            for (const std::string& line : placed) mine = mine || key == rules::CorrectLine(line, 0);
            if (!mine) stray = key;
        }
    }
    bool watch(const std::function<bool()>& condition, double seconds = 8) {
        return pace([&] {
            watchLocalChips();
            return condition();
        }, seconds);
    }
    // The money the server last gave the local seat by SYNC, or -1.
    static std::int64_t lastSync(const Listener& syncs, const std::string& token) {
        for (auto it = syncs.heard.rbegin(); it != syncs.heard.rend(); ++it) {
            const Json j = Json::parse(*it, nullptr, false);
            if (j.value("TOKEN", "") == token && j.value("KEY", "") == "MONEY") return std::stoll(j.value("VAL", "-1"));
        }
        return -1;
    }
    static int syncsFor(const Listener& syncs, const std::string& token) {
        int n = 0;
        for (const auto& raw : syncs.heard) {
            const Json j = Json::parse(raw, nullptr, false);
            if (j.value("TOKEN", "") == token && j.value("KEY", "") == "MONEY") ++n;
        }
        return n;
    }
    std::string botRooms() const {
        const auto path = dir.path / "bot_rooms.json";
        std::ofstream(path) << R"({"rooms": [{"name": "Bot Table", "min_bet": 10, "max_bet": 5000,
                                   "chips": [10, 50, 100, 500], "bots": 3}]})";
        return path.string();
    }
};

// Registered with the backend, and not yet (the run's own number).
struct LocalSeatAmongBots : TableMoneyTest, ::testing::WithParamInterface<const char*> {};

TEST_P(LocalSeatAmongBots, HoldsOnlyItsOwnChipsAndTheServersMoney) {
    startServer(tableRounds({"--config", botRooms(), "--result-seconds", "1"}));
    sitAt(GetParam(), "Bot Table");
    // Listened for once the table is open: a scene change drops every listener.
    Listener* syncs = makeListener("syncs");
    syncs->listen("SYNC");
    LocalPlayer::levelProgress(0);  // no level-up bonus in these few rounds
    const std::string me = CoreSocket::PlayerToken();
    ASSERT_EQ(seat(0).record.token, me);
    for (int i = 1; i < 4; ++i) EXPECT_TRUE(seat(i).record.isbot) << i;

    std::int64_t botChips = 0;
    for (int round = 0; round < 4; ++round) {
        ASSERT_TRUE(watch([this] { return bettingOpen(2); }));
        const int settled = session()->settledRounds();
        const int before = syncsFor(*syncs, me);
        const std::int64_t money = seat(0).record.money;
        placed = {"field"};
        ASSERT_TRUE(tap("field"));
        EXPECT_EQ(seat(0).record.money, money - 10);
        ASSERT_TRUE(watch([&] {
            for (int i = 1; i < 4; ++i) botChips = std::max<std::int64_t>(botChips, table::bookTotal(seat(i).book));
            return session()->settledRounds() > settled;
        }));
        // Settled here: the seat's book held just the player's chip, now gone with the roll.
        EXPECT_TRUE(seat(0).book.empty() || table::bookTotal(seat(0).book) == 0);
        ASSERT_TRUE(watch([&] { return syncsFor(*syncs, me) > before; }));
        runner->step(1);
        EXPECT_EQ(seat(0).record.money, lastSync(*syncs, me)) << "round " << round;
    }
    EXPECT_GT(botChips, 0);  // the bots did bet around the player
    EXPECT_EQ(stray, "") << "a chip on the local seat's spot that the player never placed";
    EXPECT_EQ(session()->localSyncMismatches(), 0);
    EXPECT_EQ(session()->bonuses(), 0);
    // Leaving gives the profile the server's money, nothing more.
    const std::int64_t final = lastSync(*syncs, me);
    Craps_MultiplayerScene3DManager::instance->ForceExitGame();
    EXPECT_EQ(LocalPlayer::balance(), final);
}

INSTANTIATE_TEST_SUITE_P(Players, LocalSeatAmongBots, ::testing::Values("p-ivy", ""));

// A seat that changes hands between the roll's result and the server's SYNC: this client settled
// the player who left, so the newcomer's money is not checked against that. The bot the server
// seats when the newcomer leaves again arrives by "PLAYER_JOINED" and is known for a bot as in
// "table_info": its card asks the server for its statistics and shows them.
TEST_F(TableMoneyTest, ASeatThatChangesHandsIsCheckedForItsNewPlayerAndANewBotIsABot) {
    startServer(tableRounds({"--config", botRooms(), "--result-seconds", "3"}));
    sitAt("p-kim", "Bot Table");
    Listener* syncs = makeListener("syncs");
    syncs->listen("SYNC");
    ASSERT_TRUE(pace([] { return seat(1).record.isbot && seat(2).record.isbot && seat(3).record.isbot; }));
    const int settled = session()->settledRounds();
    ASSERT_TRUE(pace([&] { return session()->settledRounds() > settled; }, 12));
    // The result is in; the SYNC comes 3 seconds on. A person takes a bot's seat meanwhile.
    WsClient lee(server->port());
    ASSERT_TRUE(lee.identify("p-lee", 10000));
    ASSERT_TRUE(lee.joinRoom("Bot Table"));
    ASSERT_TRUE(pace([] { return session()->model().seatOf("p-lee") > 0; }));
    ASSERT_EQ(session()->settledRounds(), settled + 1) << "the seat changed hands after the SYNC";
    const int leeSeat = session()->model().seatOf("p-lee");
    EXPECT_FALSE(seat(leeSeat).record.isbot);
    ASSERT_TRUE(pace([&] { return syncsFor(*syncs, "p-lee") > 0; }, 8));
    runner->step(1);
    EXPECT_EQ(seat(leeSeat).record.money, 10000);
    EXPECT_EQ(session()->syncMismatches(), 0);
    EXPECT_EQ(session()->localSyncMismatches(), 0);

    // Lee leaves; a bot takes the seat again.
    lee.sendJson(Json{{"type", "leave_room_terminate"}});
    ASSERT_TRUE(pace([&] { return seat(leeSeat).record.active && seat(leeSeat).record.token != "p-lee"; }, 8));
    EXPECT_TRUE(seat(leeSeat).record.isbot) << seat(leeSeat).record.name;
    Listener* heard = makeListener("heard");
    heard->listen("Bot_Stats");
    auto* card = Craps_MultiplayerScene3DOtherPlayerprofile::instance;
    card->PlayerBoxClick(leeSeat + 1);
    ASSERT_TRUE(pace([&] { return heard->count("Bot_Stats") == 1; }, 5));
    runner->step(1);
    const Json answer = heard->last("Bot_Stats");
    EXPECT_EQ(runner->text("OtherPlayerrank"), "Rank : " + answer.value("rank", std::string("?")));
    EXPECT_EQ(runner->text("CardWinRate"), ": " + answer.value("winrate", std::string("?")) + "%");
}

TEST_F(TableMoneyTest, ALevelUpBonusIsPaidOnceWheneverTheProfileIsSaved) {
    // A roll long enough to present the throw (and the level-up) before the result, and a
    // result long enough to look between the settlement and the server's SYNC.
    startServer(tableRounds({"--roll-seconds", "4", "--result-seconds", "3"}));
    sitAt("p-jay");
    Listener* syncs = makeListener("syncs");
    syncs->listen("SYNC");
    LocalPlayer::level(3);
    LocalPlayer::levelProgress(99.9f);  // the next chip's roll levels up
    ASSERT_TRUE(bettingOpen());
    ASSERT_TRUE(tap("field"));
    const int settled = session()->settledRounds();
    const int before = syncsFor(*syncs, "p-jay");
    ASSERT_TRUE(pace([&] { return session()->settledRounds() > settled && session()->bonuses() > 0; }, 12));
    ASSERT_EQ(syncsFor(*syncs, "p-jay"), before) << "the SYNC came before the check could be made";
    const std::int64_t bonus = session()->bonuses();
    EXPECT_EQ(LocalPlayer::level(), 4);
    EXPECT_GE(bonus, 2500);
    EXPECT_LE(bonus, 4000);
    // Saved between the settlement and the server's SYNC: the seat's chips and the bonus, once.
    const std::int64_t settledMoney = session()->seatMoney();
    const std::int64_t savedEarly = LocalPlayer::balanceToStore();
    ASSERT_TRUE(pace([&] { return syncsFor(*syncs, "p-jay") > before; }, 6));
    runner->step(1);
    const std::int64_t server = lastSync(*syncs, "p-jay");
    EXPECT_EQ(settledMoney, server) << "the seat's money is the server's; the bonus waits apart";
    EXPECT_EQ(session()->localSyncMismatches(), 0);
    EXPECT_EQ(savedEarly, server + bonus);
    EXPECT_EQ(LocalPlayer::balanceToStore(), server + bonus);
    Craps_MultiplayerScene3DManager::instance->ForceExitGame();
    EXPECT_EQ(LocalPlayer::balance(), server + bonus);
}

// A chip tapped as the server's betting window closes: the server refuses it and takes back that
// one chip, so the line's accepted chip stays, is settled by both and the SYNC agrees.
TEST_F(TableMoneyTest, AChipRefusedAtTheCloseIsTakenBackAloneAndTheRoundStillAddsUp) {
    startServer(tableRounds({"--roll-seconds", "2", "--result-seconds", "1"}));
    sitAt("p-ada");
    WsClient watcher(server->port());
    ASSERT_TRUE(watcher.identify("p-bea", 10000));
    ASSERT_TRUE(watcher.joinRoom("Test Table"));
    Listener* heard = makeListener("heard");
    for (const char* type : {"BET_SUCCESS", "refused", "CRAPS_CLEAR", "SYNC"}) heard->listen(type);
    ASSERT_TRUE(bettingOpen());
    // The watcher forgets the rolls of the rounds before this one.
    watcher.pump(0.02);
    while (watcher.waitForType("DICE_ROLLED", 0)) {
    }
    const std::int64_t start = seat(0).record.money;
    const int settled = session()->settledRounds();
    const int syncs = syncsFor(*heard, "p-ada");
    ASSERT_TRUE(tap("field"));
    ASSERT_TRUE(pace([&] { return heard->count("BET_SUCCESS") == 1; }));

    // The table has not heard yet that the dice are out: its betting window is still open.
    ASSERT_TRUE(watcher.waitForType("DICE_ROLLED"));
    ASSERT_TRUE(table()->canBet());
    ASSERT_TRUE(tap("field"));
    EXPECT_EQ(seat(0).bet("field"), 20);
    ASSERT_TRUE(pace([&] { return heard->count("CRAPS_CLEAR") == 1; }));
    EXPECT_EQ(heard->last("refused").value("request", ""), "CRAPS_BET");
    EXPECT_EQ(heard->last("CRAPS_CLEAR").value("AMOUNT", ""), "10");
    ASSERT_EQ(session()->settledRounds(), settled) << "the roll was settled before the refusal came";
    EXPECT_EQ(seat(0).bet("field"), 10) << "only the refused chip comes off";
    EXPECT_EQ(session()->ledger().returned, 10);

    ASSERT_TRUE(pace([&] { return session()->settledRounds() > settled && syncsFor(*heard, "p-ada") > syncs; }, 10));
    runner->step(1);
    EXPECT_EQ(session()->localSyncMismatches(), 0);
    EXPECT_EQ(seat(0).record.money, lastSync(*heard, "p-ada"));
    EXPECT_TRUE(session()->ledger().addsUp(start, seat(0).record.money));
}

}  // namespace
