// The home screen's roads to the online tables against the real game server: the introduction
// that closes the splash, the lobby's rooms with their live seats, a room refused for its limit
// or by the server, quick play into a public room, and private rooms made and joined by code.
#include <gtest/gtest.h>

#include "net_fixture.h"
#include "presentation/splash_screens.h"

using namespace bs;
using namespace bs::nettest;

namespace {

struct HomeRoadsTest : NetTest {
    HomeSceneMultiplayerLobby& lobby() { return *home().MultiplayerPanel; }
    PrivateRoomLogic& rooms() { return *home().PrivateRoomPanel; }

    MultiplayerLobbyBar& row(int i) {
        return *lobby().RoomContainer->child(i)->get<MultiplayerLobbyBar>();
    }
    int rows() { return lobby().RoomContainer->childCount(); }
    bool loading() { return lobby().LoadingScreen->activeInHierarchy(); }

    // A raw client seated at a room, to make the seats live.
    std::unique_ptr<WsClient> seatedGuest(const std::string& id, const std::string& room) {
        auto guest = std::make_unique<WsClient>(server->port());
        EXPECT_TRUE(guest->identify(id));
        const auto answer = guest->joinRoom(room);
        EXPECT_TRUE(answer && answer->value("success", false));
        return guest;
    }
};

TEST_F(HomeRoadsTest, TheServersValidInfoClosesTheSplashBeforeItsGracePeriod) {
    LocalPlayer::serverID("p-home");
    startOnlineHome();
    auto* splash = home().SplashLoadingscreen->get<SplashLoadingHome>();
    ASSERT_TRUE(pumpUntil([&] { return splash->closing() || !home().SplashLoadingscreen->activeInHierarchy(); }));
    EXPECT_LT(engine->clock.time(), HomeSceneController::kSplashGraceSeconds);
    // The server knows the player: the id is taken while this connection holds it.
    WsClient thief(server->port());
    EXPECT_FALSE(thief.identify("p-home"));
}

TEST_F(HomeRoadsTest, TheLobbyListsTheRoomsWithTheirLiveSeatsAndLocksTheOnesAboveTheBalance) {
    LocalPlayer::serverID("p-lobby");
    LocalPlayer::balance(9000);
    startOnlineHome();
    auto guest = seatedGuest("p-guest", "Second Table");
    runner->press("multiplayermode");
    ASSERT_TRUE(lobby().isActive);
    // Until the first list: one placeholder row.
    ASSERT_EQ(rows(), 1);
    EXPECT_EQ(row(0).TableName->text, "Waiting for Connection...");
    EXPECT_EQ(row(0).TablePlayers->text, "-/-");
    ASSERT_TRUE(pumpUntil([&] { return lobby().staticLobbyRooms.has_value(); }));
    ASSERT_EQ(rows(), 3);
    EXPECT_EQ(row(0).tableNo->text, "1");
    EXPECT_EQ(row(0).TableName->text, "Test Table");
    EXPECT_EQ(row(0).TablePlayers->text, "0/4");
    EXPECT_EQ(row(1).TableName->text, "Second Table");
    EXPECT_EQ(row(1).TablePlayers->text, "1/4");
    EXPECT_EQ(row(1).tablelimit->text, "8K");
    EXPECT_EQ(row(2).tableNo->text, "3");
    EXPECT_EQ(row(0).roombar->sprite, "lobby_bar_open");
    EXPECT_EQ(row(2).roombar->sprite, "lobby_bar_locked");

    // A second player sits down: the next cycle shows it.
    auto third = seatedGuest("p-third", "Second Table");
    ASSERT_TRUE(pumpUntil([&] { return rows() == 3 && row(1).TablePlayers->text == "2/4"; }, 10));

    // Below the limit: the pop-up, and no request (the room's seats do not change).
    ASSERT_TRUE(runner->press("join3"));
    EXPECT_TRUE(lobby().NotEnoughbalancePop->activeInHierarchy());
    EXPECT_FALSE(loading());
    EXPECT_FALSE(lobby().joining());
    EXPECT_EQ(tableStarts, 0);

    // Back closes the lobby and its cycle.
    runner->press("notenoughok");
    runner->press("lobbyclose");
    EXPECT_FALSE(lobby().isActive);
}

TEST_F(HomeRoadsTest, QuickPlayOpensTheLobbyAndSeatsThePlayerAtTheFirstRoom) {
    LocalPlayer::serverID("p-quick");
    LocalPlayer::name("Quick");
    const int roomsBefore = LocalPlayer::DailyRoomCount();
    startOnlineHome();
    auto guest = seatedGuest("p-watch", "Test Table");
    ASSERT_TRUE(runner->press("quickplay"));
    EXPECT_TRUE(lobby().isActive);
    EXPECT_TRUE(loading());
    ASSERT_TRUE(pumpUntil([&] { return tableStarts == 1; }, 10));
    EXPECT_EQ(tableLimit, 5000);
    EXPECT_EQ(CrapsGameVar::joinedRoomIndex, 0);
    EXPECT_TRUE(CrapsGameVar::isBackFromMultiplayer);
    EXPECT_EQ(CrapsGameVar::PlayerBalance, LocalPlayer::balance());
    EXPECT_EQ(LocalPlayer::DailyRoomCount(), roomsBefore + 1);
    EXPECT_TRUE(stopped("bgmusic"));
    // The other player at the table sees this one sit down.
    const auto joined = guest->waitFor([](const Json& j) {
        return j.value("type", "") == "PLAYER_JOINED" && j["player"].value("server_id", "") == "p-quick";
    });
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->at("player").value("name", ""), "Quick");
}

