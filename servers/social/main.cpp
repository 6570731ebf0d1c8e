// brightstake-social: the local stand-in of the social network, until SIGINT or SIGTERM.
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <pthread.h>
#include <sstream>

#include "social_server.h"

#include "common/stop_signals.h"

// Reads the options and the people to serve, starts the server and then waits for a stop signal. A
// GraphConfig is filled from built-in people or from a JSON file, becomes a SocialGraph, and the
// SocialServer is given that graph. A bad command line ends with 2, an unreadable config or a
// failed start with EXIT_FAILURE. Standard output carries just the port line once the server runs;
// log lines and errors go to standard error.
int main(int argc, char** argv) {
    using namespace bs::social;
    std::string bind = "127.0.0.1";
    long port = 8010;
    std::string configPath;
    std::string loginUser;
    const auto usage = "usage: brightstake-social [--bind ADDRESS] [--port PORT] [--config FILE] [--login-user ID]\n"
                       "  --port        TCP port, 0 for any free one, printed as the first line (default 8010)\n"
                       "  --config      JSON: {\"users\":[{\"id\":\"1001\",\"name\":\"Ann Lee\",\"email\":\"...\"}],\n"
                       "                \"friendships\":[[\"1001\",\"1002\"]], \"login_user\":\"1001\"}\n"
                       "  --login-user  the test user whom the login dialog approves\n";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << usage;
            return EXIT_SUCCESS;
        }
        // From here each option takes a value, and this is tested before the name, so an unknown
        // option in last place is reported as lacking one.
        if (i + 1 >= argc) {
            std::cerr << "brightstake-social: " << arg << " needs a value\n" << usage;
            return 2;
        }
        const std::string value = argv[++i];
        if (arg == "--bind") {
            bind = value;
        } else if (arg == "--port") {
            // strtol stops at the first character that is not part of a number, so "80x" leaves
            // end at the x and is refused.
            char* end = nullptr;
            port = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || port < 0 || port > 65535) {
                std::cerr << "brightstake-social: \"" << value << "\" is not a port number\n";
                return 2;
            }
        } else if (arg == "--config") {
            configPath = value;
        } else if (arg == "--login-user") {
            loginUser = value;
        } else {
            std::cerr << "brightstake-social: unknown option " << arg << "\n" << usage;
            return 2;
        }
    }

    GraphConfig config;
    if (configPath.empty()) {
        config.people = {{"1001", "Alex Player", "alex@example.com"}, {"1002", "Blair Friend", "blair@example.com"}};
        config.friendships = {{"1001", "1002"}};
        config.loginUser = "1001";
    } else {
        std::ifstream in(configPath);
        std::stringstream text;
        text << in.rdbuf();
        // A missing file shows here; an empty one does not, and is turned down by readGraphConfig
        // instead.
        if (!in) {
            std::cerr << "brightstake-social: cannot read " << configPath << "\n";
            return EXIT_FAILURE;
        }
        if (const auto error = readGraphConfig(text.str(), config); !error.empty()) {
            std::cerr << "brightstake-social: " << configPath << ": " << error << "\n";
            return EXIT_FAILURE;
        }
    }
    // Applied last, so the command line wins over the login_user of the file.
    if (!loginUser.empty()) config.loginUser = loginUser;

    bs::servers::StopSignals stopSignals;

    // Declared before the server, so it is destroyed after it.
    SocialGraph graph(config);
    SocialServer server(graph, bind, static_cast<unsigned short>(port),
                        [](const std::string& line) { std::cerr << line << "\n" << std::flush; });
    if (const auto error = server.start(); !error.empty()) {
        std::cerr << "brightstake-social: " << error << "\n";
        return EXIT_FAILURE;
    }
    // endl flushes, so a script reading through a pipe gets the port at once, also when port 0 let
    // the system choose.
    std::cout << server.port() << std::endl;
    stopSignals.wait();
    server.stop();
    return EXIT_SUCCESS;
}
