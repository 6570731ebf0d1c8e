// A person's profile card at the online table, filled from the real backend: another registered
// player sits at the same table of the real game server, and a tap on their seat shows their
// record, rank and picture; an unranked player shows dashes, and an unreachable backend leaves
// the card as it was reset.
#include "boards/boards_fixture.h"

#include <chrono>
#include <fstream>
#include <sstream>

#include <sqlite3.h>

#include "engine/log.h"
#include "gameserver/game_process.h"
#include "multiplayer/net/core_socket.h"
#include "multiplayer/net/server_response_handler.h"
#include "multiplayer/table/multiplayer_scene.h"
#include "multiplayer/table/other_player_profile.h"
#include "multiplayer/table/scene_network_handler.h"
#include "platform/beast/beast_websocket.h"
#include "profile/money_text.h"
#include "table/seat_table.h"
#include "table/table_model.h"

namespace bs::boardstest {
namespace {

using gametest::GameProcess;
using gametest::WsClient;
using Card = Craps_MultiplayerScene3DOtherPlayerprofile;

// Joins three parties: this device's player in the engine, a second player on a bare WebSocket
// client, and a real game server beside the real backend. The accounts are made at the backend
// first, then sitDown seats this player, join seats the other and seatOf finds their seat.
// Clicking that seat resets the card, and the record arrives later from the backend, so the tests
// wait with pace(). The log file shows which path the card took when the screen alone cannot tell.
struct PlayerCardTest : BoardsTest {
    std::unique_ptr<GameProcess> game;
    platform::BeastWebSockets beast;
    // Uses dir of the base fixture, which is constructed before this member.
    std::filesystem::path logFile = dir.path / "card.log";

