// Keeping and searching the sorted score copies.
#include "rank_snapshot.h"

#include <algorithm>

namespace bs::backend {
namespace {

// a comes before b on the board.
bool ahead(const std::pair<std::int64_t, std::int64_t>& a, const std::pair<std::int64_t, std::int64_t>& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
}

}  // namespace

std::int64_t RankSnapshots::rank(const std::string& key, std::int64_t score, std::int64_t id,
                                 const std::function<Scores()>& load) {
    std::shared_ptr<const Snapshot> snapshot;
    bool reload = false;
    {
        std::lock_guard lock(mutex_);
        Slot& slot = slots_[key];
        // Sharing ownership keeps this copy alive for the search after the lock is released, even
        // if another caller replaces it meanwhile.
        snapshot = slot.current;
        const bool old = !snapshot || std::chrono::steady_clock::now() >= snapshot->expires;
        if (old && !slot.loading) {
            slot.loading = true;
            reload = true;
        }
    }
    // Loading runs outside the lock, so a slow read does not hold up other boards. With no copy to
    // fall back on, a caller loads for itself even when another is already loading.
    if (reload || !snapshot) {
        auto fresh = std::make_shared<Snapshot>();
        try {
            fresh->scores = load();
        } catch (...) {
            std::lock_guard lock(mutex_);
            // Only the caller that set the flag clears it. Left set, it would stop later callers
            // from refreshing an expired copy.
            if (reload) slots_[key].loading = false;
            throw;
        }
        fresh->scoreOf.reserve(fresh->scores.size());
        for (const auto& [s, who] : fresh->scores) fresh->scoreOf.emplace(who, s);
        fresh->expires = std::chrono::steady_clock::now() + lifetime_;
        snapshot = fresh;
        std::lock_guard lock(mutex_);
        Slot& slot = slots_[key];
        if (reload) slot.loading = false;
        slot.current = fresh;
        // Old weeks' keys are dropped rather than kept for ever.
        if (slots_.size() > 64) {
            for (auto it = slots_.begin(); it != slots_.end();) {
                // A slot being loaded is kept because its flag is still in use, and this key's
                // slot was just filled.
                it = (it->first != key && !it->second.loading) ? slots_.erase(it) : std::next(it);
            }
        }
    }
    const std::pair<std::int64_t, std::int64_t> me{score, id};
    // Counts the entries ahead of me. With (900, 4), (800, 5), (700, 2) in the copy, score 750 for
    // id 5 gives 2; the player's own 800 is then taken off, so the place is 2.
    auto before = static_cast<std::int64_t>(
        std::lower_bound(snapshot->scores.begin(), snapshot->scores.end(), me, ahead) - snapshot->scores.begin());
    // The copy may still hold this player's older score ahead of the new one.
    if (const auto found = snapshot->scoreOf.find(id); found != snapshot->scoreOf.end()) {
        if (ahead({found->second, id}, me)) --before;
    }
    return before + 1;
}

}  // namespace bs::backend
