// Leases, codes, presence and seat counts in the shared store.
#include "cluster_node.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "secure_random.h"

namespace bs::game {

namespace {

const std::string kPrefix = "brightstake:";

std::string ownerKey(const std::string& table) { return kPrefix + "owner:" + table; }
std::string seatsKey(const std::string& table) { return kPrefix + "seats:" + table; }
std::string codeKey(const std::string& code) { return kPrefix + "code:" + code; }
std::string presenceKey(const std::string& serverId) { return kPrefix + "presence:" + serverId; }
std::string aliveKey(const std::string& holder) { return kPrefix + "alive:" + holder; }
const std::string kRooms = kPrefix + "private-rooms";
std::string checkpointKey(const std::string& table) { return kPrefix + "checkpoint:" + table; }
const std::string kPrivate = "private:";
// The lease of a table, or of a private room's code.
std::string leaseKey(const std::string& table) {
    return table.rfind(kPrivate, 0) == 0 ? codeKey(table.substr(kPrivate.size())) : ownerKey(table);
}

// A holder as the nodes write them: a name, a slash and the run's nonce.
bool holderForm(const std::string& holder) { return holder.size() <= 160 && holder.find('/') != std::string::npos; }

// A seat count as another node wrote it; anything else is not believed.
std::optional<int> readCount(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    int value = -1;
    const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (ec != std::errc() || end != text->data() + text->size() || value < 0 || value > 4) return std::nullopt;
    return value;
}

std::chrono::milliseconds callTimeout(std::int64_t leaseMs) {
    // A call must never take long enough for a lease to run out waiting for it.
    return std::chrono::milliseconds(std::clamp<std::int64_t>(leaseMs / 4, 20, 1000));
}

}  // namespace

ClusterNode::ClusterNode(const GameSettings& settings, RedisAddress address, LogSink log)
    : settings_(settings), log_(std::move(log)), holder_(settings.nodeId + "/" + secureCode(16, "0123456789abcdef")),
      leaseMs_(std::max<std::int64_t>(50, static_cast<std::int64_t>(settings.leaseSeconds * 1000))),
      store_(address, callTimeout(leaseMs_)), writer_(std::move(address), callTimeout(leaseMs_)) {}

ClusterNode::~ClusterNode() { stop(); }

template <class T>
std::optional<T> ClusterNode::note(std::optional<T> answer) {
    const bool was = reachable_.exchange(answer.has_value());
    if (was && !answer) log_("the shared store at " + store_.address().host + ":" + std::to_string(store_.address().port) +
                             " does not answer: seated tables play on, new seats are refused");
    if (!was && answer) {
        log_("the shared store answers again");
        // The tables that played on meanwhile stay sure until this pass has renewed them (or
        // found them taken).
        const auto until = Clock::now() + std::chrono::milliseconds(leaseMs_ - leaseMs_ / 4);
        std::lock_guard lock(mutex_);
        for (auto& [table, sure] : until_) sure = std::max(sure, until);
    }
    return answer;
}

void ClusterNode::start(std::vector<std::string> tables, SeatCounter seats, std::function<void(const std::string&)> taken) {
    {
        std::lock_guard lock(mutex_);
        tables_ = std::move(tables);
        seats_ = std::move(seats);
        taken_ = std::move(taken);
    }
    pass();
    std::size_t owned = 0;
    {
        std::lock_guard lock(mutex_);
        owned = owned_.size();
    }
    log_("node " + holder_ + " in the cluster at " + store_.address().host + ":" + std::to_string(store_.address().port) +
         ": owns " + std::to_string(owned) + " of " + std::to_string(tables_.size()) + " tables");
    thread_ = std::thread([this] { loop(); });
}

void ClusterNode::stop() {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    // The last checkpoints are in the store before the leases go: the next node reads them.
    if (!writer_.flush(std::chrono::seconds(2))) log_("stopping with writes to the shared store unsent");
    writer_.stop();
    std::set<std::string> owned, codes, present;
    {
        std::lock_guard lock(mutex_);
        until_.clear();
        owned.swap(owned_);
        codes.swap(codes_);
        present.swap(present_);
    }
    // (The seat counts go by themselves with their time.)
    for (const auto& table : owned) store_.release(ownerKey(table), holder_);
    for (const auto& code : codes) store_.release(codeKey(code), holder_);
    for (const auto& id : present) store_.release(presenceKey(id), holder_);
    store_.remove(aliveKey(holder_));
}

void ClusterNode::loop() {
    // Renewed three times a lease: two renewals may fail before another node can take over.
    const auto period = std::chrono::milliseconds(std::max<std::int64_t>(10, leaseMs_ / 3));
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (wake_.wait_for(lock, period, [this] { return stopping_; })) break;
        lock.unlock();
        pass();
        lock.lock();
    }
}

