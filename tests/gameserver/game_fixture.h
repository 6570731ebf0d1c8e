// A game server with two quiet test rooms (no bots) and one with bots, on fast rounds.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "game_process.h"
#include "support/test_files.h"

namespace bs::gametest {

class GameServerTest : public ::testing::Test {
protected:
    void startServer(std::vector<std::string> extra = {}, std::vector<std::string> env = {}, const std::string& logFile = {}) {
        const auto config = dir.path / "rooms.json";
        std::ofstream(config) << R"({
          "rooms": [
            {"name": "Test Table", "min_bet": 10, "max_bet": 5000, "chips": [10, 50, 100, 500], "bots": 0},
            {"name": "Bot Table", "min_bet": 10, "max_bet": 5000, "chips": [10, 50, 100, 500], "bots": 2},
            {"name": "Rich Table", "min_bet": 50000, "max_bet": 500000, "chips": [1000, 5000, 10000, 50000]}
          ]
        })";
        std::vector<std::string> args = quickRounds();
        args.insert(args.end(), {"--config", config.string(), "--data-dir", (dir.path / "data").string()});
        args.insert(args.end(), extra.begin(), extra.end());
        server = std::make_unique<GameProcess>(args, env, logFile);
    }

    std::unique_ptr<WsClient> connect() { return std::make_unique<WsClient>(server->port()); }

    // A client identified as `id` and seated at `room`.
    std::unique_ptr<WsClient> seated(const std::string& id, const std::string& room = "Test Table",
                                     std::int64_t balance = 10000) {
        auto client = connect();
        // A failed check is recorded but does not stop the helper, so the caller still gets a
        // client.
        EXPECT_TRUE(client->identify(id, balance));
        const auto answer = client->joinRoom(room);
        EXPECT_TRUE(answer && answer->value("success", false)) << (answer ? answer->dump() : "no answer");
        return client;
    }

    static auto ofType(const std::string& type) {
        // Captured by value, because the returned matcher outlives the argument.
        return [type](const Json& j) { return j.value("type", "") == type; };
    }
    static auto event(const std::string& type, const std::string& token) {
        return [type, token](const Json& j) { return j.value("type", "") == type && j.value("TOKEN", "") == token; };
    }

    // Declared before the server, so it is destroyed after the process has been killed.
    testfiles::TempDir dir{"bs-game"};
    std::unique_ptr<GameProcess> server;
};

}  // namespace bs::gametest
