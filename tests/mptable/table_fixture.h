// A client seated at a table of the real game server: the multiplayer table scene built by its
// own builder on the headless runner, with frames paced so that game time keeps step with the
// server's clock, and readers of the table's model and seats.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "multiplayer/table/multiplayer_manager.h"
#include "multiplayer/table/multiplayer_scene.h"
#include "multiplayer/table/scene_background_handler.h"
#include "multiplayer/table/scene_network_handler.h"
#include "netclient/net_fixture.h"
#include "profile/craps_game_var.h"
#include "table/craps_table.h"
#include "table/seat_block.h"
#include "table/seat_table.h"
#include "table/table_gui.h"

namespace bs::mptest {

using nettest::Listener;
using nettest::makeListener;
using gametest::Json;
using gametest::WsClient;

// Rounds slow enough for a settlement to be seen, quick enough for a test.
inline std::vector<std::string> tableRounds(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--betting-seconds", "1.2", "--clock-tick-seconds", "0.3", "--roll-seconds", "0.1",
                                     "--result-seconds", "0.3"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

struct TableTest : nettest::NetTest {
    Listener* lobby = nullptr;

    void SetUp() override {
        NetTest::SetUp();
        engine->scenes.registerScene(kMultiplayerTableScene, buildMultiplayerTableScene);
        CrapsGameVar::joinedUpperLimit = 5000;
        Craps_MultiplayerScene3DManager::creditedBack_ = 0;
    }

    void TearDown() override {
        LocalPlayer::seatedBalance = nullptr;
        // The run's task handles name this test's engine, which goes with it.
        Craps_SceneNetworkHandler3D::ResultRoutine = {};
        Craps_SceneNetworkHandler3D::DiceRollRoutine = {};
        NetTest::TearDown();
    }

    // Steps frames until the condition holds, each frame waiting up to its own length for the
    // socket, so that game time runs no faster than the server's.
    bool pace(const std::function<bool()>& condition, double realSeconds = 8) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            if (engine->mainThread.pending() == 0) engine->mainThread.waitForWork(1, runner->frameSeconds());
            runner->step(1);
        }
        return true;
    }
    void idle(double realSeconds) { pace([] { return false; }, realSeconds); }

    static Craps_SceneNetworkHandler3D* session() { return Craps_SceneNetworkHandler3D::instance; }
    static Craps_SceneTable3D* table() { return Craps_SceneTable3D::instance; }
    static const table::SeatState& seat(int i) { return *session()->model().seat(i); }

    // Introduces the player with `balance` chips and connects.
    CoreSocket& introduce(const std::string& id, std::int64_t balance = 10000) {
        LocalPlayer::serverID(id);
        LocalPlayer::name("Player " + id);
        LocalPlayer::balance(balance);
        CoreSocket& socket = connect();
        lobby = makeListener("lobby");
        engine->dontDestroyOnLoad(lobby->gameObject());
        lobby->listen("valid_info");
        lobby->listen("join_static_room");
        lobby->listen("join_private_room");
        socket.SendPlayerInfo();
        EXPECT_TRUE(pace([&] { return lobby->count("valid_info") == 1; }));
        return socket;
    }

    // The table scene opened after a successful join, up to its first table state.
    void openTable() {
        engine->scenes.loadScene(kMultiplayerTableScene);
        ASSERT_TRUE(pace([] { return session() && session()->tableinfoRecieved && table() && table()->isTableLoaded; }));
    }

    void sitAt(const std::string& id, const std::string& room = "Test Table", std::int64_t balance = 10000) {
        introduce(id, balance);
        CoreSocket::Send(ZoRequest::JoinStaticRoom{"join_static_room", id, room});
        ASSERT_TRUE(pace([&] { return lobby->count("join_static_room") == 1; }));
        ASSERT_TRUE(lobby->last("join_static_room").value("success", false));
        openTable();
    }

    // Waits for an open betting window with a few ticks left.
    bool bettingOpen(int minClock = 2) {
        return pace([minClock] {
            const Craps_SceneBackgroundHandler3D* h = Craps_SceneBackgroundHandler3D::instance;
            return session() && table() && table()->canBet() && h && h->CLOCK >= minClock;
        });
    }

    // A tap on a line with the lowest chip, as the player makes it.
    bool tap(const std::string& line, const char* chip = "lowChip") {
        runner->press(chip);
        auto* gui = table()->tableGUI();
        return gui && gui->tapLine(line);
    }
};

}  // namespace bs::mptest
