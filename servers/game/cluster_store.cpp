// The shared store over hiredis's blocking API, with a time-out on every call.
#include "cluster_store.h"

#include <hiredis/hiredis.h>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <sys/socket.h>
#include <sys/time.h>

namespace bs::game {

namespace {

// Only the holder may extend or end a lease: the value names the holder.
constexpr const char* kRenewScript =
    "if redis.call('get', KEYS[1]) == ARGV[1] then return redis.call('pexpire', KEYS[1], ARGV[2]) else return 0 end";
// Compare and delete run as one script, so no other client's command comes between them. Done as
// two calls, a lease that ran out in between and was taken by another node would be deleted from
// under its new holder.
constexpr const char* kReleaseScript =
    "if redis.call('get', KEYS[1]) == ARGV[1] then return redis.call('del', KEYS[1]) else return 0 end";
// A table's checkpoint is written only by its lease's holder, and says who wrote it (KEYS[3]).
constexpr const char* kSetWhileHeldScript =
    "if redis.call('get', KEYS[1]) == ARGV[1] then redis.call('set', KEYS[3], ARGV[1]); "
    "return redis.call('set', KEYS[2], ARGV[2]) else return 0 end";
// A table's lease renewed by its holder; or taken back by it when the lease ran out while the
// store was out of reach and nobody took the table meanwhile (the last checkpoint is still the
// holder's own), so a table that played on through the outage goes on.
constexpr const char* kRenewTableScript =
    "local v = redis.call('get', KEYS[1]) "
    "if v == ARGV[1] then return redis.call('pexpire', KEYS[1], ARGV[2]) end "
    "if v == false and redis.call('get', KEYS[2]) == ARGV[1] then "
    "redis.call('set', KEYS[1], ARGV[1], 'PX', ARGV[2]) return 1 end "
    "return 0";

// Splits into whole seconds and the rest in microseconds, since `tv_usec` has to stay below
// 1000000: 1500 ms gives 1 s and 500000 us.
timeval toTimeval(std::chrono::milliseconds ms) {
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(ms.count() / 1000);
    tv.tv_usec = static_cast<suseconds_t>((ms.count() % 1000) * 1000);
    return tv;
}

}  // namespace

RedisAddress parseRedisUrl(const std::string& url, std::string& error) {
    RedisAddress address;
    constexpr std::string_view scheme = "redis://";
    if (url.rfind(scheme, 0) != 0) {
        error = "\"" + url + "\" is no redis://HOST:PORT address";
        return address;
    }
    std::string rest = url.substr(scheme.size());
    if (const auto slash = rest.find('/'); slash != std::string::npos) rest.resize(slash);
    // The text repeats no part of the address, so the password does not show up in it.
    if (rest.find('@') != std::string::npos) {
        error = "a password does not go in the address";
        return address;
    }
    // Without a colon `colon` is npos, so the whole rest becomes the host and the port keeps its
    // default of 6379.
    const auto colon = rest.rfind(':');
    address.host = rest.substr(0, colon);
    if (colon != std::string::npos) {
        const std::string port = rest.substr(colon + 1);
        int value = 0;
        const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
        // The `end` check refuses trailing characters such as "6380x". An empty port, as in
        // "cache:", fails in `from_chars`, and 70000 parses but falls outside the range.
        if (ec != std::errc() || end != port.data() + port.size() || value < 1 || value > 65535) {
            error = "\"" + port + "\" is no port";
            return address;
        }
        address.port = value;
    }
    if (address.host.empty()) error = "the address names no host";
    return address;
}

// Our own copy of the parts of a hiredis reply that the callers use, so `command` can free the
// reply before it returns. `type` keeps hiredis's constant, which is how a nil is told from an
// empty string.
struct RedisStore::Reply {
    int type = 0;
    long long integer = 0;
    std::string text;
    std::vector<std::optional<std::string>> items;  // an array of strings (or nils)
};

RedisStore::RedisStore(RedisAddress address, std::chrono::milliseconds timeout)
    : address_(std::move(address)), timeout_(timeout) {}

RedisStore::~RedisStore() {
    if (context_) redisFree(context_);
}

// Call it with `mutex_` held. A context that exists is taken as connected without a test; a dead
// one shows only when a command fails on it, and that failure resets `context_` so the next call
// connects anew.
bool RedisStore::connect() {
    if (context_) return true;
    context_ = redisConnectWithTimeout(address_.host.c_str(), address_.port, toTimeval(timeout_));
    // hiredis reports a failed connect through a context with `err` set, not only through null, so
    // that context still has to be freed. The connect time-out covers connecting alone;
    // `redisSetTimeout` sets the one for later reads and writes.
    if (context_ == nullptr || context_->err != 0 || redisSetTimeout(context_, toTimeval(timeout_)) != REDIS_OK) {
        if (context_) redisFree(context_);
        context_ = nullptr;
        return false;
    }
    return true;
}

std::optional<RedisStore::Reply> RedisStore::command(const std::vector<std::string>& args) {
    // Held for the whole round trip: replies carry no name of their request, so two threads
    // sharing the connection could otherwise read each other's answers.
    std::lock_guard lock(mutex_);
    if (!connect()) return std::nullopt;
    std::vector<const char*> argv;
    std::vector<std::size_t> lengths;
    for (const auto& a : args) {
        argv.push_back(a.data());
        lengths.push_back(a.size());
    }
    // Every argument goes as its own binary-safe string: no value can change the command.
    auto* raw = static_cast<redisReply*>(
        redisCommandArgv(context_, static_cast<int>(argv.size()), argv.data(), lengths.data()));
    // Null means the connection failed or timed out. It can't be kept, because a late answer would
    // be read as the reply to the next command. Redis may still have carried out this one.
    if (raw == nullptr) {
        redisFree(context_);
        context_ = nullptr;
        return std::nullopt;
    }
    Reply reply;
    reply.type = raw->type;
    reply.integer = raw->integer;
    if (raw->str) reply.text.assign(raw->str, raw->len);
    if (raw->type == REDIS_REPLY_ARRAY) {
        for (std::size_t i = 0; i < raw->elements; ++i) {
            const redisReply* item = raw->element[i];
            // Items keep their positions, with nils and non-string items as empty optionals, so
            // `getMany` can match values to keys by index.
            if (item->type == REDIS_REPLY_STRING) reply.items.emplace_back(std::string(item->str, item->len));
            else reply.items.emplace_back(std::nullopt);
        }
    }
    freeReplyObject(raw);
    // An error answer counts as "cannot say" for the callers, but the connection is still good and
    // stays open.
    if (reply.type == REDIS_REPLY_ERROR) return std::nullopt;
    return reply;
}

// Value and expiry go in one command, so a lease can't be left without an end if the node dies
// between two. False comes also when this same caller already holds the key; extending it is the
// work of `renew`.
std::optional<bool> RedisStore::acquire(const std::string& key, const std::string& value, std::int64_t ms) {
    const auto reply = command({"SET", key, value, "NX", "PX", std::to_string(ms)});
    if (!reply) return std::nullopt;
    if (reply->type == REDIS_REPLY_NIL) return false;
    if (reply->type == REDIS_REPLY_STATUS && reply->text == "OK") return true;
    return std::nullopt;
}

std::optional<bool> RedisStore::renew(const std::string& key, const std::string& value, std::int64_t ms) {
    // The "1" is the number of keys: one argument after it becomes KEYS, the rest ARGV.
    const auto reply = command({"EVAL", kRenewScript, "1", key, value, std::to_string(ms)});
    if (!reply || reply->type != REDIS_REPLY_INTEGER) return std::nullopt;
    return reply->integer == 1;
}

// The script sees the lease as KEYS[1] and the writer's record as KEYS[2]. A lease held by another
// gives false, and so does an expired one whose checkpoint was last written by another node.
std::optional<bool> RedisStore::renewTable(const std::string& lease, const std::string& checkpoint,
                                           const std::string& holder, std::int64_t ms) {
    const auto reply = command({"EVAL", kRenewTableScript, "2", lease, writerKey(checkpoint), holder, std::to_string(ms)});
    if (!reply || reply->type != REDIS_REPLY_INTEGER) return std::nullopt;
    return reply->integer == 1;
}

// `renewTable` and `setWhileHeldCommand` both get the name here. They must agree on it, or a
// holder could not take back its expired lease.
std::string RedisStore::writerKey(const std::string& checkpoint) { return checkpoint + ":by"; }

std::optional<bool> RedisStore::release(const std::string& key, const std::string& value) {
    const auto reply = command({"EVAL", kReleaseScript, "1", key, value});
    if (!reply || reply->type != REDIS_REPLY_INTEGER) return std::nullopt;
    return reply->integer == 1;
}

std::optional<bool> RedisStore::put(const std::string& key, const std::string& value, std::int64_t ms) {
    const auto reply = command({"SET", key, value, "PX", std::to_string(ms)});
    if (!reply) return std::nullopt;
    return reply->type == REDIS_REPLY_STATUS && reply->text == "OK";
}

std::optional<std::vector<std::optional<std::string>>> RedisStore::getMany(const std::vector<std::string>& keys) {
    // Redis refuses MGET without keys, so an empty list is answered here with no round trip.
    if (keys.empty()) return std::vector<std::optional<std::string>>{};
    std::vector<std::string> args{"MGET"};
    args.insert(args.end(), keys.begin(), keys.end());
    auto reply = command(args);
    // The size check keeps the promise that item i belongs to key i.
    if (!reply || reply->type != REDIS_REPLY_ARRAY || reply->items.size() != keys.size()) return std::nullopt;
    return std::move(reply->items);
}

std::optional<bool> RedisStore::ping() {
    const auto reply = command({"PING"});
    if (!reply) return std::nullopt;
    return reply->type == REDIS_REPLY_STATUS && reply->text == "PONG";
}

// A plain SET also clears an expiry the key had from an earlier `put`.
std::optional<bool> RedisStore::set(const std::string& key, const std::string& value) {
    const auto reply = command({"SET", key, value});
    if (!reply) return std::nullopt;
    return reply->type == REDIS_REPLY_STATUS && reply->text == "OK";
}

// False means the key was not there, which is no failure.
std::optional<bool> RedisStore::remove(const std::string& key) {
    const auto reply = command({"DEL", key});
    if (!reply || reply->type != REDIS_REPLY_INTEGER) return std::nullopt;
    return reply->integer > 0;
}

// Redis answers with the number of subscribers reached, so false means nobody was listening. The
// message is not kept for later.
std::optional<bool> RedisStore::publish(const std::string& channel, const std::string& text) {
    const auto reply = command({"PUBLISH", channel, text});
    if (!reply || reply->type != REDIS_REPLY_INTEGER) return std::nullopt;
    return reply->integer > 0;
}

// False means the member was already in the set.
std::optional<bool> RedisStore::addMember(const std::string& key, const std::string& member) {
    const auto reply = command({"SADD", key, member});
    if (!reply || reply->type != REDIS_REPLY_INTEGER) return std::nullopt;
    return reply->integer > 0;
}

std::optional<bool> RedisStore::removeMember(const std::string& key, const std::string& member) {
    const auto reply = command({"SREM", key, member});
    if (!reply || reply->type != REDIS_REPLY_INTEGER) return std::nullopt;
    return reply->integer > 0;
}

// A key that does not exist gives an empty list, not an empty optional. The names come in no
// particular order.
std::optional<std::vector<std::string>> RedisStore::members(const std::string& key) {
    const auto reply = command({"SMEMBERS", key});
    if (!reply || reply->type != REDIS_REPLY_ARRAY) return std::nullopt;
    std::vector<std::string> names;
    for (const auto& item : reply->items) {
        if (item) names.push_back(*item);
    }
    return names;
}

std::optional<bool> RedisStore::send(const std::vector<std::string>& args) {
    const auto reply = command(args);
    if (!reply) return std::nullopt;
    return reply->type != REDIS_REPLY_ERROR;
}

// The appended commands gather in the context's buffer, and the first `redisGetReply` writes them
// out. Answers come in the order of the commands, so the result counts from the front of
// `commands`. A command left unanswered may still have run.
std::size_t RedisStore::sendAll(const std::deque<std::vector<std::string>>& commands) {
    std::lock_guard lock(mutex_);
    if (commands.empty() || !connect()) return 0;
    std::vector<const char*> argv;
    std::vector<std::size_t> lengths;
    for (const auto& args : commands) {
        argv.clear();
        lengths.clear();
        for (const auto& a : args) {
            argv.push_back(a.data());
            lengths.push_back(a.size());
        }
        if (redisAppendCommandArgv(context_, static_cast<int>(argv.size()), argv.data(), lengths.data()) != REDIS_OK) break;
    }
    std::size_t answered = 0;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        void* raw = nullptr;
        if (redisGetReply(context_, &raw) != REDIS_OK || raw == nullptr) {
            // Out of reach mid-way: the connection is made again on the next call.
            redisFree(context_);
            context_ = nullptr;
            break;
        }
        freeReplyObject(raw);
        ++answered;
    }
    return answered;
}

