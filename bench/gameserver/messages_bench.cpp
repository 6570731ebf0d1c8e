// Messages per second through one network thread: four players at one table send bets and
// clears as fast as the loopback carries them; every one is checked, booked and relayed to the
// four seats.
#include <benchmark/benchmark.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <atomic>
#include <memory>
#include <thread>

#include "game_server.h"

namespace bs::game {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;

// One player's connection: identifies, sits down, then keeps a stream of requests going while
// reading (and dropping) everything the server sends.
struct Player {
    Player(asio::io_context& io, unsigned short port, int index) : ws(io), id(std::to_string(7000 + index)) {
        beast::get_lowest_layer(ws).connect({asio::ip::make_address("127.0.0.1"), port});
        ws.handshake("127.0.0.1", "/");
        ws.text(true);
        send(R"({"type":"set_player_info","server_id":")" + id +
             R"(","fb_id":"","name":"Bench","balance":100000000,"level":1,"avatar_id":0,"timestamp":""}<EOF>)");
        send(R"({"type":"join_static_room","player_id":"","room_name":"Lucky Seven"}<EOF>)");
        read();
    }
    void send(const std::string& text) { ws.write(asio::buffer(text)); }
    void read() {
        ws.async_read(buffer, [this](beast::error_code ec, std::size_t) {
            if (ec) return;
            buffer.consume(buffer.size());
            read();
        });
    }
    // `count` requests, one after another: a bet on the field, then its clear.
    void stream(int count) {
        left = count;
        writeNext();
    }
    void writeNext() {
        if (left-- <= 0) return;
        const std::string& text = (left % 2 == 0) ? bet : clear;
        ws.async_write(asio::buffer(text), [this](beast::error_code ec, std::size_t) {
            if (!ec) writeNext();
        });
    }

    websocket::stream<beast::tcp_stream> ws;
    beast::flat_buffer buffer;
    std::string id;
    int left = 0;
    const std::string bet = R"({"type":"CRAPS_BET","chip_index":0,"bet_name":"field","bet_value":10}<EOF>)";
    const std::string clear = R"({"type":"CRAPS_CLEAR","bet_name":"field"}<EOF>)";
};

void BM_MessagesThroughOneCore(benchmark::State& state) {
    GameSettings settings = defaultSettings();
    settings.port = 0;
    settings.ioThreads = 1;
    settings.bettingSeconds = 3600;  // bets stay open for the whole run
    settings.rateLimit = 1e9;
    settings.rateBurst = 1e9;
    settings.sendQueueLimit = 1000000;
    for (auto& room : settings.rooms) room.bots = 0;
    GameServer server(settings, [](const std::string&) {});
    if (!server.start().empty()) {
        state.SkipWithError("the server did not start");
        return;
    }
    // Each player has a thread of its own, so the clients keep up with what one server core sends.
    std::vector<std::unique_ptr<asio::io_context>> ios;
    std::vector<std::unique_ptr<Player>> players;
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> work;
    std::vector<std::thread> clients;
    for (int i = 0; i < 4; ++i) {
        ios.push_back(std::make_unique<asio::io_context>(1));
        players.push_back(std::make_unique<Player>(*ios.back(), server.port(), i));
        work.push_back(asio::make_work_guard(*ios.back()));
        clients.emplace_back([io = ios.back().get()] { io->run(); });
    }
    while (server.metrics().seatedPlayers.load() < 4) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    const int perPlayer = static_cast<int>(state.range(0));
    std::uint64_t in = 0, out = 0;
    for (auto _ : state) {
        const auto inBefore = server.metrics().messagesIn.load();
        const auto outBefore = server.metrics().messagesOut.load();
        for (std::size_t i = 0; i < players.size(); ++i) {
            asio::post(*ios[i], [p = players[i].get(), perPlayer] { p->stream(perPlayer); });
        }
        const auto target = inBefore + static_cast<std::uint64_t>(perPlayer) * players.size();
        while (server.metrics().messagesIn.load() < target) std::this_thread::yield();
        // Then until every answer and relay of them is written.
        for (auto seen = server.metrics().messagesOut.load();;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const auto now = server.metrics().messagesOut.load();
            if (now == seen) break;
            seen = now;
        }
        in += server.metrics().messagesIn.load() - inBefore;
        out += server.metrics().messagesOut.load() - outBefore;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(in));
    state.counters["in_per_second"] = benchmark::Counter(static_cast<double>(in), benchmark::Counter::kIsRate);
    state.counters["out_per_second"] = benchmark::Counter(static_cast<double>(out), benchmark::Counter::kIsRate);
    work.clear();
    server.stop();
    for (auto& io : ios) io->stop();
    for (auto& thread : clients) thread.join();
}
BENCHMARK(BM_MessagesThroughOneCore)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace bs::game
