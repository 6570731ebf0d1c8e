// brightstake-speech: runs the speech service until SIGINT or SIGTERM.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <pthread.h>

#include "common/json_log.h"
#include "common/stop_signals.h"

#include "speech_server.h"

int main(int argc, char** argv) {
    using namespace bs::speech;
    const std::vector<std::string> args(argv + 1, argv + argc);
    const SettingsParse parsed = parseSpeechSettings(args, [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        if (value == nullptr) return std::nullopt;
        return std::string(value);
    });
    if (parsed.helpAsked) {
        std::cout << speechUsage();
        return EXIT_SUCCESS;
    }
    if (!parsed.settings) {
        std::cerr << "brightstake-speech: " << parsed.error << "\n" << speechUsage();
        return 2;
    }

    bs::servers::StopSignals stopSignals;

    SpeechServer server(*parsed.settings);
    if (const std::string error = server.start(); !error.empty()) {
        std::cerr << "brightstake-speech: " << error << "\n";
        return EXIT_FAILURE;
    }
    // The first line of standard output is the port, so a caller that asked for port 0 can read it.
    std::cout << server.port() << std::endl;
    logToStderr(std::string("stopping on ") + stopSignals.wait());
    server.stop();
    bs::servers::flushLog();
    return EXIT_SUCCESS;
}