    // The game server must be running before its port can go into the settings, and the settings
    // must be in place before sitDown connects. The services hold only a plain pointer to beast,
    // which belongs to this fixture.
    void SetUp() override {
        BoardsTest::SetUp();
        // Static state that outlives a test, so it is cleared before as well as after each one.
        ServerResponseHandler::ClearResponse();
        engine::services().sockets = &beast;
        const auto rooms = dir.path / "rooms.json";
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before the server reads it. With no bots, the only seats taken are those the
        // test fills.
        std::ofstream(rooms) << R"({"rooms": [{"name": "Test Table", "min_bet": 10, "max_bet": 5000,
                                    "chips": [10, 50, 100, 500], "bots": 0}]})";
        game = std::make_unique<GameProcess>(std::vector<std::string>{
            "--config", rooms.string(), "--betting-seconds", "30", "--clock-tick-seconds", "1", "--io-threads", "2"});
        engine::Settings::set("game.host", "127.0.0.1");
        engine::Settings::set("game.port", std::to_string(game->port()));
        engine->scenes.registerScene(kMultiplayerTableScene, buildMultiplayerTableScene);
        CrapsGameVar::joinedUpperLimit = 5000;
        engine::DebugLog::open(logFile.string());
        engine::DebugLog::setEchoToStderr(false);
        engine::DebugLog::setEnabled(true);
        CrapsGameVar::IsLogActive = true;
    }

    // The socket pointer is cleared only after the base has torn down, so that sockets are still
    // there for anything closing on the way, and before beast itself is destroyed.
    void TearDown() override {
        LocalPlayer::seatedBalance = nullptr;
        engine::DebugLog::close();
        BoardsTest::TearDown();
        engine::services().sockets = nullptr;
        ServerResponseHandler::ClearResponse();
        CoreSocket::tableLoadingScreen = {};
    }

    // Frames paced by the socket, so that game time keeps step with the game server.
    bool pace(const std::function<bool()>& condition, double realSeconds = 8) {
        // The limit is real time, not game time, because the servers run on the real clock.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            // Waits at most one frame's length for socket work, and only when none is queued; the
            // frame then runs whether or not anything came.
            if (engine->mainThread.pending() == 0) engine->mainThread.waitForWork(1, runner->frameSeconds());
            runner->step(1);
        }
        return true;
    }

    // This device's player at the game server's table.
    void sitDown() {
        // The order matters: the socket must be open before anything is sent, and the player's
        // data goes ahead of the request to join. The wait ends when the table is known and seat 0
        // carries this player's token.
        CoreSocket::Create();
        runner->step(2);
        ASSERT_TRUE(pace([] { return CoreSocket::Open(); }));
        CoreSocket::instance->SendPlayerInfo();
        CoreSocket::Send(ZoRequest::JoinStaticRoom{"join_static_room", LocalPlayer::serverID(), "Test Table"});
        engine->scenes.loadScene(kMultiplayerTableScene);
        ASSERT_TRUE(pace([] {
            const auto* n = Craps_SceneNetworkHandler3D::instance;
            return n && n->tableinfoRecieved && n->model().seat(0)->record.token == LocalPlayer::serverID();
        }));
    }

    // Another player joins the table from a device of their own.
    std::unique_ptr<WsClient> join(const std::string& serverId, int avatar, const std::string& socialId = "") {
        auto other = std::make_unique<WsClient>(game->port());
        // The name, balance and level given here differ from the account's record, so a card
        // showing the record's values cannot have taken them from the seat.
        other->sendJson(gametest::Json{{"type", "set_player_info"}, {"server_id", serverId}, {"fb_id", socialId},
                                       {"name", "Seat name"}, {"balance", 9000}, {"level", 4}, {"avatar_id", avatar},
                                       {"timestamp", "12/24/2026 07:00:00"}});
        // The server must accept the player's data before the room is joined.
        EXPECT_TRUE(other->waitForType("valid_info"));
        EXPECT_TRUE(other->joinRoom("Test Table"));
        // The client is the other player's connection, so the tests keep it in a variable to the
        // end, even where it is not used again.
        return other;
    }

    // Waits up to eight real seconds for the token to appear at the table; -1 when it does not.
    int seatOf(const std::string& token) {
        int index = -1;
        pace([&] {
            index = Craps_SceneNetworkHandler3D::instance->model().seatOf(token);
            return index >= 0;
        });
        return index;
    }

    // The account last played in an earlier week: the backend ranks it nowhere this week.
    void lastPlayedLongAgo(const std::string& serverId) const {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((backendData / "backend.db").string().c_str(), &db), SQLITE_OK);
        // The backend has the same database open, so a short lock is waited out rather than
        // failing at once.
        sqlite3_busy_timeout(db, 5000);
        // The trip through a number makes a server id that is not numeric throw instead of ending
        // up in the SQL.
        const std::string sql = "UPDATE accounts SET period = 0 WHERE id = " + std::to_string(std::stoll(serverId));
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        // Exactly one row changed proves that the account exists.
        EXPECT_EQ(sqlite3_changes(db), 1);
        sqlite3_close(db);
    }

    std::string logged() const {
        std::ifstream in(logFile);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(PlayerCardTest, AnotherPlayersRecordFillsTheCard) {
    const std::string other =
        guest(123456789, 0,
              R"({"TRoundNo":1500,"TBetAmt":2500000,"TwinAmt":1200,"Winrate":"48","RewardNo":4,"BadgesNo":2,)"
              R"("TourPlayNo":3,"MpPlayedNo":12})");
    // Read before the next guest replaces the other player as the local one.
    const std::int64_t level = LocalPlayer::level();
    guest(5000, 0);
    sitDown();
    const auto device = join(other, 1);
    const int seat = seatOf(other);
    // Seat 0 is this player's, so another person sits at 1 or above, and -1 for not found fails
    // here too.
    ASSERT_GT(seat, 0);

    ASSERT_TRUE(runner->press("SeatPanel" + std::to_string(seat)));
    // Reset first: the record is still on its way.
    EXPECT_EQ(runner->text("OtherPlayerName"), "----");
    // No frame has run since the press, so these are the texts of the reset itself.
    EXPECT_EQ(runner->text("CardTotalBets"), ": $--");
    ASSERT_TRUE(pace([this] { return runner->text("OtherPlayerName") != "----"; }));
    EXPECT_EQ(runner->text("OtherPlayerName"), "Guest" + other);
    EXPECT_EQ(runner->text("OtherPlayerBalance"), "$" + ToBT(123456789));
    EXPECT_EQ(runner->text("OtherPlayerlevel"), "Level : " + std::to_string(level));
    EXPECT_EQ(runner->text("OtherPlayerrank"), "Rank : 1");
    // Counts are shown in full, while money is shortened: 2500000 becomes $2.5M and 1200 becomes
    // $1.2K.
    const std::pair<const char*, const char*> rows[] = {
        {"CardTournmentPlayedNo", ": 3"}, {"CardMultiplayerPlayedNo", ": 12"}, {"CardRoundsPlayedNo", ": 1500"},
        {"CardTotalBets", ": $2.5M"},     {"CardTotalWins", ": $1.2K"},        {"CardWinRate", ": 48%"},
        {"CardRewardsCompleted", ": 4"},  {"CardBadgesEarned", ": 2"},
    };
    for (const auto& [name, text] : rows) EXPECT_EQ(runner->text(name), text) << name;
    // The seat's built-in avatar, opaque; a person is never offered for removal at a public table.
    const engine::Image* picture = runner->find("OtherplayerImage")->get<engine::Image>();
    EXPECT_EQ(picture->sprite, "avatars/avatar1");
    EXPECT_EQ(picture->color.a, 1);
    EXPECT_FALSE(runner->isShown("removeplayer"));
}

TEST_F(PlayerCardTest, AnUnrankedPlayerWithoutStatisticsShowsDashes) {
    const std::string seasoned = guest(60000, 0, R"({"TRoundNo":900,"TourPlayNo":7})");
    // Registered with no statistics, and not played this week: no rank.
    LocalPlayer::serverID("");
    // With the id and the token both cleared, registerGuest starts from a device without an
    // account, not from the seasoned player's.
    CoreWebAPI::sessionToken("");
    registerGuest();
    const std::string fresh = LocalPlayer::serverID();
    // Must come before the card is opened, since the rank is worked out from the stored period.
    lastPlayedLongAgo(fresh);
    guest(5000, 0);
    sitDown();
    const auto before = join(seasoned, 1);
    const auto device = join(fresh, -1);
    const int seat = seatOf(fresh);
    ASSERT_GT(seat, 0);
    // The card of a player with statistics first: none of them may stay on the next card.
    Card::instance->PlayerBoxClick(seatOf(seasoned) + 1);
    ASSERT_TRUE(pace([this] { return runner->text("CardRoundsPlayedNo") == ": 900"; }));
    // PlayerBoxClick counts seats from one, so seat 1 is passed as 2, while the SeatPanel names
    // use the seat number itself.
    Card::instance->PlayerBoxClick(seat + 1);
    // The click has put the dashes back, so a name appearing means that the second record has
    // arrived.
    ASSERT_TRUE(pace([this] { return runner->text("OtherPlayerName") != "----"; }));
    EXPECT_EQ(runner->text("OtherPlayerrank"), "Rank : --");
    EXPECT_NE(logged().find(Card::kNoStats), std::string::npos);
    // Zero and not 900, the figure the card before it showed.
    EXPECT_EQ(runner->text("CardRoundsPlayedNo"), ": 0");
    EXPECT_EQ(runner->text("CardTournmentPlayedNo"), ": 0");
    // No picture chosen: none shown.
    EXPECT_EQ(runner->find("OtherplayerImage")->get<engine::Image>()->color.a, 0);
}

TEST_F(PlayerCardTest, ASocialPictureComesFromTheRecordsSocialId) {
    linkedPlayer("1002", 777);
    const std::string friendId = LocalPlayer::serverID();
    use("1001");
    guest(5000, 0);
    sitDown();
    // The seat announces avatar -2 together with the social id, where the players above used a
    // built-in picture or none.
    const auto device = join(friendId, -2, "1002");
    const int seat = seatOf(friendId);
    ASSERT_GT(seat, 0);
    Card::instance->PlayerBoxClick(seat + 1);
    const engine::Image* picture = runner->find("OtherplayerImage")->get<engine::Image>();
    // The picture is loaded separately from the record, so its bytes are what is waited for.
    ASSERT_TRUE(pace([&] { return picture->pictureBytes != nullptr; }));
    EXPECT_EQ(picture->sprite, "social_picture_1002");
    EXPECT_FALSE(picture->pictureBytes->empty());
    EXPECT_EQ(picture->color.a, 1);
    // The balance of the backend's record, not the 9000 announced at the seat.
    EXPECT_EQ(runner->text("OtherPlayerBalance"), "$777");
}

TEST_F(PlayerCardTest, AnUnreachableBackendLeavesTheResetCard) {
    const std::string other = guest(42000, 0);
    guest(5000, 0);
    sitDown();
    const auto device = join(other, 1);
    const int seat = seatOf(other);
    ASSERT_GT(seat, 0);
    // Stopped only once both players sit; the game server is a process of its own, so the table
    // stays up.
    backend.reset();
    Card::instance->PlayerBoxClick(seat + 1);
    // The request fails; a few seconds later the card still shows its reset texts.
    pace([] { return false; }, 1.5);
    EXPECT_TRUE(runner->isShown("OtherPlayerBox"));
    EXPECT_EQ(runner->text("OtherPlayerName"), "----");
    EXPECT_EQ(runner->text("OtherPlayerBalance"), "$---");
    EXPECT_EQ(runner->text("OtherPlayerrank"), "Rank : --");
    EXPECT_EQ(runner->text("CardWinRate"), ": --%");
    // Shows that the request was made and failed, since a card still waiting for its answer would
    // show the same texts.
    EXPECT_NE(logged().find("player record failed"), std::string::npos);
}

}  // namespace
}  // namespace bs::boardstest
