// The backend's endpoints as a function from one request to one reply, over a repository
// and the social graph check. The HTTP server (backend_server) runs it on its workers.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <functional>
#include <string>

#include "backend_settings.h"
#include "rank_snapshot.h"
#include "social_verifier.h"
#include "store.h"

namespace bs::backend {

struct ApiRequest {
    std::string method;         // "GET", "POST", "PATCH" ...
    std::string target;         // path and query as sent
    std::string authorization;  // the Authorization header
    std::string socialToken;    // the social network's access token header
    std::string body;
};

struct ApiResponse {
    unsigned status = 200;
    std::string body;         // JSON
    std::string route;        // the endpoint's name, for the log and the metrics
    std::string allow;        // for 405 answers
    std::string contentType = "application/json";
    std::string note;         // for the log only: why a request failed inside
};

// The headers that may carry the social network's access token, first wins.
inline constexpr const char* kSocialTokenHeaders[] = {"X-Social-Token", "X-Facebook-Token"};

// The rows of the global boards, kept for a short while: the same for every caller.
class BoardCache {
public:
    explicit BoardCache(int milliseconds) : lifetime_(milliseconds) {}
    std::string find(const std::string& key);  // empty when missing or old
    void insert(const std::string& key, const std::string& rows);

private:
    struct Entry {
        std::string rows;
        std::chrono::steady_clock::time_point expires;
    };
    std::chrono::milliseconds lifetime_;
    std::mutex mutex_;
    std::map<std::string, Entry> entries_;
};

class BackendApi {
public:
    using Clock = std::function<std::int64_t()>;  // Unix seconds

    // `serviceSecret` is what the game servers' /internal/ calls carry; empty: no such calls.
    BackendApi(const BackendSettings& settings, std::string secret, SocialVerifier& verifier, Clock clock,
               std::string serviceSecret = {});

    ApiResponse handle(Store& store, const ApiRequest& request) const;
    // Settles the seats' holds whose lease ran out (run on a timer too).
    void settleExpiredHolds(Store& store) const;

private:
    struct Context;
    ApiResponse route(Context& context) const;
    ApiResponse internal(Context& context) const;
    std::int64_t weeklyRank(Context& context, const Account& account) const;
    std::int64_t tournamentRank(Context& context, const Account& account) const;

    const BackendSettings& settings_;
    std::string secret_;
    std::string serviceSecret_;
    SocialVerifier& verifier_;
    Clock clock_;
    mutable BoardCache boards_;
    mutable RankSnapshots ranks_;
};

}  // namespace bs::backend
