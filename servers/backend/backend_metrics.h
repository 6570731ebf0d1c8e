// Request counters and times per endpoint, written in the Prometheus text format.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace bs::backend {

class BackendMetrics {
public:
    void record(const std::string& route, unsigned status, std::chrono::microseconds elapsed);
    // `accounts` is a gauge read at the moment of the scrape.
    std::string prometheusText(std::int64_t accounts) const;

private:
    struct Timing {
        std::uint64_t count = 0;
        double seconds = 0;
        std::uint64_t buckets[8] = {};  // see kBounds in the .cpp
    };
    mutable std::mutex mutex_;
    std::map<std::pair<std::string, unsigned>, std::uint64_t> requests_;
    std::map<std::string, Timing> timings_;
};

}  // namespace bs::backend
