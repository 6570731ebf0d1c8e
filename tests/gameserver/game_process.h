// Test support: the real brightstake-game started as a child process on a free loopback port,
// and a raw WebSocket client that keeps every message it receives.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

extern char** environ;

namespace bs::gametest {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using Json = nlohmann::json;

inline std::string serverBinary() { return BS_GAME_SERVER; }

// How long a wait for something that must come may take: generous, since a sanitizer build on
// a loaded machine can be many times slower than usual, and a wait that succeeds ends at once.
// Waits for what must not come name their own, short, time.
inline constexpr double kPatience = 10;

// Fast rounds for tests: a betting window of `betting` seconds ticking every `tick`.
inline std::vector<std::string> quickRounds(double betting = 0.6, double tick = 0.2) {
    return {"--betting-seconds", std::to_string(betting), "--clock-tick-seconds", std::to_string(tick),
            "--roll-seconds", "0.05", "--result-seconds", "0.1", "--resync-delay-seconds", "0.05",
            "--io-threads", "2"};
}

class GameProcess {
public:
    // `logFile`, when given, receives what the server writes to standard error.
    explicit GameProcess(std::vector<std::string> args, std::vector<std::string> env = {}, const std::string& logFile = {}) {
        int out[2];
        if (pipe(out) != 0) throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        if (!logFile.empty()) {
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        }
        std::vector<std::string> argv = {serverBinary(), "--port", "0"};
        argv.insert(argv.end(), args.begin(), args.end());
        // The server records every roll, beside itself unless told otherwise: each test server
        // gets a folder of its own.
        if (std::find(args.begin(), args.end(), "--data-dir") == args.end()) {
            char pattern[] = "/tmp/bs-game-data-XXXXXX";
            if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
            ownData_ = pattern;
            argv.insert(argv.end(), {"--data-dir", ownData_});
        }
        std::vector<char*> cargs;
        for (auto& a : argv) cargs.push_back(a.data());
        cargs.push_back(nullptr);
        std::vector<std::string> envText;
        for (char** e = environ; *e; ++e) envText.emplace_back(*e);
        envText.insert(envText.end(), env.begin(), env.end());
        std::vector<char*> cenv;
        for (auto& e : envText) cenv.push_back(e.data());
        cenv.push_back(nullptr);
        const int rc = posix_spawn(&pid_, cargs[0], &actions, nullptr, cargs.data(), cenv.data());
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (rc != 0) throw std::runtime_error("cannot start " + argv[0]);
        std::string line;
        char c = 0;
        while (read(out[0], &c, 1) == 1 && c != '\n') line.push_back(c);
        close(out[0]);
        port_ = static_cast<unsigned short>(std::atoi(line.c_str()));
        if (port_ == 0) throw std::runtime_error("the server printed no port: \"" + line + "\"");
    }

    ~GameProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (!ownData_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(ownData_, ignored);
        }
    }

    unsigned short port() const { return port_; }

    void signalTerm() { kill(pid_, SIGTERM); }

    // SIGSTOP and SIGCONT: the node stands still (its sockets open, nothing renewed) and goes on.
    void pause() { kill(pid_, SIGSTOP); }
    void resume() { kill(pid_, SIGCONT); }

    // SIGKILL: the process ends where it stands, with nothing settled or handed over.
    void killHard() {
        kill(pid_, SIGKILL);
        wait();
    }

    // SIGTERM, then the exit status once it has stopped.
    int terminate() {
        kill(pid_, SIGTERM);
        return wait();
    }

    int wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    unsigned short port_ = 0;
    std::string ownData_;
};

