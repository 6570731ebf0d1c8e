// One table's round on one thread: four seats betting, the roll settled for all four and every
// message of the round encoded and handed to each seat's connection.
#include <benchmark/benchmark.h>

#include <boost/asio/io_context.hpp>

#include "table.h"

namespace bs::game {
namespace {

// The table needs a host to report to; this one ignores the calls, so none of the measured time
// goes to hosting.
class QuietHost : public TableHost {
public:
    void seatTaken(const std::string&, const std::shared_ptr<Table>&, const std::string&) override {}
    void seatReleased(const std::string&, const Table*) override {}
    void tableClosed(const std::shared_ptr<Table>&) override {}
    void log(const std::string&) override {}
};

// A connection that keeps what it is handed, as a send queue does, and bets at each round start.
class BettingLink : public SeatLink, public std::enable_shared_from_this<BettingLink> {
public:
    explicit BettingLink(std::string token) : token_(std::move(token)) {}
    // Counts the message, answers a round start with four bets of 10 from inside the delivery,
    // then keeps the message. Bets wait until seated() has supplied the table.
    void deliver(Text message) override {
        bytes += message->size();
        ++messages;
        static constexpr std::string_view kRoundStarted = R"({"type":"ROUND_STARTED",)";
        if (message->compare(0, kRoundStarted.size(), kRoundStarted) == 0 && table) {
            table->bet(token_, "field", 10);
            table->bet(token_, "big6", 10);
            table->bet(token_, "passline", 10);
            table->bet(token_, "prop7", 10);
        }
        queue.push_back(std::move(message));
        // Dropping the messages at 65 bounds the memory held, while the vector keeps its capacity
        // and soon stops allocating.
        if (queue.size() > 64) queue.clear();
    }
    void seated(std::shared_ptr<Table> t) override { table = std::move(t); }
    void stamp() override {}
    void close(std::string_view) override {}
    void probe() override {}
    void claimGranted(const std::string&) override {}

    std::shared_ptr<Table> table;
    std::vector<Text> queue;
    std::uint64_t messages = 0;
    std::uint64_t bytes = 0;

private:
    std::string token_;
};

void BM_TableRound(benchmark::State& state) {
    GameSettings settings = defaultSettings();
    // The clock's waits take no time here: what is measured is the table's own work.
    settings.bettingSeconds = 1e-6;
    settings.clockTick = 1e-6;
    settings.rollSeconds = 0;
    settings.resultSeconds = 0;
    // Metrics, host and io_context are declared ahead of the table and the links, so they are
    // destroyed after them.
    Metrics metrics;
    QuietHost host;
    boost::asio::io_context io(1);
    TableConfig config;
    config.spec = settings.rooms.front();
    // No bots, so the four links are the only players and the message count is theirs alone.
    config.spec.bots = 0;
    config.spec.max_bet = 1000000;
    auto table = std::make_shared<Table>(io.get_executor(), config, settings, metrics, host);
    std::vector<std::shared_ptr<BettingLink>> links;
    for (int i = 0; i < 4; ++i) {
        auto link = std::make_shared<BettingLink>("p" + std::to_string(i));
        JoinAsk ask;
        ask.player.token = ask.player.server_id = "p" + std::to_string(i);
        ask.player.name = "Player " + std::to_string(i);
        // At 40 staked per round, this balance covers 25 million rounds without a win, so seats do
        // not run dry during the measurement.
        ask.player.balance = 1000000000;
        ask.link = link;
        ask.answerType = "join_static_room";
        table->join(std::move(ask));
        links.push_back(link);
    }
    while (metrics.rounds.load() < 3) io.run_one();

    const std::uint64_t startRounds = metrics.rounds.load();
    // Taken after the warm-up, so joining and the first three rounds stay out of the average.
    std::uint64_t startMessages = 0;
    for (const auto& link : links) startMessages += link->messages;
    for (auto _ : state) {
        // An iteration runs handlers one by one until the round counter has moved, so its time is
        // that of one round.
        const auto target = metrics.rounds.load() + 1;
        while (metrics.rounds.load() < target) io.run_one();
    }
    std::uint64_t messages = 0;
    for (const auto& link : links) messages += link->messages;
    const double rounds = static_cast<double>(metrics.rounds.load() - startRounds);
    state.counters["messages_per_round"] = static_cast<double>(messages - startMessages) / rounds;
    // Items are rounds, so the reported rate is rounds per second.
    state.SetItemsProcessed(static_cast<std::int64_t>(rounds));
    table->shutdown([] {});
    // Gives handlers still queued after the shutdown up to 10 ms to run while everything they may
    // use is alive.
    io.run_for(std::chrono::milliseconds(10));
}
BENCHMARK(BM_TableRound)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bs::game
