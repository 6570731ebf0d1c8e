// The other player's profile card at a real online table: a bot's card from its seat and the
// server's "Bot_Stats" answer, the bot-name rule, and the removal button in private and public
// rooms.
#include "table_fixture.h"

#include "multiplayer/net/zo_texts.h"
#include "multiplayer/table/other_player_profile.h"
#include "profile/money_text.h"

using namespace bs;
using namespace bs::mptest;

namespace {

using Card = Craps_MultiplayerScene3DOtherPlayerprofile;

const char* const kTexts[] = {"OtherPlayerName", "OtherPlayerBalance", "OtherPlayerlevel", "OtherPlayerrank",
                              "CardTournmentPlayedNo", "CardMultiplayerPlayedNo", "CardRoundsPlayedNo", "CardTotalBets",
                              "CardTotalWins", "CardWinRate", "CardRewardsCompleted", "CardBadgesEarned"};
const char* const kResetTexts[] = {"----", "$---", "Level : --", "Rank : --", ": --", ": --",
                                   ": --", ": $--", ": $--", ": --%", ": --", ": --"};

struct ProfileCardTest : TableTest {
    static Card* card() { return Card::instance; }

    void pressKey(engine::Key key) {
        engine->input.pressKey(key);
        runner->step(1);
        engine->input.releaseKey(key);
        runner->step(1);
    }

    void expectResetTexts() {
        for (std::size_t i = 0; i < std::size(kTexts); ++i) EXPECT_EQ(runner->text(kTexts[i]), kResetTexts[i]) << kTexts[i];
    }

    // A room of four seats with the server's bots filling two of them.
    void startBotServer() {
        const auto rooms = dir.path / "bot_rooms.json";
        std::ofstream(rooms) << R"({"rooms": [{"name": "Bot Table", "min_bet": 10, "max_bet": 5000,
                                    "chips": [10, 50, 100, 500], "bots": 2}]})";
        server = std::make_unique<gametest::GameProcess>(std::vector<std::string>{
            "--config", rooms.string(), "--betting-seconds", "30", "--clock-tick-seconds", "1", "--io-threads", "2"});
        engine::Settings::set("game.host", "127.0.0.1");
        engine::Settings::set("game.port", std::to_string(server->port()));
    }
};

std::string integerOf(const Json& j, const char* member) { return j.value(member, std::string("<missing>")); }