// A WebSocket client with its own event loop: a read is always pending, every message that
// arrives is kept, and waits pump the loop until a message matches or the time is up.
class WsClient {
public:
    explicit WsClient(unsigned short port) : ws_(io_) {
        asio::ip::tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), port);
        beast::get_lowest_layer(ws_).connect(endpoint);
        ws_.handshake("127.0.0.1:" + std::to_string(port), "/");
        ws_.read_message_max(64 * 1024 * 1024);
        ws_.text(true);
        readNext();
    }

    // Sends one text message as the game client does: the JSON and the end marker.
    void send(const std::string& text, bool marker = true) {
        bool done = false;
        outgoing_ = marker ? text + "<EOF>" : text;
        ws_.async_write(asio::buffer(outgoing_), [&](beast::error_code ec, std::size_t) {
            done = true;
            if (ec) writeFailed_ = true;
        });
        while (!done && !io_.stopped()) io_.run_one_for(std::chrono::seconds(5));
        io_.restart();
    }
    void sendJson(const Json& json) { send(json.dump()); }

    // The first message not yet taken that satisfies `match`; every message before it stays
    // for later waits. None when `seconds` pass first or the connection closes.
    std::optional<Json> waitFor(const std::function<bool(const Json&)>& match, double seconds = kPatience) {
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
        for (;;) {
            for (auto it = inbox_.begin(); it != inbox_.end(); ++it) {
                if (match(*it)) {
                    Json found = *it;
                    inbox_.erase(it);
                    return found;
                }
            }
            if (closed_ || std::chrono::steady_clock::now() >= deadline) return std::nullopt;
            io_.run_one_until(deadline);
            io_.restart();
        }
    }
    std::optional<Json> waitForType(const std::string& type, double seconds = kPatience) {
        return waitFor([&](const Json& j) { return j.value("type", "") == type; }, seconds);
    }

    // Lets `seconds` pass while receiving.
    void pump(double seconds) {
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
        while (!closed_ && std::chrono::steady_clock::now() < deadline) {
            io_.run_one_until(deadline);
            io_.restart();
        }
    }

    // Waits for the server to end the connection; true once it has.
    bool waitClosed(double seconds = kPatience) {
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
        while (!closed_ && std::chrono::steady_clock::now() < deadline) {
            io_.run_one_until(deadline);
            io_.restart();
        }
        return closed_;
    }

    void dropAbruptly() {
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().close(ignored);
        closed_ = true;
    }

    const std::vector<Json>& received() const { return all_; }
    bool closed() const { return closed_; }
    websocket::close_reason closeReason() const { return ws_.reason(); }

    // "set_player_info" for a player with `balance` chips, answered by "valid_info".
    // With `reconnectKey`, the key of an earlier "valid_info" goes along, as the game sends it.
    bool identify(const std::string& serverId, std::int64_t balance = 10000, const std::string& extraToken = "",
                  const std::string& reconnectKey = "") {
        Json info = {{"type", "set_player_info"}, {"server_id", serverId}, {"fb_id", ""}, {"name", "Guest" + serverId},
                     {"balance", balance}, {"level", 4}, {"avatar_id", 1}, {"timestamp", "12/24/2026 07:00:00"}};
        if (!extraToken.empty()) info["session_token"] = extraToken;
        if (!reconnectKey.empty()) info["reconnect_key"] = reconnectKey;
        sendJson(info);
        const Json answer = waitFor([](const Json& j) {
                                const auto type = j.value("type", "");
                                return type == "valid_info" || (type == "refused" && j.value("request", "") == "set_player_info");
                            }).value_or(Json::object());
        if (answer.value("type", "") != "valid_info") return false;
        reconnectKey_ = answer.value("reconnect_key", "");
        return true;
    }
    // The key of the last "valid_info" that identify saw.
    const std::string& reconnectKey() const { return reconnectKey_; }

    std::optional<Json> joinRoom(const std::string& room) {
        sendJson(Json{{"type", "join_static_room"}, {"player_id", ""}, {"room_name", room}});
        return waitForType("join_static_room");
    }

    void bet(const std::string& line, std::int64_t amount) {
        sendJson(Json{{"type", "CRAPS_BET"}, {"chip_index", 0}, {"bet_name", line}, {"bet_value", amount}});
    }

    void clear(const std::string& line) { sendJson(Json{{"type", "CRAPS_CLEAR"}, {"bet_name", line}}); }

private:
    void readNext() {
        ws_.async_read(buffer_, [this](beast::error_code ec, std::size_t) {
            if (ec) {
                closed_ = true;
                return;
            }
            const auto data = buffer_.data();
            std::string text(static_cast<const char*>(data.data()), data.size());
            buffer_.consume(buffer_.size());
            Json json = Json::parse(text, nullptr, false);
            all_.push_back(json);
            inbox_.push_back(std::move(json));
            readNext();
        });
    }

    asio::io_context io_;
    websocket::stream<beast::tcp_stream> ws_;
    beast::flat_buffer buffer_;
    std::string outgoing_;
    std::deque<Json> inbox_;
    std::vector<Json> all_;
    bool closed_ = false;
    bool writeFailed_ = false;
    std::string reconnectKey_;
};

// One plain HTTP request on loopback: the status and the body.
inline std::pair<int, std::string> httpGet(unsigned short port, const std::string& target,
                                           beast::http::verb method = beast::http::verb::get) {
    asio::io_context io;
    beast::tcp_stream stream(io);
    stream.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    beast::http::request<beast::http::empty_body> request(method, target, 11);
    request.set(beast::http::field::host, "127.0.0.1");
    beast::http::write(stream, request);
    beast::flat_buffer buffer;
    beast::http::response<beast::http::string_body> response;
    beast::http::read(stream, buffer, response);
    return {response.result_int(), response.body()};
}

}  // namespace bs::gametest
