// The game server's side of the backend's ledger: while a person sits at a table the seat's
// money is held by this server, and these calls move it. Joining holds the account's balance
// (answered before the seat is given), each result checkpoints the seat's money, and the one
// leave path releases it once. A server that starts asks the backend to settle the holds it
// left open when it last died.
//
// Every call is asynchronous on the bank's own strand, never on a table's: answers come back
// through callbacks that the tables post onto their own strands. Calls of one player run one
// after the other (a release reaches the ledger before the next hold of the same player);
// write-backs are retried until the backend answers them, or until the server gives up at stop.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <nlohmann/json.hpp>

namespace bs::game {

struct BankAddress {
    std::string host;
    std::string port;
    std::string prefix;  // a path the backend is served under, without the trailing '/'
};

// "http://HOST[:PORT][/PREFIX]"; empty `error` when it reads.
BankAddress parseBankUrl(const std::string& url, std::string& error);

struct HoldAnswer {
    bool held = false;
    std::int64_t money = 0;  // the chips the seat sits down with
    std::string message;     // for the player, when not held
};

class Bank {
public:
    using LogSink = std::function<void(const std::string&)>;
    using Json = nlohmann::json;

    Bank(boost::asio::any_io_executor executor, BankAddress address, std::string serviceSecret, std::string node,
         std::chrono::steady_clock::duration callTimeout, LogSink log);
    ~Bank();
    Bank(const Bank&) = delete;
    Bank& operator=(const Bank&) = delete;

    const std::string& node() const { return node_; }

    // Moves the player's whole balance into a hold for `visit`; `done` runs on the bank's strand.
    void hold(const std::string& user, const std::string& token, const std::string& visit, const std::string& table,
              std::function<void(HoldAnswer)> done);
    // The seat's money after a result (a later round replaces one not yet sent).
    // A tournament seat's checkpoint also carries its winnings so far, for the board should the
    // backend have to settle the visit without this server. `takeOver`: the first checkpoint of
    // a seat this node has taken over from another, which makes the visit this node's. A node
    // whose table another node has taken over is refused (409) and writes nothing more for it.
    void checkpoint(const std::string& user, const std::string& visit, std::int64_t money, std::uint64_t round,
                    const std::string& tournament = {}, std::int64_t winnings = 0, bool takeOver = false);
    // Closes the hold and pays `money` back, once; retried until the backend has it.
    void release(const std::string& user, const std::string& visit, std::int64_t money, const std::string& reason);
    // A tournament visit's winnings for the tournament board, once per visit.
    void tournament(const std::string& user, const std::string& tournament, std::int64_t amount, const std::string& visit);
    // Settles this node's holds left open by an earlier run; holds wait until it has answered.
    void recover();

    // Blocks the calling thread (never a network thread) until every call has its answer, or
    // until `limit` has passed; false when some were still waiting.
    bool drain(std::chrono::steady_clock::duration limit);
    // Calls waiting or under way.
    std::size_t pending() const { return pending_.load(); }

private:
    enum class Kind { Hold, Checkpoint, Release, Tournament, Recover };
    struct Call {
        Kind kind = Kind::Hold;
        std::string user;  // the queue it waits in
        std::string path;
        Json body;
        int attempts = 0;
        std::chrono::steady_clock::time_point since;
        std::function<void(int status, const Json& answer)> done;
    };
    using CallPtr = std::shared_ptr<Call>;

    void enqueue(CallPtr call);
    void startNext(const std::string& user);
    void giveUpUnsent(const CallPtr& call);
    void send(const CallPtr& call);
    void answered(const CallPtr& call, int status, const Json& answer, const std::string& error);
    void finished(const CallPtr& call);
    bool retryable(const Call& call, int status) const;
    std::chrono::milliseconds backoff(int attempts) const;

    boost::asio::strand<boost::asio::any_io_executor> strand_;
    BankAddress address_;
    std::string secret_;
    std::string node_;
    std::chrono::steady_clock::duration callTimeout_;
    LogSink log_;
    boost::asio::ip::tcp::resolver resolver_;

    // Per player: the calls in order; the first is under way.
    std::map<std::string, std::deque<CallPtr>> queues_;
    // Visits the backend has closed or given to another node (409): nothing more is sent for them.
    std::set<std::string> finishedVisits_;
    bool recovered_ = false;
    std::atomic<std::size_t> pending_{0};
    std::mutex drainMutex_;
    std::condition_variable drained_;
};

}  // namespace bs::game