TEST_F(ProfileCardTest, ABotsCardShowsResetTextsThenTheServersStatisticsOfThatBot) {
    startBotServer();
    sitAt("p-pat", "Bot Table");
    ASSERT_TRUE(pace([] { return seat(1).record.active && seat(2).record.active; }));
    ASSERT_TRUE(seat(1).record.isbot && seat(2).record.isbot);
    // The bot seated later: a server that were not told which bot is asked about answers for
    // the first one.
    const auto number = [](int i) { return std::stoi(seat(i).record.token.substr(3)); };
    const int botSeat = number(1) > number(2) ? 1 : 2;
    // The seat shows its bot's picture, which the card copies.
    ASSERT_TRUE(pace([&] { return !Craps_SceneVar3D::instance->GetPlayerBlock(botSeat)->image->sprite.empty(); }));
    // Another person at the table asks the server about that bot by its token: the card must
    // show the same figures.
    WsClient witness(server->port());
    ASSERT_TRUE(witness.identify("p-witness"));
    ASSERT_TRUE(witness.joinRoom("Bot Table"));
    const std::string botToken = seat(botSeat).record.token;
    witness.sendJson(Json{{"type", "Bot_Stats"}, {"TOKEN", botToken}});
    const auto truth = witness.waitForType("Bot_Stats");
    ASSERT_TRUE(truth);

    Listener* heard = makeListener("heard");
    heard->listen("Bot_Stats");
    // The other bot's card first, and at once this one's: the first answer is not this card's.
    card()->PlayerBoxClick(3 - botSeat + 1);
    card()->OtherPlayerProfileHide();
    ASSERT_TRUE(runner->press("SeatPanel" + std::to_string(botSeat)));
    EXPECT_TRUE(runner->isShown("OtherPlayerBox"));
    EXPECT_EQ(card()->shownSeat(), botSeat);
    expectResetTexts();
    EXPECT_FALSE(runner->isShown("removeplayer"));  // a public table never offers it

    ASSERT_TRUE(pace([&] { return heard->count("Bot_Stats") == 2 && runner->text("OtherPlayerName") != "----"; }, 5));
    const Json answer = heard->last("Bot_Stats");
    // The server never sends the name: the card keeps the seat's display name.
    EXPECT_FALSE(answer.contains("botname"));
    EXPECT_EQ(runner->text("OtherPlayerName"), botCardName(botToken, table()->botNamesUnconverted));
    EXPECT_EQ(runner->text("OtherPlayerrank"), "Rank : " + truth->value("rank", ""));
    EXPECT_EQ(runner->text("OtherPlayerBalance"),
              "$" + ToBT(*protocol::parseIntegerText(integerOf(answer, "botBalance"))));
    EXPECT_EQ(runner->text("OtherPlayerlevel"), "Level :" + std::to_string(seat(botSeat).record.level));
    EXPECT_EQ(runner->text("CardTournmentPlayedNo"), ": " + truth->value("tournamentplayed", ""));
    EXPECT_EQ(runner->text("CardMultiplayerPlayedNo"), ": " + truth->value("multiplayerplayed", ""));
    EXPECT_EQ(runner->text("CardRoundsPlayedNo"), ": " + answer.value("totalroundsplayed", ""));
    EXPECT_EQ(runner->text("CardTotalBets"), ": $" + ToKMB(*protocol::parseIntegerText(integerOf(answer, "totalbets"))));
    EXPECT_EQ(runner->text("CardTotalWins"), ": $" + ToKMB(*protocol::parseIntegerText(integerOf(answer, "totalwins"))));
    EXPECT_EQ(runner->text("CardWinRate"), ": " + answer.value("winrate", "") + "%");
    EXPECT_EQ(runner->text("CardRewardsCompleted"), ": " + truth->value("rewardcompleted", ""));
    EXPECT_EQ(runner->text("CardBadgesEarned"), ": " + truth->value("badgesearned", ""));
    // The bot's seat picture, opaque.
    const engine::Image* picture = runner->find("OtherplayerImage")->get<engine::Image>();
    EXPECT_EQ(picture->sprite, Craps_SceneVar3D::instance->GetPlayerBlock(botSeat)->image->sprite);
    EXPECT_FALSE(picture->sprite.empty());
    EXPECT_EQ(picture->color.a, 1);
    // While the card shows, taps on the layout wait.
    EXPECT_TRUE(table()->OtherPlayerPanel->activeSelf());

    ASSERT_TRUE(runner->press("profileclose"));
    EXPECT_FALSE(runner->isShown("OtherPlayerBox"));
    EXPECT_EQ(card()->shownSeat(), -1);

    // The back key closes an open card first; only the next press asks to leave the table.
    ASSERT_TRUE(runner->press("SeatPanel" + std::to_string(botSeat)));
    ASSERT_TRUE(runner->isShown("OtherPlayerBox"));
    pressKey(engine::Key::Escape);
    EXPECT_FALSE(runner->isShown("OtherPlayerBox"));
    EXPECT_FALSE(Craps_SceneBackgroundHandler3D::instance->ExitpanelOpen);
    pressKey(engine::Key::Escape);
    EXPECT_TRUE(Craps_SceneBackgroundHandler3D::instance->ExitpanelOpen);
}

TEST_F(ProfileCardTest, AnAnswerKeepsWhatItLacksAndALateOneChangesNothing) {
    startBotServer();
    sitAt("p-quinn", "Bot Table");
    ASSERT_TRUE(pace([] { return seat(1).record.active && seat(1).record.isbot; }));
    const CrapsPlayer3D bot = seat(1).record;
    card()->PlayerBoxClick(2);
    // An answer with the rank alone, before the server's: the rest comes from the seat.
    card()->OnBotStats(R"({"type":"Bot_Stats","rank":"17","winrate":"88"})");
    EXPECT_EQ(runner->text("OtherPlayerName"), botCardName(bot.name, table()->botNamesUnconverted));
    EXPECT_EQ(runner->text("OtherPlayerBalance"), "$" + ToBT(bot.money));
    EXPECT_EQ(runner->text("OtherPlayerlevel"), "Level :" + std::to_string(bot.level));
    EXPECT_EQ(runner->text("OtherPlayerrank"), "Rank : 17");
    EXPECT_EQ(runner->text("CardWinRate"), ": 88%");
    EXPECT_EQ(Card::BotStats.botname, botCardName(bot.name, table()->botNamesUnconverted));
    // The server's own answer comes after the card was filled: nothing waits for it.
    idle(0.5);
    EXPECT_EQ(runner->text("OtherPlayerrank"), "Rank : 17");

    // A card closed before its answer stays closed and untouched.
    card()->PlayerBoxClick(2);
    card()->OtherPlayerProfileHide();
    card()->OnBotStats(R"({"type":"Bot_Stats","rank":"99"})");
    EXPECT_FALSE(runner->isShown("OtherPlayerBox"));
    EXPECT_EQ(card()->OtherPlayerrank->text, "Rank : --");
    // An empty seat opens nothing.
    card()->PlayerBoxClick(4);
    EXPECT_FALSE(runner->isShown("OtherPlayerBox"));
}

