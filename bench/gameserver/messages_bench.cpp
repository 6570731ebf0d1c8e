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
    asio::io_context io(1);
    std::vector<std::unique_ptr<Player>> players;
    for (int i = 0; i < 4; ++i) players.push_back(std::make_unique<Player>(io, server.port(), i));
    auto work = asio::make_work_guard(io);
    std::thread clients([&io] { io.run(); });
    while (server.metrics().seatedPlayers.load() < 4) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    const int perPlayer = static_cast<int>(state.range(0));
    std::uint64_t in = 0, out = 0;
    for (auto _ : state) {
        const auto inBefore = server.metrics().messagesIn.load();
        const auto outBefore = server.metrics().messagesOut.load();
        asio::post(io, [&] {
            for (auto& p : players) p->stream(perPlayer);
        });
        const auto target = inBefore + static_cast<std::uint64_t>(perPlayer) * players.size();
        while (server.metrics().messagesIn.load() < target) std::this_thread::yield();
        in += server.metrics().messagesIn.load() - inBefore;
        out += server.metrics().messagesOut.load() - outBefore;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(in));
    state.counters["in_per_second"] = benchmark::Counter(static_cast<double>(in), benchmark::Counter::kIsRate);
    state.counters["out_per_second"] = benchmark::Counter(static_cast<double>(out), benchmark::Counter::kIsRate);
    work.reset();
    server.stop();
    io.stop();
    clients.join();
}
BENCHMARK(BM_MessagesThroughOneCore)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace bs::game
