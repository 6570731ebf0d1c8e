// The game server and a Node.js server doing the same work (bench/peers/game_peer.js), measured
// in one run: four players at each of many private tables, driven over loopback by client
// threads pinned apart from the server. What counts is messages per core: every message the
// server read or wrote over the measured window, divided by the CPU seconds (user + system,
// from /proc/PID/stat) the server process spent in it.
//
// Full rate: each player keeps one request going (a bet on the field, then its clear), the
// rounds short so the window sees many clocks, rolls, results and syncs. Realistic: one bet per
// player every 2 s with the usual round, and the time from a bet to its relay.
//
// Settings from the environment: BS_BENCH_TABLES (1000), BS_BENCH_SECONDS (window, 10 full rate,
// 27 realistic), BS_BENCH_SERVER_CPUS and BS_BENCH_CLIENT_CPUS (lists such as "0-6", default the
// first half of the machine's cores and the rest), BS_BENCH_CLIENT_THREADS (client cores).
#include <benchmark/benchmark.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/side_by_side.h"

namespace {

using namespace bs;
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using Clock = std::chrono::steady_clock;

// An unset or empty variable takes the fallback. Text that does not begin with a number counts as
// 0, because atoi reports no error.
int envInt(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::atoi(text) : fallback;
}

using bench::cpuList;
using bench::pinTo;

// A server run as a child on the server's cores; its port is the first line it prints.
class Server {
public:
    // Starts the command with its output on a pipe and waits for the first line. A failed pipe,
    // fork or exec, or a server that prints nothing for ten seconds, leaves the port at 0, which
    // drive() takes as not started.
    Server(const std::vector<std::string>& command, const std::vector<int>& cpus) {
        int out[2];
        // Close-on-exec keeps both pipe ends out of the server's program. The copies dup2 makes do
        // not carry the flag, so its standard output stays open across the exec.
        if (pipe2(out, O_CLOEXEC) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            pinTo(cpus);
            dup2(out[1], 1);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 2);
            std::vector<char*> argv;
            for (const auto& a : command) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            // Reached when the exec fails. _exit skips the exit handlers and buffered output the
            // child copied from the parent, which then reads end of file.
            _exit(127);
        }
        // The parent must give up its own write end, or neither the loop below nor the drain
        // thread would see end of file when the server exits.
        close(out[1]);
        std::string line;
        pollfd wait{out[0], POLLIN, 0};
        // The line may arrive in pieces, so chunks are joined until a newline is in. The ten
        // seconds apply to each wait, not to the whole line.
        while (line.find('\n') == std::string::npos && poll(&wait, 1, 10000) > 0) {
            char chunk[256];
            const ssize_t n = read(out[0], chunk, sizeof chunk);
            if (n <= 0) break;
            line.append(chunk, static_cast<std::size_t>(n));
        }
        port_ = static_cast<unsigned short>(std::atoi(line.c_str()));
        // What else it prints is read away, so it never waits on a full pipe.
        drain_ = std::thread([fd = out[0]] {
            char chunk[4096];
            while (read(fd, chunk, sizeof chunk) > 0) {
            }
            close(fd);
        });
    }
    // Asks the server to stop, checks up to 100 times 50 ms apart (five seconds), then kills it.
    // The drain thread is joined last, because its read ends when the server's end of the pipe
    // closes.
    ~Server() {
        // A failed fork leaves -1 here, which kill() would take as every process it may signal.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            for (int i = 0; i < 100 && waitpid(pid_, nullptr, WNOHANG) == 0; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            // A child already reaped is gone, so signal 0 fails and the SIGKILL is skipped.
            if (kill(pid_, 0) == 0) {
                kill(pid_, SIGKILL);
                waitpid(pid_, nullptr, 0);
            }
        }
        if (drain_.joinable()) drain_.join();
    }
    unsigned short port() const { return port_; }
    // User and system CPU seconds so far.
    double cpuSeconds() const { return bench::cpuSeconds(pid_); }

