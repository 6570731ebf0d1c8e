// The server's counters, read by GET /metrics in the Prometheus text form.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace bs::game {

// Why a message was not acted on. Each kind is counted, and logged once per connection.
enum class Refused : std::size_t {
    Malformed,       // not JSON, not an object, too deeply nested
    UnknownType,
    BadFields,       // a member missing or of the wrong type
    Oversized,
    Flood,           // dropped by the rate limit
    NotIdentified,   // table messages before "set_player_info"
    Identity,        // another player's id or seat, a bad session token, an id already connected
    NotSeated,
    Bet,             // a bet or clear that the table's check refused
    Room,            // a join, create or kick that could not be done
    Count,
};
std::string_view refusedName(Refused kind);

class Metrics {
public:
    std::atomic<std::int64_t> connections{0};
    std::atomic<std::uint64_t> connectionsTotal{0};
    std::atomic<std::int64_t> tables{0};
    std::atomic<std::int64_t> seatedPlayers{0};
    std::atomic<std::uint64_t> rounds{0};
    std::atomic<std::uint64_t> messagesIn{0};
    std::atomic<std::uint64_t> messagesOut{0};
    std::atomic<std::uint64_t> sendQueueDrops{0};
    std::atomic<std::uint64_t> idleTimeouts{0};

    void refused(Refused kind) { refused_[static_cast<std::size_t>(kind)].fetch_add(1, std::memory_order_relaxed); }
    std::uint64_t refusedCount(Refused kind) const { return refused_[static_cast<std::size_t>(kind)].load(); }

    // Time the server took to settle one roll and hand every seat its messages.
    void roundLatency(double seconds);

    std::string prometheusText() const;

private:
    static constexpr std::array<double, 8> kBuckets{0.00005, 0.0001, 0.00025, 0.0005, 0.001, 0.0025, 0.01, 0.1};
    std::array<std::atomic<std::uint64_t>, static_cast<std::size_t>(Refused::Count)> refused_{};
    std::array<std::atomic<std::uint64_t>, kBuckets.size() + 1> latencyBuckets_{};
    std::atomic<std::uint64_t> latencyCount_{0};
    std::atomic<std::uint64_t> latencyNanos_{0};
};

}  // namespace bs::game
