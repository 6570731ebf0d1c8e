// Checks a social access token with the social network's graph: whose token is it?
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace bs::backend {

struct SocialIdentity {
    std::string id;
    std::string name;
    std::string email;
};

struct SocialCheck {
    std::optional<SocialIdentity> identity;  // set when the graph vouched for the token
    bool unreachable = false;                // the graph did not answer (not a refusal)
    std::string error;                       // why there is no identity, for the log
};

class SocialVerifier {
public:
    virtual ~SocialVerifier() = default;
    // Whose token this is, by the graph's word.
    virtual SocialCheck identify(const std::string& accessToken) = 0;
};

// Asks GRAPH/me?fields=id,name,email, the token in an Authorization header.
std::unique_ptr<SocialVerifier> makeGraphVerifier(std::string graphUrl, int timeoutSeconds);

}  // namespace bs::backend