void ClusterNode::pass() {
    std::vector<std::string> tables, codes, present;
    std::set<std::string> owned;
    SeatCounter seats;
    std::function<void(const std::string&)> taken;
    std::vector<std::string> newlyTaken, lost;
    std::set<std::string> lettingGo;
    {
        std::lock_guard lock(mutex_);
        lettingGo = lettingGo_;
        taken = taken_;
        tables = tables_;
        codes.assign(codes_.begin(), codes_.end());
        present.assign(present_.begin(), present_.end());
        owned = owned_;
        seats = seats_;
    }
    // Tables stopped here give their leases back first: the next owner need not wait them out.
    for (const auto& table : lettingGo) {
        if (!note(store_.release(leaseKey(table), holder_))) continue;
        std::lock_guard lock(mutex_);
        lettingGo_.erase(table);
    }
    // This node is alive as long as the key is: the nodes whose players it seats watch it.
    note(store_.put(aliveKey(holder_), "1", leaseMs_));
    std::vector<std::string> elsewhere;
    for (const auto& table : tables) {
        const bool mine = owned.count(table) != 0;
        const auto sent = Clock::now();
        // A table of a node that went quiet is taken by the first node to find its lease gone.
        const auto held = note(mine ? store_.renewTable(ownerKey(table), checkpointKey(table), holder_, leaseMs_)
                                    : store_.acquire(ownerKey(table), holder_, leaseMs_));
        if (!held) {
            // Out of reach: a seated table plays on. Should this node alone be cut off, another
            // may take the table once the lease runs out; the ledger then takes the seats' money
            // from that node only, and this one stops as soon as the store says so.
            if (mine) renewed(table, sent);
            else elsewhere.push_back(table);
            continue;
        }
        if (*held && !mine) {
            log_("table " + table + " is now this node's");
            newlyTaken.push_back(table);
        }
        if (!*held && mine) {
            log_("table " + table + " is no longer this node's: its lease ran out");
            lapsed(table);
            lost.push_back(table);
        }
        if (*held) {
            owned.insert(table);
            renewed(table, sent);
        } else {
            owned.erase(table);
            elsewhere.push_back(table);
        }
        if (*held && seats) {
            if (const auto count = seats(table)) store_.put(seatsKey(table), std::to_string(*count), leaseMs_);
        }
    }
    for (const auto& code : codes) {
        const auto sent = Clock::now();
        const auto held = note(store_.renewTable(codeKey(code), checkpointKey(kPrivate + code), holder_, leaseMs_));
        if (!held || *held) renewed(kPrivate + code, sent);  // out of reach: it plays on, as a table does
        if (held && !*held) {
            log_("private room " + code + " is no longer this node's: its code's lease ran out");
            lapsed(kPrivate + code);
            lost.push_back(kPrivate + code);
        }
    }
    // (A presence another node took over since fails to renew, and is left to that node.)
    for (const auto& id : present) note(store_.renew(presenceKey(id), holder_, leaseMs_));

    takeRooms();

    std::vector<std::string> keys;
    for (const auto& table : elsewhere) keys.push_back(seatsKey(table));
    const auto counts = note(store_.getMany(keys));
    // A table just taken gets its seats back from the checkpoint before this node says it owns
    // it: a join let in first would find people seated and the checkpoint's seats left out.
    if (taken) {
        for (const auto& table : newlyTaken) taken(table);
    }
    std::unique_lock lock(mutex_);
    if (stopping_) return;
    // A table stopped here meanwhile is not this node's, whatever this pass found.
    for (const auto& table : lettingGo_) owned.erase(table);
    owned_ = std::move(owned);
    // Leases this node could not renew in time (the store out of reach, or this node stalled).
    const auto now = Clock::now();
    for (const auto& [table, until] : until_) {
        if (now >= until && reachable_.load()) lost.push_back(table);
    }
    const auto onLost = lost_;
    if (counts) {
        seatsElsewhere_.clear();
        for (std::size_t i = 0; i < elsewhere.size(); ++i) {
            if (const auto count = readCount((*counts)[i])) seatsElsewhere_[elsewhere[i]] = *count;
        }
    }
    const auto hook = passHook_;
    lock.unlock();
    if (onLost) {
        for (const auto& table : lost) onLost(table);
    }
    if (hook) hook();
}