// Must stay in step with `release`: same script, same key count, same argument order.
std::vector<std::string> RedisStore::releaseCommand(const std::string& key, const std::string& value) {
    return {"EVAL", kReleaseScript, "1", key, value};
}

// The script's order differs from the parameters: KEYS are the lease, the value's key and the
// writer's key, ARGV the holder and the value. Value and writer are set in one script, so the
// record `renewTable` relies on matches the checkpoint.
std::vector<std::string> RedisStore::setWhileHeldCommand(const std::string& lease, const std::string& holder,
                                                         const std::string& key, const std::string& value) {
    return {"EVAL", kSetWhileHeldScript, "3", lease, key, writerKey(key), holder, value};
}

namespace {
// Commands kept while Redis does not answer; past this the oldest go.
constexpr std::size_t kQueueLimit = 100000;
}  // namespace

RedisQueue::RedisQueue(RedisAddress address, std::chrono::milliseconds timeout) : store_(std::move(address), timeout) {
    // Started in the body, when all the members `loop` uses have been built.
    thread_ = std::thread([this] { loop(); });
}

RedisQueue::~RedisQueue() { stop(); }

void RedisQueue::push(std::vector<std::string> args) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        // At the limit each push drops the oldest command, so memory stays bounded and the newest
        // state is what survives.
        if (queue_.size() >= kQueueLimit) queue_.pop_front();
        queue_.push_back(std::move(args));
    }
    wake_.notify_one();
}