private:
    pid_t pid_ = -1;
    unsigned short port_ = 0;
    std::thread drain_;
};

enum class Load { Full, Realistic };

// One per client thread, shared by the players on it. The main thread reads the two atomics while
// the clients run, but the latencies not before they are joined.
struct Counters {
    std::atomic<std::uint64_t> sent{0};
    std::atomic<std::uint64_t> received{0};
    std::vector<double> latencies;  // milliseconds, only this client thread writes
};

// Gates the latency samples alone. The message counts run on, and drive() subtracts its first
// reading from its last.
std::atomic<bool> measuring{false};
// Cleared before the sockets are closed, so that players start no new request and leave their
// timers unset.
std::atomic<bool> running{false};

class Player {
public:
    // Builds the opening text of the relays that carry this player's token. on() compares the
    // start of a message with it, so the match depends on the order of the members in the server's
    // messages.
    Player(asio::io_context& io, Counters& counters, std::string id) : ws_(io), timer_(io), counters_(counters), id_(std::move(id)) {
        ownBet_ = R"({"type":"CRAPS_BET","TYPE":"CRAPS_BET","TOKEN":")" + id_ + "\"";
        ownClear_ = R"({"type":"CRAPS_CLEAR","TYPE":"CRAPS_CLEAR","TOKEN":")" + id_ + "\"";
    }

    // Connects, says who it is and either opens a private room (returning its code) or joins one.
    std::string sitDown(unsigned short port, const std::string& code) {
        beast::get_lowest_layer(ws_).connect({asio::ip::make_address("127.0.0.1"), port});
        // Nagle's algorithm would hold small messages back and add to the measured latencies.
        beast::get_lowest_layer(ws_).socket().set_option(asio::ip::tcp::no_delay(true));
        ws_.handshake("127.0.0.1", "/");
        ws_.text(true);
        send(R"({"type":"set_player_info","server_id":")" + id_ +
             R"(","fb_id":"","name":"Bench","balance":100000000,"level":1,"avatar_id":0,"timestamp":""}<EOF>)");
        const std::string type = code.empty() ? "create_private_room" : "join_private_room";
        send(code.empty() ? std::string(R"({"type":"create_private_room","chips":[]}<EOF>)")
                          : R"({"type":"join_private_room","player_id":"","room_name":")" + code + R"("}<EOF>)");
        // Other messages may come ahead of the answer, so reading goes on until one has the
        // requested type. Nothing here is counted: the counters change in the asynchronous
        // handlers.
        for (;;) {
            buffer_.clear();
            ws_.read(buffer_);
            const std::string text = beast::buffers_to_string(buffer_.data());
            if (text.find("\"type\":\"" + type + "\"") == std::string::npos) continue;
            if (text.find("\"success\":true") == std::string::npos) throw std::runtime_error("no seat: " + text);
            const auto at = text.find("\"room_name\":\"");
            // 13 is the length of "room_name":" with its quotes and colon, so the code starts
            // there and runs to the next quote.
            return text.substr(at + 13, text.find('"', at + 13) - at - 13);
        }
    }

    // Runs on the player's client thread. Under full load the first request sets off a chain in
    // which answers trigger requests; otherwise the offset spreads the players' first bets over
    // the two-second interval.
    void start(Load load, Clock::duration offset) {
        load_ = load;
        buffer_.clear();
        read();
        if (load == Load::Full) return next();
        timer_.expires_after(offset);
        timer_.async_wait([this](beast::error_code ec) {
            if (!ec) tick();
        });
    }
    // Closing the socket fails the pending read, and neither its handler nor the cancelled timer's
    // starts anything new. With no work left, run() returns and the thread can be joined.
    void stop() {
        beast::error_code ignored;
        timer_.cancel();
        beast::get_lowest_layer(ws_).socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(ws_).socket().close(ignored);
    }

