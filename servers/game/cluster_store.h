// The nodes' shared store: one Redis connection (hiredis), used from any thread. Every call
// answers nothing (an empty optional) when Redis cannot be reached or answers out of form, so a
// caller always tells "no" from "cannot say"; the connection is made again on the next call.
#pragma once

#include <chrono>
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
    // Deletes a lease only when this holder still has it.
    std::optional<bool> release(const std::string& key, const std::string& value);
    // A plain value that goes by itself after `ms`.
    std::optional<bool> put(const std::string& key, const std::string& value, std::int64_t ms);
    // The values of `keys`, in order; an absent key gives an empty optional.
    std::optional<std::vector<std::optional<std::string>>> getMany(const std::vector<std::string>& keys);
    std::optional<bool> ping();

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

}  // namespace bs::game