void ClusterNode::renewed(const std::string& table, Clock::time_point sent) {
    // The store counts the lease from when the renewal reached it, never before it was sent; a
    // quarter of the lease is left for the clocks' drift and a call still on its way.
    const auto safe = std::chrono::milliseconds(leaseMs_ - leaseMs_ / 4);
    std::lock_guard lock(mutex_);
    if (lettingGo_.count(table) == 0) until_[table] = sent + safe;
}

void ClusterNode::lapsed(const std::string& table) {
    std::lock_guard lock(mutex_);
    until_.erase(table);
}

bool ClusterNode::leaseHeld(const std::string& table) const {
    std::lock_guard lock(mutex_);
    const auto found = until_.find(table);
    if (found == until_.end()) return false;
    // With the store out of reach a seated table plays on: nobody else can take it there, and
    // should this node alone be cut off, the ledger takes the seats' money from the new owner
    // only. A node that merely stalled still finds the store answering, and stops.
    if (!reachable_.load()) return true;
    return Clock::now() < found->second;
}

void ClusterNode::letGo(const std::string& table) {
    std::lock_guard lock(mutex_);
    if (table.rfind(kPrivate, 0) == 0) codes_.erase(table.substr(kPrivate.size()));
    else owned_.erase(table);
    until_.erase(table);
    lettingGo_.insert(table);
}

void ClusterNode::onLeaseLost(std::function<void(const std::string& table)> lost) {
    std::lock_guard lock(mutex_);
    lost_ = std::move(lost);
}

void ClusterNode::writeCheckpoint(const std::string& table, const std::string& text) {
    writer_.push(RedisStore::setWhileHeldCommand(leaseKey(table), holder_, checkpointKey(table), text));
}

void ClusterNode::takeRooms() {
    std::function<bool(const std::string&)> taken;
    std::set<std::string> mine;
    {
        std::lock_guard lock(mutex_);
        taken = roomTaken_;
        mine = codes_;
    }
    if (!taken) return;
    const auto listed = note(store_.members(kRooms));
    if (!listed) return;
    std::vector<std::string> codes;
    for (const auto& code : *listed) {
        // A code as this node's lobby makes them; anything else is not another node's room.
        const bool form = !code.empty() && code.size() <= 32 &&
                          std::all_of(code.begin(), code.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
        if (form && mine.count(code) == 0) codes.push_back(code);
    }
    if (codes.empty()) return;
    std::vector<std::string> keys;
    for (const auto& code : codes) keys.push_back(codeKey(code));
    const auto holders = note(store_.getMany(keys));
    if (!holders) return;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if ((*holders)[i]) continue;  // its node still keeps it
        const auto sent = Clock::now();
        const auto claimed = note(store_.acquire(keys[i], holder_, leaseMs_));
        if (!claimed || !*claimed) continue;
        renewed(kPrivate + codes[i], sent);
        {
            std::lock_guard lock(mutex_);
            if (stopping_) {
                store_.release(keys[i], holder_);
                return;
            }
            codes_.insert(codes[i]);
        }
        log_("private room " + codes[i] + " is now this node's");
        if (!taken(codes[i])) forgetRoom(codes[i]);
    }
}

void ClusterNode::onRoomTaken(std::function<bool(const std::string& code)> taken) {
    std::lock_guard lock(mutex_);
    roomTaken_ = std::move(taken);
}

void ClusterNode::forgetRoom(const std::string& code) {
    {
        std::lock_guard lock(mutex_);
        codes_.erase(code);
        until_.erase(kPrivate + code);
    }
    // After the room's last checkpoint, which may still be on its way: no node takes the code
    // before the room has left the list.
    writer_.push({"SREM", kRooms, code});
    writer_.push({"DEL", checkpointKey("private:" + code), RedisStore::writerKey(checkpointKey("private:" + code))});
    writer_.push(RedisStore::releaseCommand(codeKey(code), holder_));
}

void ClusterNode::setPassHook(std::function<void()> hook) {
    std::lock_guard lock(mutex_);
    passHook_ = std::move(hook);
}

