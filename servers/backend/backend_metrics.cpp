// Counting requests for the metrics page.
#include "backend_metrics.h"

#include "common/process_metrics.h"

#include <sstream>

namespace bs::backend {
namespace {

// Tallies finished requests per endpoint and renders the totals as one Prometheus page. Recording
// and rendering share two maps under a single mutex, so a scrape never sees a request counted in
// one map but not yet in the other. These bounds are upper limits in seconds: they decide which
// buckets a request adds to and are also printed as the `le` labels. Their number must stay equal
// to the length of the `buckets` array in `Timing`, which is indexed by the same loops.
constexpr double kBounds[8] = {0.001, 0.005, 0.01, 0.025, 0.05, 0.1, 0.5, 2.5};

}  // namespace

void BackendMetrics::record(const std::string& route, unsigned status, std::chrono::microseconds elapsed) {
    const double seconds = static_cast<double>(elapsed.count()) / 1e6;
    std::lock_guard lock(mutex_);
    ++requests_[{route, status}];
    Timing& timing = timings_[route];
    ++timing.count;
    timing.seconds += seconds;
    for (std::size_t i = 0; i < std::size(kBounds); ++i) {
        // Buckets are cumulative, as a Prometheus histogram expects: 0.03 s adds to the 0.05, 0.1,
        // 0.5 and 2.5 buckets, while 3 s adds to none and shows only under +Inf, which is printed
        // from `count`.
        if (seconds <= kBounds[i]) ++timing.buckets[i];
    }
}

std::string BackendMetrics::prometheusText(std::int64_t accounts) const {
    std::ostringstream out;
    std::lock_guard lock(mutex_);
    out << "# HELP brightstake_backend_requests_total Requests answered, by endpoint and status.\n"
        << "# TYPE brightstake_backend_requests_total counter\n";
    for (const auto& [key, count] : requests_) {
        out << "brightstake_backend_requests_total{route=\"" << key.first << "\",status=\"" << key.second << "\"} "
            << count << "\n";
    }
    out << "# HELP brightstake_backend_request_seconds Time from a request read to its answer, by endpoint.\n"
        << "# TYPE brightstake_backend_request_seconds histogram\n";
    for (const auto& [route, timing] : timings_) {
        for (std::size_t i = 0; i < std::size(kBounds); ++i) {
            out << "brightstake_backend_request_seconds_bucket{route=\"" << route << "\",le=\"" << servers::metricNumber(kBounds[i]) << "\"} "
                << timing.buckets[i] << "\n";
        }
        out << "brightstake_backend_request_seconds_bucket{route=\"" << route << "\",le=\"+Inf\"} " << timing.count
            << "\n"
            << "brightstake_backend_request_seconds_sum{route=\"" << route << "\"} " << servers::metricNumber(timing.seconds) << "\n"
            << "brightstake_backend_request_seconds_count{route=\"" << route << "\"} " << timing.count << "\n";
    }
    out << "# HELP brightstake_backend_accounts Accounts in the database.\n"
        << "# TYPE brightstake_backend_accounts gauge\n"
        << "brightstake_backend_accounts " << accounts << "\n";
    out << servers::processMetricsText();
    return out.str();
}

}  // namespace bs::backend
