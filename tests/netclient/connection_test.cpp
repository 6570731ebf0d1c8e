// The connection against the real game server: the introduction answered by "valid_info", the
// "<EOF>" marker, sends before the connection is open, the tracker's reconnect after the server
// drops the connection, and the table-state requests while the table scene is loading.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <ctime>

#include "net_fixture.h"
#include "profile/session_token.h"
#include "session_token.h"

using namespace bs;
using namespace bs::nettest;

namespace {

struct ConnectionTest : NetTest {};

TEST_F(ConnectionTest, TheIntroductionIsAnsweredWithValidInfo) {
    startServer();
    LocalPlayer::serverID("p-intro");
    LocalPlayer::name("Intro");
    LocalPlayer::balance(12345);
    Listener* l = makeListener();
    engine->dontDestroyOnLoad(l->gameObject());
    l->listen("valid_info");
    CoreSocket& socket = connect();
    ASSERT_TRUE(socket.IsConnectionOpen());
    EXPECT_EQ(socket.server, "ws://127.0.0.1:" + std::to_string(server->port()));
    socket.SendPlayerInfo();
    ASSERT_TRUE(pumpUntil([&] { return l->count("valid_info") == 1; }));
    // The server knows the player by the id and money it was told.
    WsClient other(server->port());
    ASSERT_TRUE(other.identify("p-other"));
    const auto joined = other.joinRoom("Test Table");
    ASSERT_TRUE(joined && joined->value("success", false));
}

TEST_F(ConnectionTest, NothingIsSentWhileClosedAndASendBeforeTheOpenCostsOneReconnect) {
    startServer();
    CoreSocket* socket = CoreSocket::Create();
    // Before the first frame there is no client at all: logged and lost.
    CoreSocket::Send(ZoRequest::DynamicRequest{"static_lobby_info"});
    EXPECT_NE(logText().find("Core Socket RunSend error: no connection"), std::string::npos);
    socket->SendPlayerInfo();  // not open: nothing happens
    runner->step(2);           // starts, and the connect's outcome is in
    ASSERT_TRUE(socket->IsConnectionOpen());
    EXPECT_EQ(socket->connectAttempts(), 1);

    // A message sent while a new client is still connecting is lost, and that client dropped.
    socket->CreateAndConnectSocket();
    CoreSocket::Send(ZoRequest::DynamicRequest{"static_lobby_info"});
    ASSERT_TRUE(pumpUntil([&] { return !socket->IsConnectionOpen() && !socket->IsConnecting(); }));
    EXPECT_NE(logText().find("Core Socket RunSend error: "), std::string::npos);
    // The tracker opens a new one within its next turns.
    ASSERT_TRUE(pumpUntil([&] { return socket->IsConnectionOpen(); }, 10));
    EXPECT_EQ(socket->connectAttempts(), 3);
}

TEST(GameHostsTest, TheListNamesEachServerOnce) {
    using Hosts = std::vector<std::string>;
    const std::vector<std::pair<std::string, Hosts>> cases = {
        {"", {}},
        {"a.example", {"ws://a.example:5566"}},
        {"a.example:7000, b.example", {"ws://a.example:7000", "ws://b.example:5566"}},
        {" a:1  b:2,,c:3 ", {"ws://a:1", "ws://b:2", "ws://c:3"}},
        {"a:0,b:70000,:80,c:x,d/e:1,f", {"ws://f:5566"}},
    };
    for (const auto& [text, servers] : cases) EXPECT_EQ(CoreSocket::GameServers(text, 5566), servers) << text;
}

TEST_F(ConnectionTest, TheHostsAreTriedInTurnUntilOneAnswers) {
    startServer();
    // A port nobody listens on: the system handed it out and it was let go at once.
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor closed(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    const auto nobody = closed.local_endpoint().port();
    closed.close();
    engine::Settings::set("game.hosts", "127.0.0.1:" + std::to_string(nobody) + ",127.0.0.1:" + std::to_string(server->port()));
    CoreSocket& socket = connect();
    ASSERT_TRUE(pumpUntil([&] { return socket.IsConnectionOpen(); }, 10)) << logText();
    EXPECT_EQ(socket.connectAttempts(), 2);
    engine::Settings::set("game.hosts", "");
}

TEST_F(ConnectionTest, TheTrackerReconnectsAndIntroducesThePlayerAfterTheServerDropsTheConnection) {
    startServer({"--max-message-bytes", "1024"});
    LocalPlayer::serverID("p-drop");
    Listener* l = makeListener();
    engine->dontDestroyOnLoad(l->gameObject());
    l->listen("valid_info");
    CoreSocket& socket = connect();
    ASSERT_TRUE(socket.IsConnectionOpen());
    socket.SendPlayerInfo();
    ASSERT_TRUE(pumpUntil([&] { return l->count("valid_info") == 1; }));

    // Too large for this server: it closes the connection.
    CoreSocket::SendText(R"({"type":"static_lobby_info","pad":")" + std::string(4000, 'x') + "\"}");
    ASSERT_TRUE(pumpUntil([&] { return !socket.IsConnectionOpen(); }));
    // The tracker was still giving its first connection its time (3 + 2 seconds); then it
    // reconnects and, 3 seconds on, introduces the player again.
    const double before = engine->clock.realTime();
    ASSERT_TRUE(pumpUntil([&] { return l->count("valid_info") == 2; }, 10));
    EXPECT_LE(engine->clock.realTime() - before, 8.5);
    EXPECT_TRUE(socket.IsConnectionOpen());
    EXPECT_EQ(socket.connectAttempts(), 2) << logText();
}

TEST_F(ConnectionTest, WhileTheTableSceneLoadsTheTableStateIsAskedForEverySecond) {
    startServer();
    LocalPlayer::serverID("p-load");
    engine->scenes.registerScene(kMultiplayerTableScene, [](engine::Scene&) {
        CoreSocket::tableLoadingScreen = engine::GameObject::create("LoadingScreen");
    });
    CoreSocket& socket = connect();
    Listener* l = makeListener();
    engine->dontDestroyOnLoad(l->gameObject());
    socket.SendPlayerInfo();
    CoreSocket::Send(ZoRequest::JoinStaticRoom{"join_static_room", "p-load", "Test Table"});
    engine->scenes.loadScene(kMultiplayerTableScene);
    runner->step(1);
    l->listen("table_info");  // after the scene change, as the table scene would
    // About one request a second: three answers in a little over two seconds of the tracker.
    ASSERT_TRUE(pumpUntil([&] { return l->count("table_info") >= 3; }, 10));
    EXPECT_EQ(l->last("table_info").value("name", ""), "Test Table");
    // The loading screen closes: no more requests.
    engine::destroyImmediate(CoreSocket::tableLoadingScreen.get());
    runner->advance(0.1);
    const int settled = l->count("table_info");
    runner->advance(3);
    pumpUntil([] { return false; }, 0.3);
    EXPECT_EQ(l->count("table_info"), settled);
}

}  // namespace

