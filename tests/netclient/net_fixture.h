// The client on the headless runner with real sockets, against the real brightstake-game started
// as a child process on a free loopback port with short rounds and two quiet test rooms.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/settings.h"
#include "gameserver/game_process.h"
#include "home/home_fixture.h"
#include "home/home_controller.h"
#include "multiplayer/lobby/multiplayer_lobby.h"
#include "multiplayer/lobby/private_rooms.h"
#include "multiplayer/net/core_socket.h"
#include "multiplayer/net/server_response_handler.h"
#include "platform/beast/beast_websocket.h"

namespace bs::nettest {

using gametest::GameProcess;
using gametest::Json;
using gametest::WsClient;

// Where the game server starts: its rooms and how fast its rounds go.
inline std::vector<std::string> serverArgs(const std::filesystem::path& dir, std::vector<std::string> extra = {}) {
    const auto config = dir / "rooms.json";
    std::ofstream(config) << R"({
      "rooms": [
        {"name": "Test Table", "min_bet": 10, "max_bet": 5000, "chips": [10, 50, 100, 500], "bots": 0},
        {"name": "Second Table", "min_bet": 10, "max_bet": 8000, "chips": [10, 50, 100, 500], "bots": 0},
        {"name": "Rich Table", "min_bet": 50000, "max_bet": 500000, "chips": [1000, 5000, 10000, 50000], "bots": 0}
      ]
    })";
    std::vector<std::string> args = gametest::quickRounds();
    args.insert(args.end(), {"--config", config.string(), "--grace-seconds", "1"});
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

struct NetTest : uitest::HomeTest {
    std::unique_ptr<GameProcess> server;
    platform::BeastWebSockets beast;

    void SetUp() override {
        HomeTest::SetUp();
        ServerResponseHandler::ClearResponse();
        CoreSocket::ForgetGuestToken();
        engine::services().sockets = &beast;
        setOnline(true);
    }

    void TearDown() override {
        HomeTest::TearDown();
        engine::services().sockets = nullptr;
        ServerResponseHandler::ClearResponse();
        CoreSocket::tableLoadingScreen = {};
    }

    void startServer(std::vector<std::string> extra = {}) {
        server = std::make_unique<GameProcess>(serverArgs(dir.path, std::move(extra)));
        engine::Settings::set("game.host", "127.0.0.1");
        engine::Settings::set("game.port", std::to_string(server->port()));
    }

    // The run's connection, made as the app makes it: one frame starts it, the next waits for
    // the connect's outcome (the simulated clock waits for a connect under way).
    CoreSocket& connect() {
        CoreSocket* socket = CoreSocket::Create();
        runner->step(2);
        return *socket;
    }

    // The table scene the roads end in: counted, with the game-wide values it was entered with.
    int tableStarts = 0;
    std::int64_t tableLimit = 0;
    void registerTable() {
        engine->scenes.registerScene(kMultiplayerTableScene, [this](engine::Scene&) {
            ++tableStarts;
            tableLimit = CrapsGameVar::joinedUpperLimit;
        });
    }

    // The home screen on a live connection, as the client starts it.
    void startOnlineHome() {
        if (!server) startServer();
        registerTable();
        HomeSceneController::UseCoreSocket();
        CoreSocket::Create();
        startHome();
        ASSERT_TRUE(pumpUntil([] { return CoreSocket::Open(); }));
    }

    // Steps frames until `condition` holds, giving the socket's threads a moment to answer
    // before each frame (loopback answers within it); false after `realSeconds` of waiting
    // (generous: a sanitizer build on a loaded machine is slow, and a wait that succeeds ends at once).
    bool pumpUntil(const std::function<bool()>& condition, double realSeconds = 10) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            if (engine->mainThread.pending() == 0) engine->mainThread.waitForWork(1, 0.003);
            runner->step(1);
        }
        return true;
    }
};

// Records what the server sends of the given types, as raw texts, on a component of its own.
struct Listener : engine::Behaviour<Listener> {
    std::vector<std::string> heard;

    void listen(const std::string& type) {
        ServerResponseHandler::SubscribeResponse(type, this, "test:" + type,
                                                 [this, type](const std::string& raw) { heard.push_back(raw); });
    }
    int count(const std::string& type) const {
        int n = 0;
        for (const auto& raw : heard)
            if (Json::parse(raw, nullptr, false).value("type", "") == type) ++n;
        return n;
    }
    Json last(const std::string& type) const {
        for (auto it = heard.rbegin(); it != heard.rend(); ++it) {
            Json j = Json::parse(*it, nullptr, false);
            if (j.value("type", "") == type) return j;
        }
        return Json::object();
    }
};

inline Listener* makeListener(const std::string& name = "listener") {
    return engine::GameObject::create(name)->add<Listener>();
}

}  // namespace bs::nettest
