// The online autoplay through the game's binary, against the real game server.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "gameserver/game_process.h"
#include "support/test_files.h"

namespace {

using bs::gametest::GameProcess;
using Json = nlohmann::json;

// Runs the client with `args`; its exit status and first line of output.
std::pair<int, std::string> runClient(const std::vector<std::string>& args) {
    int out[2];
    if (pipe(out) != 0) return {-1, ""};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> argv = {BRIGHTSTAKE_CLIENT};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargs;
    for (auto& a : argv) cargs.push_back(a.data());
    cargs.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, cargs[0], &actions, nullptr, cargs.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) return {-1, ""};
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.substr(0, text.find('\n'))};
}

TEST(OnlineAutoplay, PlaysRoundsAtAPublicRoomAndEveryChipAddsUp) {
    bs::testfiles::TempDir dir("bs-online");
    const auto rooms = dir.path / "rooms.json";
    std::ofstream(rooms) << R"({"rooms": [{"name": "Bot Table", "min_bet": 10, "max_bet": 5000,
                                "chips": [10, 50, 100, 500], "bots": 2}]})";
    // A short round, but a betting window a slow (sanitized, loaded) client still bets inside: a chip
    // that reaches the server after the window has closed is refused, and the client's own
    // settlement of that roll then differs from the server's until its SYNC.
    GameProcess server({"--config", rooms.string(), "--betting-seconds", "3", "--clock-tick-seconds", "0.3",
                        "--roll-seconds", "0.1", "--result-seconds", "0.3", "--io-threads", "2"});
    const auto settings = dir.path / "settings.conf";
    std::ofstream(settings) << "game.host=127.0.0.1\ngame.port=" << server.port() << "\nlog.stderr=0\n";
    const auto [code, line] = runClient({"--headless", "--online", "--autoplay", "4", "--seed", "11", "--data-dir",
                                         (dir.path / "data").string(), "--settings", settings.string()});
    ASSERT_EQ(code, 0) << line;
    const Json summary = Json::parse(line, nullptr, false);
    ASSERT_TRUE(summary.is_object()) << line;
    EXPECT_EQ(summary.value("room", ""), "Bot Table");
    EXPECT_EQ(summary.value("rounds", 0), 4);
    EXPECT_EQ(summary.value("sync_mismatches", -1), 0);
    EXPECT_TRUE(summary.value("money_adds_up", false));
    EXPECT_EQ(summary.value("saved_balance", 0), summary.value("final_balance", 1));
    for (const char* key : {"start_balance", "final_balance", "staked", "returned", "bonuses", "rounds", "rolls", "level",
                            "lost", "winnings", "credited_back", "saved_balance", "money_adds_up", "room",
                            "sync_mismatches"})
        EXPECT_TRUE(summary.contains(key)) << key;
}

TEST(OnlineAutoplay, WithoutAGameServerItSaysWhyAndFails) {
    bs::testfiles::TempDir dir("bs-online");
    const auto settings = dir.path / "settings.conf";
    // A port nothing listens on: found by taking one and letting it go.
    unsigned short port = 0;
    {
        GameProcess probe({});
        port = probe.port();
    }
    std::ofstream(settings) << "game.host=127.0.0.1\ngame.port=" << port << "\nlog.stderr=0\n";
    const auto [code, line] = runClient({"--headless", "--online", "--autoplay", "2", "--data-dir",
                                         (dir.path / "data").string(), "--settings", settings.string()});
    EXPECT_NE(code, 0);
    const Json summary = Json::parse(line, nullptr, false);
    ASSERT_TRUE(summary.is_object()) << line;
    EXPECT_NE(summary.value("error", ""), "");
}

}  // namespace
