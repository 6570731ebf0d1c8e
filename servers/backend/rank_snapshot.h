// Ranks on the global boards from a sorted copy of every score, refreshed every short while:
// counting the players ahead of someone is a binary search instead of an index walk over
// up to every account.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace bs::backend {

// (score, account id) pairs, best first: higher score, then the older (smaller) id.
using Scores = std::vector<std::pair<std::int64_t, std::int64_t>>;

class RankSnapshots {
public:
    explicit RankSnapshots(int milliseconds) : lifetime_(milliseconds) {}

    bool enabled() const { return lifetime_.count() > 0; }

    // The place that (score, id) takes on the board named `key`, whose scores `load` reads
    // when the copy is missing or old. While one caller reloads, the others use the old copy.
    std::int64_t rank(const std::string& key, std::int64_t score, std::int64_t id, const std::function<Scores()>& load);

private:
    struct Snapshot {
        Scores scores;
        std::unordered_map<std::int64_t, std::int64_t> scoreOf;  // id -> score in the copy
        std::chrono::steady_clock::time_point expires;
    };
    struct Slot {
        std::shared_ptr<const Snapshot> current;
        bool loading = false;
    };

    std::chrono::milliseconds lifetime_;
    std::mutex mutex_;
    std::map<std::string, Slot> slots_;
};

}  // namespace bs::backend