TEST_F(HomeRoadsTest, QuickPlayWithoutAConnectionSaysSoAndARefusedJoinLeavesNothingBehind) {
    LocalPlayer::serverID("p-refused");
    startOnlineHome();
    // A list naming a room the server no longer has: the server refuses, the player is told.
    runner->press("multiplayermode");
    ServerResponseHandler::Dispatch(
        R"({"type":"static_lobby_info","rooms":[{"name":"Gone Table","min_bet":10,"max_bet":100,"max_players":4,"active_players":0}]})");
    ASSERT_TRUE(runner->press("join1"));
    EXPECT_TRUE(loading());
    EXPECT_GT(CrapsGameVar::PlayerBalance, 0);
    ASSERT_TRUE(pumpUntil([&] { return !dialogs().empty(); }));
    EXPECT_EQ(dialogs(), std::vector<std::string>{"This room does not exist any more."});
    EXPECT_FALSE(loading());
    EXPECT_EQ(CrapsGameVar::PlayerBalance, 0);
    EXPECT_EQ(tableStarts, 0);

    // A balance kept from an earlier visit is not written back by a pause while loading.
    CrapsGameVar::PlayerBalance = LocalPlayer::balance() + 5000;
    const std::int64_t balance = LocalPlayer::balance();
    lobby().LoadingScreen->setActive(true);
    engine->pause(true);
    engine->pause(false);
    EXPECT_EQ(LocalPlayer::balance(), balance);
    lobby().LoadingScreen->setActive(false);
    CrapsGameVar::PlayerBalance = 0;

    // The server goes away: quick play answers with its dialog and asks for nothing.
    server.reset();
    ASSERT_TRUE(pumpUntil([] { return !CoreSocket::Open(); }));
    runner->press("lobbyclose");
    runner->advance(8);  // the dialog closes by itself
    ASSERT_TRUE(runner->press("quickplay"));
    EXPECT_EQ(dialogs().back(), HomeSceneQuickPlay::kGameServerAway);
    EXPECT_FALSE(lobby().isActive);
}

TEST_F(HomeRoadsTest, APrivateRoomMadeHereIsJoinedByCodeAndOnlyItsCreatorMayKick) {
    LocalPlayer::serverID("p-owner");
    startOnlineHome();
    ASSERT_TRUE(runner->press("privateroom"));
    ASSERT_TRUE(runner->isShown("SelectionPanel"));
    EXPECT_FALSE(runner->isShown("RoomCodeSharepanel"));
    // Sharing before a room exists opens nothing.
    rooms().OnCodeShareClick();
    EXPECT_TRUE(platform->device.shared.empty());

    ASSERT_TRUE(runner->press("createroom"));
    ASSERT_TRUE(pumpUntil([&] { return !rooms().CodeSharetext->text.empty(); }));
    EXPECT_TRUE(runner->isShown("RoomCodeSharepanel"));
    const std::string code = rooms().CodeSharetext->text;
    ASSERT_TRUE(runner->press("sharecode"));
    ASSERT_EQ(platform->device.shared.size(), 1u);
    EXPECT_NE(platform->device.shared[0].find("Join my Private room using code -:" + code), std::string::npos);

    // A friend types the code.
    WsClient guest(server->port());
    ASSERT_TRUE(guest.identify("p-friend"));
    guest.sendJson(Json{{"type", "join_private_room"}, {"player_id", ""}, {"room_name", "room" + code}, {"room_pass", ""}});
    const auto joined = guest.waitForType("join_private_room");
    ASSERT_TRUE(joined && joined->value("success", false)) << (joined ? joined->dump() : "no answer");
    // Not the creator: refused, and the creator keeps the seat.
    guest.sendJson(Json{{"type", "kick_private_room"}, {"friend_token", "p-owner"}});
    const auto refused = guest.waitForType("refused");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->value("msg", ""), "Only Admin can remove players from the room!");

    ASSERT_TRUE(runner->press("playroom"));
    ASSERT_TRUE(pumpUntil([&] { return tableStarts == 1; }));
    EXPECT_EQ(tableLimit, PrivateRoomLogic::kPrivateRoomLimit);
    EXPECT_TRUE(CrapsGameVar::isBackefromPrivateRoom);
    // The creator's kick is obeyed.
    CoreSocket::Send(ZoRequest::KickFriend{"kick_private_room", "p-friend"});
    EXPECT_TRUE(guest.waitFor([](const Json& j) {
        return j.value("type", "") == "PLAYER_LEFT" && j.value("TOKEN", "") == "p-friend";
    }));
}

