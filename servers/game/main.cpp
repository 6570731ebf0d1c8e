// brightstake-game: runs the game server until SIGINT or SIGTERM.
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <pthread.h>

#include "common/json_log.h"
#include "common/stop_signals.h"

#include "game_server.h"
#include "round_record.h"

int main(int argc, char** argv) {
    using namespace bs::game;
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "verify") {
        if (args.size() != 2) {
            std::cerr << "usage: brightstake-game verify DIR\n";
            return 2;
        }
        return verifyRecords(args[1], std::cout, std::cerr);
    }
    SettingsParse parsed = parseGameSettings(args, std::getenv("BRIGHTSTAKE_SESSION_SECRET"));
    if (parsed.helpAsked) {
        std::cout << gameUsage();
        return EXIT_SUCCESS;
    }
    if (!parsed.settings) {
        std::cerr << "brightstake-game: " << parsed.error << "\n" << gameUsage();
        return 2;
    }
    // Every roll is recorded: without a folder named, in game-data beside the binary.
    if (parsed.settings->dataDir.empty()) {
        std::error_code ec;
        const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
        parsed.settings->dataDir = ((ec ? std::filesystem::current_path() : self.parent_path()) / "game-data").string();
    }

    bs::servers::StopSignals stopSignals;

    GameSettings settings = *parsed.settings;
    settings.drainExits = true;
    // Every log line names the node as the cluster knows it (--node-id, the host name by default).
    bs::servers::setLogNode(settings.nodeId);
    GameServer server(settings);
    if (const std::string error = server.start(); !error.empty()) {
        std::cerr << "brightstake-game: " << error << "\n";
        return EXIT_FAILURE;
    }
    // The first line of standard output is the port, so a caller that asked for port 0 can read it.
    std::cout << server.port() << std::endl;
    logToStderr(std::string("stopping on ") + stopSignals.wait());
    server.stop();
    bs::servers::flushLog();
    return EXIT_SUCCESS;
}
