// The nodes' shared store: one Redis connection (hiredis), used from any thread. Every call
// answers nothing (an empty optional) when Redis cannot be reached or answers out of form, so a
// caller always tells "no" from "cannot say"; the connection is made again on the next call.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <thread>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct redisContext;

namespace bs::game {

struct RedisAddress {
    std::string host;
    int port = 6379;
};

// "redis://HOST:PORT" (the port may be left out); the reason in `error` otherwise.
RedisAddress parseRedisUrl(const std::string& url, std::string& error);

class RedisStore {
public:
    RedisStore(RedisAddress address, std::chrono::milliseconds timeout);
    ~RedisStore();
    RedisStore(const RedisStore&) = delete;
    RedisStore& operator=(const RedisStore&) = delete;

    // A lease: SET key value NX PX ms. True when this caller holds it now.
    std::optional<bool> acquire(const std::string& key, const std::string& value, std::int64_t ms);
    // Extends a lease this holder still has; false once it is somebody else's or gone.
    std::optional<bool> renew(const std::string& key, const std::string& value, std::int64_t ms);
    // A table's (or private room's) lease: renewed by its holder, or taken back by it when it
    // ran out and the table's last checkpoint (`checkpoint`) is still the holder's.
    std::optional<bool> renewTable(const std::string& lease, const std::string& checkpoint, const std::string& holder,
                                   std::int64_t ms);
    // Where a checkpoint's writer is kept.
    static std::string writerKey(const std::string& checkpoint);
    // Deletes a lease only when this holder still has it.
    std::optional<bool> release(const std::string& key, const std::string& value);
    // A plain value that goes by itself after `ms`.
    std::optional<bool> put(const std::string& key, const std::string& value, std::int64_t ms);
    // The values of `keys`, in order; an absent key gives an empty optional.
    std::optional<std::vector<std::optional<std::string>>> getMany(const std::vector<std::string>& keys);
    std::optional<bool> ping();
    // A value kept until it is removed.
    std::optional<bool> set(const std::string& key, const std::string& value);
    std::optional<bool> remove(const std::string& key);
    // Sends `text` to every subscriber of `channel`.
    std::optional<bool> publish(const std::string& channel, const std::string& text);
    // A set of names kept until removed: adds one, removes one, lists them.
    std::optional<bool> addMember(const std::string& key, const std::string& member);
    std::optional<bool> removeMember(const std::string& key, const std::string& member);
    std::optional<std::vector<std::string>> members(const std::string& key);

    // Any one command; false when Redis answered with an error.
    std::optional<bool> send(const std::vector<std::string>& args);
    // Several commands written at once and their answers read after (one round trip for all);
    // how many Redis took before it answered no more.
    std::size_t sendAll(const std::deque<std::vector<std::string>>& commands);
    // The command `release` sends, for a caller that sends it later.
    static std::vector<std::string> releaseCommand(const std::string& key, const std::string& value);
    // Sets `key` to `value` only while `lease` holds `holder` (a check-and-set script).
    static std::vector<std::string> setWhileHeldCommand(const std::string& lease, const std::string& holder,
                                                        const std::string& key, const std::string& value);

    const RedisAddress& address() const { return address_; }

private:
    struct Reply;
    // One command; none when Redis is out of reach (the connection goes, to be made again).
    std::optional<Reply> command(const std::vector<std::string>& args);
    bool connect();

    RedisAddress address_;
    std::chrono::milliseconds timeout_;
    std::mutex mutex_;
    redisContext* context_ = nullptr;
};

// Commands sent in the order they were pushed, on a thread and a connection of their own, for a
// caller that must not wait a round trip (a table's thread: its checkpoints, seat records and the
// relay's messages). A command Redis cannot take is let go, as a call that failed would be; while
// Redis is out of reach the oldest commands give way beyond a limit.
class RedisQueue {
public:
    RedisQueue(RedisAddress address, std::chrono::milliseconds timeout);
    ~RedisQueue();
    RedisQueue(const RedisQueue&) = delete;
    RedisQueue& operator=(const RedisQueue&) = delete;

    void push(std::vector<std::string> args);
    // Waits until every command pushed so far has been sent; false when `within` ran out first.
    bool flush(std::chrono::milliseconds within);
    // Ends the thread; what is still queued is let go. Pushes after it are ignored.
    void stop();

private:
    void loop();

    RedisStore store_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable drained_;
    std::deque<std::vector<std::string>> queue_;
    bool sending_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

// One channel's messages, read on a thread of its own over a connection of its own (a
// subscribed connection can do nothing else); made again whenever Redis goes and comes back.
class RedisSubscriber {
public:
    using Handler = std::function<void(std::string message)>;
    RedisSubscriber(RedisAddress address, std::string channel, std::chrono::milliseconds retry, Handler handler);
    ~RedisSubscriber();
    RedisSubscriber(const RedisSubscriber&) = delete;
    RedisSubscriber& operator=(const RedisSubscriber&) = delete;

    // Ends the thread (a read under way is cut short).
    void stop();

private:
    void loop();

    RedisAddress address_;
    std::string channel_;
    std::chrono::milliseconds retry_;
    Handler handler_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    int fd_ = -1;  // the connection being read, to cut it short on stop
    std::thread thread_;
};

}  // namespace bs::game