namespace {

TEST_F(ConnectionTest, AClosedConnectionIsReopenedByTheTrackerAndTheQuitClosesIt) {
    startServer();
    LocalPlayer::serverID("p-close");
    Listener* l = makeListener();
    engine->dontDestroyOnLoad(l->gameObject());
    l->listen("valid_info");
    CoreSocket& socket = connect();
    ASSERT_TRUE(socket.IsConnectionOpen());
    // Closed with the handshake (as a table's forced exit does): the id is free at once for the
    // next connection, which the tracker opens by itself.
    socket.DestroyCoreSocket();
    EXPECT_FALSE(socket.IsConnectionOpen());
    ASSERT_TRUE(pumpUntil([&] { return l->count("valid_info") == 1; }, 10));
    EXPECT_EQ(socket.connectAttempts(), 2);

    engine->quit();
    EXPECT_EQ(socket.ws, nullptr);
    // The game is done with the close once the server has answered it; the server lets go of
    // the connection (and the id) a moment later, which a loaded machine can stretch: awaited.
    bool gone = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!gone && std::chrono::steady_clock::now() < deadline) {
        gone = Json::parse(gametest::httpGet(server->port(), "/health").second).value("connections", -1) == 0;
    }
    ASSERT_TRUE(gone) << "the server still holds the closed connection";
    WsClient next(server->port());
    EXPECT_TRUE(next.identify("p-close"));
}

}  // namespace

// A server that checks identities takes the introduction only with the backend's token for the
// player's id, which the client sends from the profile as an extra member.
TEST_F(ConnectionTest, AServerThatChecksTokensTakesTheIntroductionWithTheProfilesToken) {
    const std::string secret = "a-shared-secret-of-some-length";
    const std::string secretFile = (dir.path / "secret").string();
    std::FILE* f = std::fopen(secretFile.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(secret.c_str(), f);
    std::fclose(f);
    startServer({"--session-secret-file", secretFile});
    LocalPlayer::serverID("4242");
    Listener* l = makeListener();
    engine->dontDestroyOnLoad(l->gameObject());
    l->listen("valid_info");
    l->listen("refused");
    CoreSocket& socket = connect();
    ASSERT_TRUE(socket.IsConnectionOpen());

    // Without a token the introduction is refused.
    socket.SendPlayerInfo();
    ASSERT_TRUE(pumpUntil([&] { return l->count("refused") == 1; }));
    EXPECT_EQ(l->count("valid_info"), 0);

    SessionToken::set(game::issueSessionToken(secret, 4242, std::time(nullptr)));
    socket.SendPlayerInfo();
    EXPECT_TRUE(pumpUntil([&] { return l->count("valid_info") == 1; }));
}