std::optional<std::vector<bool>> ClusterNode::alive(const std::vector<std::string>& holders) {
    std::vector<std::string> keys;
    for (const auto& holder : holders) keys.push_back(aliveKey(holder));
    const auto values = note(store_.getMany(keys));
    if (!values) return std::nullopt;
    std::vector<bool> answer;
    for (const auto& value : *values) answer.push_back(value.has_value());
    return answer;
}

std::optional<std::string> ClusterNode::presenceOf(const std::string& serverId) {
    const auto values = note(store_.getMany({presenceKey(serverId)}));
    if (!values || values->empty() || !values->front() || !holderForm(*values->front())) return std::nullopt;
    return values->front();
}

bool ClusterNode::owns(const std::string& table) const {
    std::lock_guard lock(mutex_);
    return owned_.count(table) != 0;
}

std::optional<bool> ClusterNode::confirm(const std::string& table) {
    if (!owns(table)) return false;
    const auto sent = Clock::now();
    const auto held = note(store_.renewTable(ownerKey(table), checkpointKey(table), holder_, leaseMs_));
    if (held && *held) renewed(table, sent);
    if (held && !*held) {
        std::lock_guard lock(mutex_);
        owned_.erase(table);
        until_.erase(table);
    }
    return held;
}

std::optional<bool> ClusterNode::claimCode(const std::string& code) {
    const auto sent = Clock::now();
    const auto claimed = note(store_.acquire(codeKey(code), holder_, leaseMs_));
    if (claimed && *claimed) {
        renewed(kPrivate + code, sent);
        {
            std::lock_guard lock(mutex_);
            codes_.insert(code);
        }
        note(store_.addMember(kRooms, code));
    }
    return claimed;
}

void ClusterNode::releaseCode(const std::string& code) {
    {
        std::lock_guard lock(mutex_);
        until_.erase(kPrivate + code);
        if (codes_.erase(code) == 0) return;
    }
    note(store_.release(codeKey(code), holder_));
}

std::optional<bool> ClusterNode::confirmCode(const std::string& code) {
    const auto sent = Clock::now();
    const auto held = note(store_.renewTable(codeKey(code), checkpointKey(kPrivate + code), holder_, leaseMs_));
    if (held && *held) renewed(kPrivate + code, sent);
    if (held && !*held) lapsed(kPrivate + code);
    return held;
}

bool ClusterNode::codeElsewhere(const std::string& code) {
    const auto values = note(store_.getMany({codeKey(code)}));
    return values && !values->empty() && values->front() && *values->front() != holder_;
}

ClusterNode::Presence ClusterNode::claimPresence(const std::string& serverId, bool takeOver, std::string* previous) {
    const std::string key = presenceKey(serverId);
    auto here = note(store_.renew(key, holder_, leaseMs_));
    if (here && !*here) here = note(store_.acquire(key, holder_, leaseMs_));
    if (!here) return Presence::Unknown;
    if (!*here && takeOver) {
        // The player proved who it is: the newer connection wins, as on one node. The other
        // node's renewals fail from now on and its release leaves this node's value be.
        const auto holder = presenceOf(serverId);
        here = note(store_.put(key, holder_, leaseMs_));
        if (!here) return Presence::Unknown;
        if (*here && holder && previous) *previous = *holder;
    }
    if (!*here) return Presence::Elsewhere;
    std::lock_guard lock(mutex_);
    present_.insert(serverId);
    return Presence::Here;
}

void ClusterNode::dropPresence(const std::string& serverId) {
    {
        std::lock_guard lock(mutex_);
        if (present_.erase(serverId) == 0) return;
    }
    note(store_.release(presenceKey(serverId), holder_));
}

std::optional<std::string> ClusterNode::ownerOf(const std::string& table) {
    const std::string privatePrefix = "private:";
    const std::string key = table.rfind(privatePrefix, 0) == 0 ? codeKey(table.substr(privatePrefix.size())) : ownerKey(table);
    const auto values = note(store_.getMany({key}));
    if (!values || values->empty() || !values->front() || !holderForm(*values->front())) return std::nullopt;
    return values->front();
}

std::optional<int> ClusterNode::seatsElsewhere(const std::string& table) const {
    std::lock_guard lock(mutex_);
    const auto found = seatsElsewhere_.find(table);
    if (found == seatsElsewhere_.end()) return std::nullopt;
    return found->second;
}

}  // namespace bs::game