private:
    void send(const std::string& text) { ws_.write(asio::buffer(text)); }

    // Takes a pointer to a member string, because the bytes must stay alive until the write
    // completes. A message counts as sent once its write has succeeded.
    void write(const std::string* text) {
        writing_ = true;
        ws_.async_write(asio::buffer(*text), [this](beast::error_code ec, std::size_t) {
            writing_ = false;
            if (!ec) counters_.sent.fetch_add(1, std::memory_order_relaxed);
        });
    }
    // Full rate: the next request once the last one is answered.
    void next() {
        if (!running.load(std::memory_order_relaxed)) return;
        // Starts out false, so the first request is a bet; after that bet and clear alternate.
        betting_ = !betting_;
        write(betting_ ? &bet_ : &clear_);
    }
    // Realistic: a bet every 2 s.
    void tick() {
        if (!running.load(std::memory_order_relaxed)) return;
        // A websocket stream allows one write at a time. If the last one is still under way this
        // bet is skipped, yet the timer is set again, so the next gets its turn 2 s later.
        if (!writing_) {
            sentAt_.push_back(Clock::now());
            write(&passBet_);
        }
        timer_.expires_after(std::chrono::seconds(2));
        timer_.async_wait([this](beast::error_code ec) {
            if (!ec) tick();
        });
    }
    // Keeps one read outstanding. on() looks straight into buffer_, so it must finish before
    // consume() drops the bytes; a flat_buffer holds the message in one piece, which allows a
    // single string_view.
    void read() {
        ws_.async_read(buffer_, [this](beast::error_code ec, std::size_t) {
            if (ec) return;
            counters_.received.fetch_add(1, std::memory_order_relaxed);
            const auto data = buffer_.data();
            on(std::string_view(static_cast<const char*>(data.data()), data.size()));
            buffer_.consume(buffer_.size());
            read();
        });
    }
    void on(std::string_view text) {
        const bool refused = text.find(R"("type":"refused")") != std::string_view::npos;
        if (load_ == Load::Full) {
            // A bet is answered by BET_SUCCESS, or refused with the chip taken back by a clear;
            // a clear by its relay, or refused.
            const bool done = betting_ ? (text == R"({"type":"BET_SUCCESS"})" || text.substr(0, ownClear_.size()) == ownClear_)
                                       : (text.substr(0, ownClear_.size()) == ownClear_ ||
                                          (refused && text.find(R"("request":"CRAPS_CLEAR")") != std::string_view::npos));
            if (done) next();
            return;
        }
        if (sentAt_.empty()) return;
        if (text.substr(0, ownBet_.size()) == ownBet_) {
            if (measuring.load(std::memory_order_relaxed)) {
                counters_.latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sentAt_.front()).count());
            }
            // Relays are matched to bets in sending order, oldest first. The time is removed
            // outside the window too, or later relays would be paired with the wrong bet.
            sentAt_.erase(sentAt_.begin());
        } else if (refused && text.find(R"("request":"CRAPS_BET")") != std::string_view::npos) {
            // A refused bet has no relay to wait for, so its time is dropped without a sample.
            sentAt_.erase(sentAt_.begin());
        }
    }

    websocket::stream<beast::tcp_stream> ws_;
    asio::steady_timer timer_;
    Counters& counters_;
    std::string id_;
    std::string ownBet_, ownClear_;
    beast::flat_buffer buffer_;
    Load load_ = Load::Full;
    bool writing_ = false;
    bool betting_ = false;
    std::vector<Clock::time_point> sentAt_;
    const std::string bet_ = R"({"type":"CRAPS_BET","chip_index":0,"bet_name":"field","bet_value":1000}<EOF>)";
    const std::string clear_ = R"({"type":"CRAPS_CLEAR","bet_name":"field"}<EOF>)";
    const std::string passBet_ = R"({"type":"CRAPS_BET","chip_index":0,"bet_name":"passline","bet_value":1000}<EOF>)";
};

struct Result {
    double messagesPerCore = 0;
    double cpuSeconds = 0;
    double messagesPerSecond = 0;
    double p50 = 0, p99 = 0;
    bool ok = false;
    std::string error;
};

