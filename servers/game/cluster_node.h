// This node's place among the game-server nodes that share one Redis: which tables it owns (a
// lease per table, renewed well before it runs out and released only by its holder), the
// private-room codes it has handed out (unique across the nodes), the players whose live
// connection is here (one across the nodes), and the seat counts the lobby shows for the tables
// other nodes own.
//
// Redis is the one shared store and nothing is agreed any other way. When it cannot be reached
// for a moment the node keeps what it owns: seated tables play on while their leases are surely
// still this node's, and whatever needs the store to be sure (a new seat, a new code) is refused.
// A table whose lease was last renewed three quarters of a lease ago (on this node's steady
// clock, counted from when the renewal was sent) is no longer played here: by the time the lease
// runs out in the store another node may have taken it, and this node cannot tell a store that
// is down for everyone from one cut off from it alone.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "cluster_store.h"
#include "game_settings.h"

namespace bs::game {

class ClusterNode {
public:
    using LogSink = std::function<void(const std::string&)>;
    // The seats taken at one of this node's tables, named by its key ("room:NAME").
    using SeatCounter = std::function<std::optional<int>(const std::string& key)>;

    ClusterNode(const GameSettings& settings, RedisAddress address, LogSink log);
    ~ClusterNode();
    ClusterNode(const ClusterNode&) = delete;
    ClusterNode& operator=(const ClusterNode&) = delete;

    // Takes the free leases among `tables` at once, then keeps renewing and taking on a thread
    // of its own.
    // `taken` hears of each table this node takes (from its checkpoint, if the last owner left one).
    void start(std::vector<std::string> tables, SeatCounter seats, std::function<void(const std::string&)> taken);
    // Ends the thread and gives every lease back.
    void stop();

    // What this node's leases carry: its name and a nonce of this run.
    const std::string& holder() const { return holder_; }
    // The store answered the last call.
    bool reachable() const { return reachable_.load(); }

    bool owns(const std::string& table) const;
    // The table's (or private room's, "private:CODE") lease was renewed recently enough that no
    // other node can have it: the one test before anything is played, settled or written.
    bool leaseHeld(const std::string& table) const;
    // The table stopped here without being sure of its lease: this node gives the lease up
    // (if it still has it), so the table is taken from its checkpoint by whichever node is first,
    // this one included.
    void letGo(const std::string& table);
    // `lost` hears of each table or room whose lease this node can no longer be sure of (run on
    // the node's thread): the table stops at once rather than at its next step.
    void onLeaseLost(std::function<void(const std::string& table)> lost);
    // The table's checkpoint, written only while this node holds its lease: a late write of a
    // node that lost the table never overwrites the new owner's.
    void writeCheckpoint(const std::string& table, const std::string& text);
    // Renews the lease of one of this node's tables (a seat is about to be taken there): empty
    // when the store cannot say, false when the table is not (or no longer) this node's.
    std::optional<bool> confirm(const std::string& table);

    // A new private room's code, kept while the room is open; false when another node has it.
    // Every open room's code is listed for the nodes too, so that when its node goes another
    // takes the room from its checkpoint as it takes a public table.
    std::optional<bool> claimCode(const std::string& code);
    void releaseCode(const std::string& code);
    // The room is closed: its code leaves the list and its checkpoint goes.
    void forgetRoom(const std::string& code);
    // `taken` hears of each private room whose code this node has just taken over (the code's
    // lease ran out or its node let it go); false there gives the code back at once.
    void onRoomTaken(std::function<bool(const std::string& code)> taken);
    // Renews the lease of one of this node's codes: empty when the store cannot say.
    std::optional<bool> confirmCode(const std::string& code);
    // The code names a room open on another node.
    bool codeElsewhere(const std::string& code);

    enum class Presence { Here, Elsewhere, Unknown };
    // Makes this node the one with the player's live connection, unless another node has it.
    // With `takeOver` (the player proved by a signed token) this node takes it even then, and
    // `previous` names the node whose connection must go.
    Presence claimPresence(const std::string& serverId, bool takeOver = false, std::string* previous = nullptr);
    void dropPresence(const std::string& serverId);

    // The holder of a table's lease or a private code's ("private:CODE"), none when it has none
    // or the store cannot say.
    std::optional<std::string> ownerOf(const std::string& table);
    // The store, for the relay's messages and records.
    RedisStore& store() { return store_; }
    // A write nobody waits for (a table's checkpoint, a relayed message): sent in order on the
    // store's own writer thread, so the caller's thread does not wait a round trip.
    void later(std::vector<std::string> command) { writer_.push(std::move(command)); }
    static std::string nodeChannel(const std::string& holder) { return "brightstake:node:" + holder; }

    // The seats taken at a table another node owns, as that node last said.
    std::optional<int> seatsElsewhere(const std::string& table) const;

    // The node holding the player's live connection, none when no node has it or the store
    // cannot say.
    std::optional<std::string> presenceOf(const std::string& serverId);
    // Every node says it is alive with a key of its own, renewed like the leases: which of
    // `holders` still do. Empty when the store cannot say.
    std::optional<std::vector<bool>> alive(const std::vector<std::string>& holders);
    // Runs on the node's thread after every pass (the relay checks its peers there).
    void setPassHook(std::function<void()> hook);

private:
    using Clock = std::chrono::steady_clock;
    void loop();
    void pass();
    // A renewal sent at `sent` succeeded: the lease is surely this node's until the fence time.
    void renewed(const std::string& table, Clock::time_point sent);
    void lapsed(const std::string& table);
    void takeRooms();
    template <class T>
    std::optional<T> note(std::optional<T> answer);

    const GameSettings& settings_;
    LogSink log_;
    std::string holder_;
    std::int64_t leaseMs_;
    RedisStore store_;
    RedisQueue writer_;
    std::atomic<bool> reachable_{true};

    mutable std::mutex mutex_;
    std::vector<std::string> tables_;
    std::set<std::string> owned_;
    std::set<std::string> codes_;
    std::set<std::string> present_;
    std::map<std::string, int> seatsElsewhere_;
    SeatCounter seats_;
    std::function<void(const std::string&)> taken_;
    std::function<void()> passHook_;
    std::function<bool(const std::string&)> roomTaken_;
    std::function<void(const std::string&)> lost_;
    // Until when each table's (and room's) lease is surely this node's.
    std::map<std::string, Clock::time_point> until_;
    // Tables stopped here whose leases are still to be given back.
    std::set<std::string> lettingGo_;

    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace bs::game
