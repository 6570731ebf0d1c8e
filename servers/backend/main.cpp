// brightstake-backend: runs the game's REST backend until SIGINT or SIGTERM, or answers a
// player's feedback from the operator's side (reply, feedback).
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <malloc.h>
#include <pthread.h>

#include "common/json_log.h"
#include "common/stop_signals.h"

#include "backend_server.h"
#include "ledger.h"
#include "weekly_period.h"

namespace {

using namespace bs::backend;

int reply(const SettingsParse& parsed) {
    auto store = openStore(*parsed.settings);
    const auto account = store->account(*parsed.user);
    if (!account) {
        std::cerr << "brightstake-backend: there is no account " << *parsed.user << "\n";
        return EXIT_FAILURE;
    }
    if (parsed.message.size() > 1000 || parsed.message.find('\0') != std::string::npos) {
        std::cerr << "brightstake-backend: the message must be 1 to 1000 bytes of text\n";
        return 2;
    }
    FeedbackRecord message;
    message.accountId = account->id;
    message.appid = account->appid;
    message.name = "Admin";
    message.message = parsed.message;
    message.messagetype = "2";
    message.createdAt = static_cast<std::int64_t>(std::time(nullptr));
    const auto stored = store->addFeedback(message);
    std::cout << "reply " << stored.id << " stored for account " << account->id << " (" << account->username << ")\n";
    return EXIT_SUCCESS;
}

// Players' text goes to the operator's terminal: control characters (line breaks, tabs,
// terminal escapes) are written as visible escapes, so a message stays on its one line and
// cannot steer the terminal.
std::string visible(const std::string& text) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (u < 0x20 || u == 0x7f) {
            out += "\\x";
            out += digits[u >> 4];
            out += digits[u & 15];
        } else {
            out += c;
        }
    }
    return out;
}

int listFeedback(const SettingsParse& parsed) {
    auto store = openStore(*parsed.settings);
    // One line per message: account, time (UTC), who wrote it, the text.
    for (const auto& message : store->allFeedback(parsed.user)) {
        std::cout << message.accountId << "\t" << clientDateTime(message.createdAt, 0) << "\t"
                  << (message.messagetype == "2" ? "operator" : "player") << "\t" << visible(message.name) << "\t"
                  << visible(message.message) << "\n";
    }
    return EXIT_SUCCESS;
}

// The account's figures, then one line per ledger entry, newest first: time (UTC), kind,
// amount, balance after, reference.
int showWallet(const SettingsParse& parsed) {
    auto store = openStore(*parsed.settings);
    const auto account = store->account(*parsed.user);
    if (!account) {
        std::cerr << "brightstake-backend: there is no account " << *parsed.user << "\n";
        return EXIT_FAILURE;
    }
    const Wallet wallet = Ledger(store->database(), parsed.settings->leaseSeconds).wallet(account->id, 50);
    std::cout << "account " << account->id << " (" << visible(account->username) << ") balance " << wallet.balance
              << " held " << wallet.held << "\n";
    for (const auto& entry : wallet.entries) {
        std::cout << isoTime(entry.time) << "\t" << entry.kind << "\t" << entry.amount << "\t" << entry.balance << "\t"
                  << visible(entry.ref) << "\n";
    }
    return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const SettingsParse parsed = parseBackendSettings(args, [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        if (value == nullptr) return std::nullopt;
        return std::string(value);
    });
    if (parsed.helpAsked) {
        std::cout << backendUsage();
        return EXIT_SUCCESS;
    }
    if (!parsed.settings) {
        std::cerr << "brightstake-backend: " << parsed.error << "\n" << backendUsage();
        return 2;
    }
    try {
        if (parsed.command == "reply") return reply(parsed);
        if (parsed.command == "feedback") return listFeedback(parsed);
        if (parsed.command == "wallet") return showWallet(parsed);
    } catch (const std::exception& error) {
        std::cerr << "brightstake-backend: " << error.what() << "\n";
        return EXIT_FAILURE;
    }

    bs::servers::StopSignals stopSignals;

    // Freed memory stays with the process for the next requests rather than going back to the
    // system a few pages at a time (each time an madvise that interrupts the other threads' cores).
    mallopt(M_TRIM_THRESHOLD, 64 << 20);

    BackendServer server(*parsed.settings);
    if (const std::string error = server.start(); !error.empty()) {
        std::cerr << "brightstake-backend: " << error << "\n";
        return EXIT_FAILURE;
    }
    // The port goes first on its own line, so that whoever started the server with --port 0
    // can read where it listens.
    std::cout << server.port() << std::endl;
    logToStderr(std::string("stopping on ") + stopSignals.wait());
    server.stop();
    bs::servers::flushLog();
    return EXIT_SUCCESS;
}