TEST(BotCardName, TheNumberAfterBotPicksFromTheListModuloItsLength) {
    const std::vector<std::string> ten{"n0", "n1", "n2", "n3", "n4", "n5", "n6", "n7", "n8", "n9"};
    const std::vector<std::string> six{"Emma", "Liam", "Olivia", "Noah", "Ava", "Lucas"};
    struct Case {
        const char* seat;
        const std::vector<std::string>* list;
        const char* shown;
    } cases[] = {
        {"bot14", &ten, "n4"},   {"bot3", &six, "Noah"},    {"bot0", &six, "Emma"}, {"bot12", &six, "Emma"},
        {"xbot5", &six, "xbot5"},  // the rest is no number: the name stays
        {"bot", &six, "bot"},     {"bot-3", &six, "bot-3"}, {"Guest9", &six, "Guest9"},
    };
    for (const Case& c : cases) EXPECT_EQ(botCardName(c.seat, *c.list), c.shown) << c.seat;
    EXPECT_EQ(botCardName("bot7", {}), "bot7");
}

// The removal button: only in a private room, and never on the player's own seat. This client
// creates the room, so its removal reaches the server.
TEST_F(ProfileCardTest, TheRemovalButtonShowsOnlyOnAnotherSeatOfAPrivateRoom) {
    startServer(tableRounds({"--betting-seconds", "30", "--clock-tick-seconds", "1"}));
    introduce("p-rae", 50000);
    lobby->listen("create_private_room");
    ZoRequest::CreatePrivateRoom create;
    create.chips = {1000, 2000, 5000, 10000};
    CoreSocket::Send(create);
    ASSERT_TRUE(pace([&] { return lobby->count("create_private_room") == 1; }));
    const Json created = lobby->last("create_private_room");
    ASSERT_TRUE(created.value("success", false));
    CrapsGameVar::joinedUpperLimit = 50000;
    openTable();
    ASSERT_TRUE(Craps_MultiplayerScene3DManager::instance->isAdmin());
    WsClient guest(server->port());
    ASSERT_TRUE(guest.identify("p-sol", 20000));
    guest.sendJson(Json{{"type", "join_private_room"}, {"player_id", ""},
                        {"room_name", "room" + created.value("room_name", "")}, {"room_pass", ""}});
    ASSERT_TRUE(pace([] { return seat(1).record.active && seat(1).record.token == "p-sol"; }));

    struct Case {
        int seatNumber;
        bool shown;
    };
    for (const Case c : {Case{1, false}, Case{2, true}}) {
        card()->PlayerBoxClick(c.seatNumber);
        EXPECT_TRUE(runner->isShown("OtherPlayerBox"));
        EXPECT_EQ(runner->isShown("removeplayer"), c.shown) << c.seatNumber;
        card()->OtherPlayerProfileHide();
    }
    // The button removes the player of the card it was opened on.
    card()->PlayerBoxClick(2);
    ASSERT_TRUE(runner->press("removeplayer"));
    EXPECT_FALSE(runner->isShown("OtherPlayerBox"));
    ASSERT_TRUE(pace([] { return !seat(1).record.active; }, 5));
}

TEST_F(ProfileCardTest, APublicTableNeverOffersTheRemovalAndALeavingPlayersCardCloses) {
    startServer(tableRounds({"--betting-seconds", "30", "--clock-tick-seconds", "1"}));
    sitAt("p-tam");
    WsClient other(server->port());
    ASSERT_TRUE(other.identify("p-uma"));
    ASSERT_TRUE(other.joinRoom("Test Table"));
    ASSERT_TRUE(pace([] { return seat(1).record.active; }));
    for (int seatNumber : {1, 2}) {
        card()->PlayerBoxClick(seatNumber);
        EXPECT_TRUE(runner->isShown("OtherPlayerBox"));
        EXPECT_FALSE(runner->isShown("removeplayer")) << seatNumber;
        card()->OtherPlayerProfileHide();
    }
    // The card of a player who leaves closes with their seat.
    card()->PlayerBoxClick(2);
    other.sendJson(Json{{"type", "leave_room_terminate"}});
    ASSERT_TRUE(pace([this] { return !runner->isShown("OtherPlayerBox"); }, 5));
    EXPECT_FALSE(seat(1).record.active);
}

}  // namespace
