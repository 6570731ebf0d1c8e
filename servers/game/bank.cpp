// The ledger's internal calls over HTTP, with their order, their retries and the wait at stop.
#include "bank.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>

namespace bs::game {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// A hold that cannot be answered in this time is refused: the player is waiting at the lobby.
constexpr auto kHoldPatience = std::chrono::seconds(8);

// A transport error takes precedence, since there is no HTTP status to report then. Otherwise the
// text is like "HTTP 503 (busy)", or just "HTTP 503" when the answer is not an object or has no
// message.
std::string describe(int status, const nlohmann::json& answer, const std::string& error) {
    if (!error.empty()) return error;
    const std::string message = answer.is_object() ? answer.value("message", std::string()) : std::string();
    return "HTTP " + std::to_string(status) + (message.empty() ? "" : " (" + message + ")");
}

}  // namespace

BankAddress parseBankUrl(const std::string& url, std::string& error) {
    BankAddress address;
    constexpr std::string_view scheme = "http://";
    if (url.compare(0, scheme.size(), scheme) != 0) {
        error = "the backend URL must begin with http:// (the servers talk on a private network)";
        return address;
    }
    std::string rest = url.substr(scheme.size());
    const auto slash = rest.find('/');
    if (slash != std::string::npos) {
        // The prefix loses its trailing slashes because send() appends paths that begin with one.
        address.prefix = rest.substr(slash);
        rest.resize(slash);
        while (!address.prefix.empty() && address.prefix.back() == '/') address.prefix.pop_back();
    }
    const auto colon = rest.rfind(':');
    address.host = colon == std::string::npos ? rest : rest.substr(0, colon);
    address.port = colon == std::string::npos ? "80" : rest.substr(colon + 1);
    const bool digits = !address.port.empty() && address.port.size() <= 5 &&
                        std::all_of(address.port.begin(), address.port.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (address.host.empty() || !digits) error = "the backend URL needs a host and, if any, a numeric port";
    return address;
}

// The resolver is built from strand_, so strand_ must stay declared before it. Handlers started
// here capture a plain `this`: the bank must outlive every handler the executor may still run.
Bank::Bank(asio::any_io_executor executor, BankAddress address, std::string serviceSecret, std::string node,
           std::chrono::steady_clock::duration callTimeout, LogSink log)
    : strand_(asio::make_strand(executor)), address_(std::move(address)), secret_(std::move(serviceSecret)),
      node_(std::move(node)), callTimeout_(callTimeout), log_(std::move(log)), resolver_(strand_) {}

Bank::~Bank() = default;

void Bank::hold(const std::string& user, const std::string& token, const std::string& visit, const std::string& table,
                std::function<void(HoldAnswer)> done) {
    auto call = std::make_shared<Call>();
    call->kind = Kind::Hold;
    call->user = user;
    call->path = "/internal/hold";
    call->body = Json{{"user", user}, {"token", token}, {"visit", visit}, {"table", table}, {"node", node_}};
    // Turns the raw answer into what the lobby needs. Held requires status 200, "success" true and
    // a non-negative integer "held"; a 200 lacking one of these falls through to the general
    // refusal, as does status 0, which means no HTTP answer came.
    call->done = [done = std::move(done)](int status, const Json& answer) {
        HoldAnswer result;
        const auto held = answer.is_object() ? answer.find("held") : answer.end();
        if (status == 200 && held != answer.end() && answer.value("success", false) && held->is_number_integer() &&
            held->get<std::int64_t>() >= 0) {
            result.held = true;
            result.money = held->get<std::int64_t>();
        } else if (status == 401) {
            result.message = "Your account could not be checked. Please restart the game and try again.";
        } else if (status == 409) {
            result.message = "Your chips are at another table. Leave it first, or try again in a few minutes.";
        } else {
            result.message = "Your chips cannot be fetched right now. Please try again in a moment.";
        }
        done(result);
    };
    enqueue(std::move(call));
}

void Bank::checkpoint(const std::string& user, const std::string& visit, std::int64_t money, std::uint64_t round,
                      const std::string& tournament, std::int64_t winnings, bool takeOver) {
    auto call = std::make_shared<Call>();
    call->kind = Kind::Checkpoint;
    call->user = user;
    call->path = "/internal/checkpoint";
    // The node goes along: after a take-over the visit is this node's to settle.
    call->body = Json{{"visit", visit}, {"money", money}, {"round", round}, {"node", node_}};
    // The key is written only when true, because enqueue() tests for its presence, not its value.
    if (takeOver) call->body["takeover"] = true;
    if (!tournament.empty()) {
        call->body["tournament"] = tournament;
        call->body["winnings"] = winnings;
    }
    enqueue(std::move(call));
}

// Queued behind the player's earlier calls, so a checkpoint already waiting is dealt with before
// the hold is closed. A newer checkpoint cannot replace one that has a release behind it, since
// only the last entry is considered.
void Bank::release(const std::string& user, const std::string& visit, std::int64_t money, const std::string& reason) {
    auto call = std::make_shared<Call>();
    call->kind = Kind::Release;
    call->user = user;
    call->path = "/internal/release";
    // Only the node playing the seat may close it: the backend refuses a node whose table was taken over.
    call->body = Json{{"visit", visit}, {"money", money}, {"reason", reason}, {"node", node_}};
    enqueue(std::move(call));
}

void Bank::tournament(const std::string& user, const std::string& tournament, std::int64_t amount,
                      const std::string& visit) {
    auto call = std::make_shared<Call>();
    call->kind = Kind::Tournament;
    call->user = user;
    call->path = "/internal/tournament";
    call->body = Json{{"user", user}, {"tournament", tournament}, {"amount", amount}, {"visit", visit}};
    enqueue(std::move(call));
}

void Bank::recover() {
    // The call keeps an empty user, which gives it a queue of its own apart from the players'
    // queues.
    auto call = std::make_shared<Call>();
    call->kind = Kind::Recover;
    call->path = "/internal/recover";
    call->body = Json{{"node", node_}};
    call->done = [this](int status, const Json& answer) {
        // This runs once answered() stops retrying, so a final refusal such as 404 also lets the
        // holds go. The flag must be set before the loop, as startNext() reads it.
        recovered_ = true;
        if (status == 200) {
            const int settled = answer.is_object() ? answer.value("settled", 0) : 0;
            log_("ledger: holds left open by this node's last run settled: " + std::to_string(settled));
        }
        // The holds that waited for it go now.
        for (auto& [user, queue] : queues_) {
            // The empty key is this call's own queue; answered() removes the call from it after
            // this callback returns.
            if (!user.empty()) startNext(user);
        }
    };
    enqueue(std::move(call));
}

// May be called from any thread: only the atomic count is touched before the post, and queues_
// only on the strand. Counting first lets a drain() that follows at once see the call. Each call
// counted here must reach finished() exactly once, or drain() waits out its limit.
void Bank::enqueue(CallPtr call) {
    pending_.fetch_add(1);
    asio::post(strand_, [this, call = std::move(call)]() mutable {
        call->since = std::chrono::steady_clock::now();
        auto& queue = queues_[call->user];
        // With a single entry the last is also the first and may be under way, so it is left
        // alone. Example: with round 7 being sent and round 8 waiting, round 9 takes the place of
        // round 8 and the queue stays at two.
        if (call->kind == Kind::Checkpoint && queue.size() > 1) {
            // A checkpoint not yet sent is replaced by a newer one of the same visit.
            auto& last = queue.back();
            if (last->kind == Kind::Checkpoint && last->body["visit"] == call->body["visit"]) {
                // A take-over's checkpoint stays one when a newer one replaces it.
                if (last->body.contains("takeover")) call->body["takeover"] = true;
                last = std::move(call);
                // The replaced call will never be answered, so its count is given back here.
                // `call` has been moved from by now, and finished() does not use its argument.
                finished(nullptr);
                return;
            }
        }
        if (call->kind == Kind::Hold) giveUpUnsent(call);
        queue.push_back(std::move(call));
        // A longer queue needs no start: answered() goes on to the next call when the one ahead is
        // done.
        if (queue.size() == 1) startNext(queue.front()->user);
    });
}

void Bank::giveUpUnsent(const CallPtr& call) {
    // A hold still waiting (for the recovery, or behind the player's earlier calls) when its
    // patience runs out is answered as failed: the player is told to try again.
    auto timer = std::make_shared<asio::steady_timer>(strand_);
    timer->expires_after(kHoldPatience);
    timer->async_wait([this, call, timer](beast::error_code) {
        // Once sent, the hold belongs to answered() and retryable(), which limit its retries by
        // the same patience. This keeps `done` from running twice.
        if (call->attempts > 0) return;
        auto found = queues_.find(call->user);
        if (found == queues_.end()) return;
        auto& queue = found->second;
        const auto at = std::find(queue.begin(), queue.end(), call);
        if (at == queue.end()) return;
        // Must be read before the erase, which invalidates the iterator. If the hold was first,
        // nothing else would start the calls behind it.
        const bool wasFirst = at == queue.begin();
        queue.erase(at);
        log_("ledger: a hold for player " + call->user + " waited too long to be sent; the join is refused");
        // Status 0 makes the hold's callback choose its general "try again in a moment" message.
        call->done(0, Json());
        if (queue.empty()) queues_.erase(found);
        else if (wasFirst) startNext(call->user);
        finished(call);
    });
}

// May be called at any time for any player: it does nothing when the queue is missing, its first
// call was already sent, or a hold must wait for the recovery.
void Bank::startNext(const std::string& user) {
    auto found = queues_.find(user);
    if (found == queues_.end() || found->second.empty()) return;
    // A visit the backend has closed, or that is another node's now, hears nothing more from here.
    while (!found->second.empty() && found->second.front()->attempts == 0 && found->second.front()->kind != Kind::Hold &&
           finishedVisits_.count(found->second.front()->body.value("visit", std::string())) != 0) {
        // Copying the pointer keeps the call alive past the pop. Dropped calls must still be
        // counted off, or drain() would wait for them.
        const CallPtr dropped = found->second.front();
        found->second.pop_front();
        finished(dropped);
    }
    if (found->second.empty()) {
        queues_.erase(found);
        return;
    }
    const CallPtr& call = found->second.front();
    if (call->attempts > 0) return;  // under way, or waiting for its retry
    // No hold before this node's old holds are settled: recovering settles every open hold of
    // the node, a new one included.
    if (call->kind == Kind::Hold && !recovered_) return;
    send(call);
}

void Bank::send(const CallPtr& call) {
    // Raised before anything asynchronous begins, since a count above zero is how startNext() and
    // giveUpUnsent() know the call has been sent.
    ++call->attempts;
    // Each attempt has its own connection. The handlers capture the shared pointers because the
    // stream, request and buffers must live until the operation using them completes.
    auto stream = std::make_shared<beast::tcp_stream>(strand_);
    auto request = std::make_shared<http::request<http::string_body>>(http::verb::post, address_.prefix + call->path, 11);
    request->set(http::field::host, address_.host);
    request->set(http::field::content_type, "application/json");
    request->set(http::field::authorization, "Bearer " + secret_);
    request->keep_alive(false);
    request->body() = call->body.dump();
    // Sets Content-Length from the body, so it must come after the body is filled in.
    request->prepare_payload();
    resolver_.async_resolve(address_.host, address_.port, [this, call, stream, request](beast::error_code ec,
                                                                                        tcp::resolver::results_type found) {
        if (ec) return answered(call, 0, {}, "cannot resolve " + address_.host + ": " + ec.message());
        // One deadline for the whole call: connect, request and answer.
        stream->expires_after(callTimeout_);
        stream->async_connect(found, [this, call, stream, request](beast::error_code ec, const tcp::endpoint&) {
            if (ec) return answered(call, 0, {}, "cannot connect: " + ec.message());
            http::async_write(*stream, *request, [this, call, stream, request](beast::error_code ec, std::size_t) {
                if (ec) return answered(call, 0, {}, "cannot send: " + ec.message());
                auto buffer = std::make_shared<beast::flat_buffer>();
                auto response = std::make_shared<http::response<http::string_body>>();
                http::async_read(*stream, *buffer, *response,
                                 [this, call, stream, buffer, response](beast::error_code ec, std::size_t) {
                                     if (ec) return answered(call, 0, {}, "no answer: " + ec.message());
                                     beast::error_code ignored;
                                     stream->socket().shutdown(tcp::socket::shutdown_both, ignored);
                                     // Parsing without exceptions turns a body that is not JSON
                                     // into a discarded value, for which is_object() is false;
                                     // describe() and the callbacks test that before looking up
                                     // fields.
                                     answered(call, response->result_int(),
                                              Json::parse(response->body(), nullptr, false), {});
                                 });
            });
        });
    });
}

// Only statuses of 500 and above, and 0 for no answer at all, may be tried again. So 404 is final
// for every kind, while 503 depends on the kind.
bool Bank::retryable(const Call& call, int status) const {
    if (status != 0 && status < 500) return false;  // the backend's word on the call: final
    switch (call.kind) {
        // Counted from when the hold was queued, not from its first attempt. It decides whether
        // another attempt is planned; one already under way may end later than this.
        case Kind::Hold: return std::chrono::steady_clock::now() - call.since < kHoldPatience;
        // At most four sends, with waits of 200, 400 and 800 ms between them. A checkpoint that
        // keeps failing thus stops holding up the player's later calls.
        case Kind::Checkpoint: return call.attempts < 4;
        default: return true;  // write-backs and recovery are retried until they land
    }
}

// Doubles from 200 ms after the first attempt to 3200 ms after the fifth; from the sixth on, 6400
// is cut to 5000. The inner limit also keeps the shift small however long the retries go on.
std::chrono::milliseconds Bank::backoff(int attempts) const {
    return std::chrono::milliseconds(std::min(5000, 100 << std::min(attempts, 6)));
}

// Where every attempt ends: it is either planned again or closed for good. While a retry waits,
// the call stays first in its queue, which keeps the player's later calls behind it in order.
void Bank::answered(const CallPtr& call, int status, const Json& answer, const std::string& error) {
    if (status != 200 && retryable(*call, status)) {
        // Logs failures 1, 10, 20 and so on, so a long outage does not fill the log.
        if (call->attempts == 1 || call->attempts % 10 == 0) {
            log_("ledger: " + call->path + " failed (" + describe(status, answer, error) + "), retrying");
        }
        auto timer = std::make_shared<asio::steady_timer>(strand_);
        timer->expires_after(backoff(call->attempts));
        // The handler captures the timer to keep it alive; destroying it would cancel the wait.
        timer->async_wait([this, call, timer](beast::error_code) { send(call); });
        return;
    }
    // Recorded before startNext() runs below, so that the visit's remaining calls are dropped
    // rather than sent. A hold's 409 is left out: there it means the chips are at another table.
    if (status == 409 && (call->kind == Kind::Checkpoint || call->kind == Kind::Release)) {
        finishedVisits_.insert(call->body.value("visit", std::string()));
    }
    if (status != 200) {
        // A release of a hold the backend settled already (its lease ran out) is no surprise;
        // everything else is worth a line.
        log_("ledger: " + call->path + " for " + (call->user.empty() ? node_ : "player " + call->user) +
             " answered " + describe(status, answer, error));
    }
    // The callback may queue further calls: enqueue() only posts, so queues_ does not change under
    // this method.
    if (call->done) call->done(status, answer);
    auto& queue = queues_[call->user];
    if (!queue.empty() && queue.front() == call) queue.pop_front();
    if (queue.empty()) queues_.erase(call->user);
    else startNext(call->user);
    finished(call);
}

void Bank::finished(const CallPtr&) {
    // The count drops under the same mutex drain() holds while testing it. Otherwise the last call
    // could finish between that test and the wait, and the wake-up would be lost.
    std::lock_guard lock(drainMutex_);
    if (pending_.fetch_sub(1) == 1) drained_.notify_all();
}

// Returns true at once when nothing is pending. Calls queued during the wait count too, and
// running out of time cancels nothing: the remaining calls go on as long as the executor runs.
bool Bank::drain(std::chrono::steady_clock::duration limit) {
    std::unique_lock lock(drainMutex_);
    return drained_.wait_for(lock, limit, [this] { return pending_.load() == 0; });
}

}  // namespace bs::game