// Takes one server through its whole run: start, seating, warm-up, window, shutdown. A server that
// does not start or a seat that is refused returns early with ok still false and the reason in
// error.
Result drive(const std::vector<std::string>& command, Load load) {
    Result result;
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    const auto serverCpus = cpuList("BS_BENCH_SERVER_CPUS", 0, std::max(1, cores / 2));
    const auto clientCpus = cpuList("BS_BENCH_CLIENT_CPUS", std::max(1, cores / 2), std::max(2, cores));
    const int tables = envInt("BS_BENCH_TABLES", 1000);
    const int window = envInt("BS_BENCH_SECONDS", load == Load::Full ? 10 : 27);
    const int threads = envInt("BS_BENCH_CLIENT_THREADS", static_cast<int>(clientCpus.size()));

    Server server(command, serverCpus);
    if (server.port() == 0) {
        result.error = "the server did not start";
        return result;
    }
    // The order of declaration matters: players refer to their io_context and counters, so they
    // are destroyed first, and the server, declared earlier still, is stopped last.
    std::vector<std::unique_ptr<asio::io_context>> ios;
    std::vector<std::unique_ptr<Counters>> counters;
    for (int t = 0; t < threads; ++t) {
        ios.push_back(std::make_unique<asio::io_context>(1));
        counters.push_back(std::make_unique<Counters>());
    }
    std::vector<std::unique_ptr<Player>> players;
    try {
        for (int table = 0; table < tables; ++table) {
            // A table's players share a client thread, spread over the threads table by table.
            const auto t = static_cast<std::size_t>(table % threads);
            // Seat 0 opens the room with an empty code, and the other three join with the code it
            // got back. Ids run on over the tables: seat 3 of table 2 is b11.
            std::string code;
            for (int seat = 0; seat < 4; ++seat) {
                players.push_back(std::make_unique<Player>(*ios[t], *counters[t], "b" + std::to_string(table * 4 + seat)));
                const std::string answer = players.back()->sitDown(server.port(), code);
                if (seat == 0) code = answer;
            }
        }
    } catch (const std::exception& e) {
        result.error = std::string("seating failed: ") + e.what();
        return result;
    }

    running = true;
    // The fixed seed gives both servers the same spread of first bets.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> offsetMs(0, 1999);
    for (std::size_t i = 0; i < players.size(); ++i) {
        // The same thread as in the seating: with 3 threads, player 14 sits at table 3 and belongs
        // to thread 0. Players hold no lock, so work must reach them through their own io_context.
        const auto t = (i / 4) % static_cast<std::size_t>(threads);
        // Posted before the threads start, so that run() finds work and does not return at once.
        asio::post(*ios[t], [p = players[i].get(), load, offset = std::chrono::milliseconds(offsetMs(random))] { p->start(load, offset); });
    }
    std::vector<std::thread> clients;
    for (int t = 0; t < threads; ++t) {
        clients.emplace_back([io = ios[static_cast<std::size_t>(t)].get(), cpu = clientCpus[static_cast<std::size_t>(t) % clientCpus.size()]] {
            pinTo({cpu});
            io->run();
        });
    }
    auto total = [&] {
        std::uint64_t sum = 0;
        for (const auto& c : counters) sum += c->sent.load() + c->received.load();
        return sum;
    };
    std::this_thread::sleep_for(std::chrono::seconds(3));  // warm up
    // CPU time is read just ahead of the message total here and again at the end, so both spans
    // are shifted alike.
    const double cpuBefore = server.cpuSeconds();
    const auto messagesBefore = total();
    const auto started = Clock::now();
    measuring = true;
    std::this_thread::sleep_for(std::chrono::seconds(window));
    measuring = false;
    const double cpu = server.cpuSeconds() - cpuBefore;
    const auto messages = total() - messagesBefore;
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    running = false;
    for (std::size_t i = 0; i < players.size(); ++i) {
        const auto t = (i / 4) % static_cast<std::size_t>(threads);
        asio::post(*ios[t], [p = players[i].get()] { p->stop(); });
    }
    for (auto& thread : clients) thread.join();

    std::vector<double> latencies;
    for (const auto& c : counters) latencies.insert(latencies.end(), c->latencies.begin(), c->latencies.end());
    std::sort(latencies.begin(), latencies.end());
    if (!latencies.empty()) {
        result.p50 = latencies[latencies.size() / 2];
        // The sample 99 percent of the way through the sorted list: index 198 of 200.
        result.p99 = latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
    }
    result.cpuSeconds = cpu;
    result.messagesPerSecond = static_cast<double>(messages) / seconds;
    // /proc counts CPU time in clock ticks, so a very short window can show none at all.
    result.messagesPerCore = cpu > 0 ? static_cast<double>(messages) / cpu : 0;
    result.ok = true;
    return result;
}