bool RedisQueue::flush(std::chrono::milliseconds within) {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough: `loop` may have taken the commands out and still be sending
    // them, which `sending_` tells. A stop ends the wait too.
    return drained_.wait_for(lock, within, [this] { return (queue_.empty() && !sending_) || stopping_; });
}

void RedisQueue::stop() {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    drained_.notify_all();
    // A batch already taken out is still worked through before the join returns. It must not be
    // called on the queue's own thread, which would then join itself.
    if (thread_.joinable()) thread_.join();
}

void RedisQueue::loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        // Everything queued so far goes in one sweep, in order.
        std::deque<std::vector<std::string>> batch;
        // Taking the whole queue lets the lock go during the network calls, so `push` does not
        // wait for Redis.
        batch.swap(queue_);
        sending_ = true;
        lock.unlock();
        // Pipelined in slices: one round trip for each, and no slice so large that a time-out
        // cuts it short.
        while (!batch.empty()) {
            // A batch of 1200 goes as 512, 512 and 176.
            const std::size_t take = std::min<std::size_t>(batch.size(), 512);
            std::deque<std::vector<std::string>> slice(std::make_move_iterator(batch.begin()),
                                                       std::make_move_iterator(batch.begin() + static_cast<std::ptrdiff_t>(take)));
            batch.erase(batch.begin(), batch.begin() + static_cast<std::ptrdiff_t>(take));
            // The count is not used: commands of a slice that failed are not queued again, and the
            // next slice tries to connect anew.
            store_.sendAll(slice);
        }
        lock.lock();
        sending_ = false;
        // If more was pushed meanwhile, nobody is told yet; the wait above passes at once and the
        // next sweep follows.
        if (queue_.empty()) drained_.notify_all();
    }
}

