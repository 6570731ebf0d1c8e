// The backend's endpoints as a function from one request to one reply, over a repository
// and the social graph check. The HTTP server (backend_server) runs it on its workers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "backend_settings.h"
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

class BackendApi {
public:
    using Clock = std::function<std::int64_t()>;  // Unix seconds

    BackendApi(const BackendSettings& settings, std::string secret, SocialVerifier& verifier, Clock clock);

    ApiResponse handle(Store& store, const ApiRequest& request) const;

private:
    struct Context;
    ApiResponse route(Context& context) const;

    const BackendSettings& settings_;
    std::string secret_;
    SocialVerifier& verifier_;
    Clock clock_;
};

}  // namespace bs::backend