// Port 0 lets the system pick a free port, which Server reads back. The rate and queue limits are
// set far up so that they do not cap the load.
std::vector<std::string> gameServer(Load load, int ioThreads) {
    std::vector<std::string> command{BS_GAME_SERVER, "--port", "0", "--io-threads", std::to_string(ioThreads),
                                     "--rate-limit", "1000000", "--rate-burst", "1000000", "--send-queue-limit", "100000"};
    if (load == Load::Full) {
        for (const char* a : {"--betting-seconds", "2", "--clock-tick-seconds", "0.5", "--roll-seconds", "0.25", "--result-seconds", "0.25"}) {
            command.emplace_back(a);
        }
    }
    return command;
}

// Has the same rate limits and round times as gameServer(), so that both servers play the same
// rounds. execvp looks node up on the PATH.
std::vector<std::string> nodePeer(Load load) {
    std::vector<std::string> command{"node", BS_PEERS_DIR "/game_peer.js", "--port", "0", "--rate-limit", "1000000", "--rate-burst", "1000000"};
    if (load == Load::Full) {
        for (const char* a : {"--betting-seconds", "2", "--clock-tick-seconds", "0.5", "--roll-seconds", "0.25", "--result-seconds", "0.25"}) {
            command.emplace_back(a);
        }
    }
    return command;
}

// Arguments: the load, and the game server's network threads (0: one per core, its default).
void BM_SideBySide(benchmark::State& state) {
    const Load load = state.range(0) == 0 ? Load::Full : Load::Realistic;
    const int ioThreads = static_cast<int>(state.range(1));
    Result ours, peer;
    for (auto _ : state) {
        // The two run one after the other, and drive() stops its server before returning, so they
        // do not compete for the cores.
        peer = drive(nodePeer(load), load);
        ours = drive(gameServer(load, ioThreads), load);
    }
    if (!peer.ok || !ours.ok) {
        state.SkipWithError((peer.ok ? ours.error : "node peer: " + peer.error).c_str());
        return;
    }
    state.counters["ours_msgs_per_core"] = ours.messagesPerCore;
    state.counters["peer_msgs_per_core"] = peer.messagesPerCore;
    state.counters["ratio_per_core"] = ours.messagesPerCore / peer.messagesPerCore;
    state.counters["ours_msgs_per_s"] = ours.messagesPerSecond;
    state.counters["peer_msgs_per_s"] = peer.messagesPerSecond;
    state.counters["ours_cpu_s"] = ours.cpuSeconds;
    state.counters["peer_cpu_s"] = peer.cpuSeconds;
    if (load == Load::Realistic) {
        state.counters["ours_p50_ms"] = ours.p50;
        state.counters["ours_p99_ms"] = ours.p99;
        state.counters["peer_p50_ms"] = peer.p50;
        state.counters["peer_p99_ms"] = peer.p99;
        // Both servers were offered the same paced load, so their CPU times compare directly: 0.5
        // means the game server spent half of the peer's.
        state.counters["cpu_ratio"] = ours.cpuSeconds / peer.cpuSeconds;
    }
}
// One iteration is enough, as drive() has its own warm-up and window. The io_threads argument
// reaches the game server but not the peer.
BENCHMARK(BM_SideBySide)
    ->ArgNames({"realistic", "io_threads"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