// `retry` serves both as the time-out of a connect and as the pause between attempts. `handler`
// runs on the reading thread, so a slow one holds up later messages, and it must not call `stop`,
// which joins that thread.
RedisSubscriber::RedisSubscriber(RedisAddress address, std::string channel, std::chrono::milliseconds retry,
                                 Handler handler)
    : address_(std::move(address)), channel_(std::move(channel)), retry_(retry), handler_(std::move(handler)) {
    thread_ = std::thread([this] { loop(); });
}

RedisSubscriber::~RedisSubscriber() { stop(); }

void RedisSubscriber::stop() {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        stopping_ = true;
        // Shutting the socket down wakes the blocked read but leaves the closing to `loop`, which
        // owns the context.
        if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void RedisSubscriber::loop() {
    for (;;) {
        redisContext* context = redisConnectWithTimeout(address_.host.c_str(), address_.port, toTimeval(retry_));
        bool subscribed = false;
        // Messages may be far apart: a read waits as long as it takes (stop cuts it short).
        if (context != nullptr && context->err == 0 && redisSetTimeout(context, timeval{}) == REDIS_OK) {
            std::lock_guard lock(mutex_);
            // Checked under the lock `stop` takes: either `stop` finds the descriptor and shuts it
            // down, or this sees `stopping_` and does not subscribe. Otherwise a read without a
            // time-out could hold up the join for good.
            if (!stopping_) fd_ = context->fd;
        }
        if (fd_ >= 0) {
            const char* argv[] = {"SUBSCRIBE", channel_.c_str()};
            const std::size_t lengths[] = {9, channel_.size()};
            auto* reply = static_cast<redisReply*>(redisCommandArgv(context, 2, argv, lengths));
            subscribed = reply != nullptr && reply->type == REDIS_REPLY_ARRAY;
            if (reply) freeReplyObject(reply);
        }
        while (subscribed) {
            void* raw = nullptr;
            // Ends the reading on a lost connection as well as on the shutdown from `stop`; the
            // wait at the bottom tells the two apart.
            if (redisGetReply(context, &raw) != REDIS_OK || raw == nullptr) break;
            auto* reply = static_cast<redisReply*>(raw);
            // ["message", channel, payload]; anything else on this connection is not ours.
            if (reply->type == REDIS_REPLY_ARRAY && reply->elements == 3 && reply->element[2]->type == REDIS_REPLY_STRING &&
                std::string_view(reply->element[0]->str, reply->element[0]->len) == "message") {
                std::string message(reply->element[2]->str, reply->element[2]->len);
                freeReplyObject(reply);
                handler_(std::move(message));
            } else {
                freeReplyObject(reply);
            }
        }
        {
            std::lock_guard lock(mutex_);
            // Cleared before `redisFree` closes the socket, so `stop` can't shut down a descriptor
            // number the system has since given to something else.
            fd_ = -1;
        }
        if (context) redisFree(context);
        std::unique_lock lock(mutex_);
        // True only when stopping; otherwise the pause has run out and the loop connects again.
        // Messages published while unsubscribed are lost, as Redis keeps none for a channel.
        if (wake_.wait_for(lock, retry_, [this] { return stopping_; })) return;
    }
}

}  // namespace bs::game