TEST_F(HomeRoadsTest, AFriendsRoomIsJoinedByTypingItsCodeAndAWrongCodeIsRefused) {
    LocalPlayer::serverID("p-joiner");
    startOnlineHome();
    WsClient owner(server->port());
    ASSERT_TRUE(owner.identify("p-host"));
    owner.sendJson(Json{{"type", "create_private_room"}, {"fb_id", ""}, {"room_pass", ""},
                        {"chips", {1000, 2000, 5000, 10000}}, {"room_index", 0}});
    const auto made = owner.waitForType("create_private_room");
    ASSERT_TRUE(made && made->value("success", false));
    const std::string code = made->value("room_name", "");

    ASSERT_TRUE(runner->press("privateroom"));
    ASSERT_TRUE(runner->press("joinroom"));
    ASSERT_TRUE(runner->type("RoomIdInput", "no-such-room"));
    ASSERT_TRUE(runner->press("joincode"));
    ASSERT_TRUE(pumpUntil([&] { return !dialogs().empty(); }));
    EXPECT_EQ(dialogs().back(), "No room with this code. Please check the code and try again.");
    EXPECT_FALSE(rooms().LoadingScreen->activeInHierarchy());

    ASSERT_TRUE(runner->type("RoomIdInput", code));
    ASSERT_TRUE(runner->press("joincode"));
    ASSERT_TRUE(pumpUntil([&] { return tableStarts == 1; }));
    EXPECT_EQ(tableLimit, PrivateRoomLogic::kPrivateRoomLimit);
    EXPECT_TRUE(owner.waitFor([](const Json& j) {
        return j.value("type", "") == "PLAYER_JOINED" && j["player"].value("server_id", "") == "p-joiner";
    }));
}

TEST_F(HomeRoadsTest, LeavingTheCodePanelGivesTheRoomUpAndALateAnswerIsNotEntered) {
    LocalPlayer::serverID("p-back");
    startOnlineHome();
    ASSERT_TRUE(runner->press("privateroom"));
    ASSERT_TRUE(runner->press("createroom"));
    ASSERT_TRUE(pumpUntil([&] { return !rooms().CodeSharetext->text.empty(); }));
    const std::string code = rooms().CodeSharetext->text;
    ASSERT_TRUE(runner->press("privateback"));
    EXPECT_FALSE(CrapsGameVar::isBackefromPrivateRoom);
    // The creator left, so the room is gone for a friend who types its code.
    WsClient guest(server->port());
    ASSERT_TRUE(guest.identify("p-late"));
    bool closed = false;
    for (int i = 0; i < 50 && !closed; ++i) {
        guest.sendJson(Json{{"type", "join_private_room"}, {"player_id", ""}, {"room_name", "room" + code}, {"room_pass", ""}});
        const auto answer = guest.waitForType("join_private_room");
        closed = answer && !answer->value("success", true);
        if (!closed) guest.pump(0.02);
    }
    EXPECT_TRUE(closed);

    // An answer this panel no longer waits for does not take the player to a table.
    ServerResponseHandler::Dispatch(R"({"type":"join_private_room","success":true,"msg":"","room_name":"x","room_index":3})");
    runner->step(3);
    EXPECT_EQ(tableStarts, 0);
}

}  // namespace

namespace {

TEST_F(HomeRoadsTest, WithoutNetworkOrServerTheOnlineButtonsSaySoAndOpenNothing) {
    registerTable();
    HomeSceneController::UseCoreSocket();
    CoreSocket::Create();
    // A network but no game server at the configured port.
    engine::Settings::set("game.port", "1");
    startHome();
    EXPECT_FALSE(CoreSocket::Open());
    ASSERT_TRUE(runner->press("privateroom"));
    EXPECT_FALSE(runner->isShown("PrivateRoomPanel"));
    EXPECT_EQ(dialogs().back(), "You're disconnected from game server, Reconnect?");
    ASSERT_TRUE(runner->press("quickplay"));
    EXPECT_EQ(dialogs().back(), HomeSceneQuickPlay::kGameServerAway);
    // The lobby opens and keeps trying; a room cannot be chosen while disconnected.
    ASSERT_TRUE(runner->press("multiplayermode"));
    EXPECT_TRUE(lobby().isActive);
    // Its one row waits for the server, and its JOIN rests until then.
    EXPECT_FALSE(runner->press("join1"));
    lobby().RoomjoinClick(0);
    EXPECT_EQ(dialogs().back(), "You're disconnected from server, Reconnect?");
    runner->press("lobbyclose");

    // No network at all.
    setOnline(false);
    runner->advance(8);  // the dialogs close by themselves
    ASSERT_TRUE(runner->press("privateroom"));
    EXPECT_EQ(toasts().back(), "You are Not connected to Internet");
    ASSERT_TRUE(runner->press("multiplayermode"));
    EXPECT_FALSE(lobby().isActive);
    // Quick play keeps its own words for a network that is down.
    while (runner->press("OK")) runner->step(1);
    ASSERT_TRUE(runner->press("quickplay"));
    EXPECT_EQ(dialogs().back(), "No internet! Please try again in sometime");
    EXPECT_EQ(tableStarts, 0);
}

}  // namespace
