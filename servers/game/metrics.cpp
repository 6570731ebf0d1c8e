// Prometheus text of the server's counters.
#include "metrics.h"

#include "common/process_metrics.h"

#include <cstdio>
#include <sstream>

namespace bs::game {

// The names become the values of the "reason" label in the metrics text, so renaming one starts a
// new series for whoever reads them. Count is the size of the counter array and not a reason, so
// it falls through to "other".
std::string_view refusedName(Refused kind) {
    switch (kind) {
        case Refused::Malformed: return "malformed";
        case Refused::UnknownType: return "unknown_type";
        case Refused::BadFields: return "bad_fields";
        case Refused::Oversized: return "oversized";
        case Refused::Flood: return "flood";
        case Refused::NotIdentified: return "not_identified";
        case Refused::Identity: return "identity";
        case Refused::NotSeated: return "not_seated";
        case Refused::Bet: return "bet";
        case Refused::Room: return "room";
        case Refused::Count: break;
    }
    return "other";
}

// Each time is counted in one bucket only; prometheusText adds them up. A time equal to a bound
// belongs to that bound's bucket, as "le" demands. For example 0.0003 s passes the first three
// bounds and lands at index 3, the 0.0005 bucket. A time of 5 s passes all eight and lands at
// index 8, the extra slot for which the array is one longer than kBuckets.
void Metrics::roundLatency(double seconds) {
    std::size_t bucket = 0;
    while (bucket < kBuckets.size() && seconds > kBuckets[bucket]) ++bucket;
    latencyBuckets_[bucket].fetch_add(1, std::memory_order_relaxed);
    latencyCount_.fetch_add(1, std::memory_order_relaxed);
    // The sum is kept as whole nanoseconds, so an integer counter can hold it; a fraction of a
    // nanosecond is cut off.
    latencyNanos_.fetch_add(static_cast<std::uint64_t>(seconds * 1e9), std::memory_order_relaxed);
}

// The counters are read one after another with no lock, so rounds go on during a scrape and the
// figures need not belong to one instant.
std::string Metrics::prometheusText() const {
    std::ostringstream out;
    // `value` is auto because the gauges are signed and the counters unsigned.
    auto metric = [&out](const char* name, const char* kind, const char* help, auto value) {
        out << "# HELP " << name << ' ' << help << "\n# TYPE " << name << ' ' << kind << '\n' << name << ' ' << value << '\n';
    };
    // The gauge's name is not the counter's without "_total": parsers take both for one family.
    metric("brightstake_open_connections", "gauge", "Open WebSocket connections.", connections.load());
    metric("brightstake_connections_total", "counter", "WebSocket connections accepted.", connectionsTotal.load());
    metric("brightstake_tables", "gauge", "Tables open (public, tournament and private).", tables.load());
    metric("brightstake_seated_players", "gauge", "People seated at tables, bots not counted.", seatedPlayers.load());
    metric("brightstake_rounds_total", "counter", "Rolls settled.", rounds.load());
    metric("brightstake_messages_in_total", "counter", "Messages received.", messagesIn.load());
    metric("brightstake_messages_out_total", "counter", "Messages sent.", messagesOut.load());
    metric("brightstake_send_queue_drops_total", "counter", "Connections dropped for reading too slowly.",
           sendQueueDrops.load());
    metric("brightstake_idle_timeouts_total", "counter", "Connections closed for silence.", idleTimeouts.load());
    out << "# HELP brightstake_refused_messages_total Messages not acted on, by reason.\n"
           "# TYPE brightstake_refused_messages_total counter\n";
    // One family with a line for each reason, which is why HELP and TYPE are written once, before
    // the loop. Reasons with a count of zero are printed too.
    for (std::size_t i = 0; i < refused_.size(); ++i) {
        out << "brightstake_refused_messages_total{reason=\"" << refusedName(static_cast<Refused>(i)) << "\"} "
            << refused_[i].load() << '\n';
    }
    out << "# HELP brightstake_round_latency_seconds Settling one roll and handing out its messages.\n"
           "# TYPE brightstake_round_latency_seconds histogram\n";
    std::uint64_t cumulative = 0;
    char bound[32];
    for (std::size_t i = 0; i < kBuckets.size(); ++i) {
        // A histogram's buckets include all the smaller ones: stored counts of 2, 0 and 3 are
        // printed as 2, 2 and 5.
        cumulative += latencyBuckets_[i].load();
        std::snprintf(bound, sizeof bound, "%s", servers::metricNumber(kBuckets[i]).c_str());
        out << "brightstake_round_latency_seconds_bucket{le=\"" << bound << "\"} " << cumulative << '\n';
    }
    // The last slot holds times above every bound, so it is added after the loop and printed as
    // "+Inf".
    cumulative += latencyBuckets_.back().load();
    out << "brightstake_round_latency_seconds_bucket{le=\"+Inf\"} " << cumulative << '\n';
    // Turned back from nanoseconds to seconds, the unit in the metric's name.
    out << "brightstake_round_latency_seconds_sum " << servers::metricNumber(static_cast<double>(latencyNanos_.load()) / 1e9)
        << '\n';
    out << "brightstake_round_latency_seconds_count " << latencyCount_.load() << '\n';
    out << servers::processMetricsText();
    return out.str();
}

}  // namespace bs::game
