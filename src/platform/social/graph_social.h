// What every social back end shares once the network's login page has answered: the
// authorisation code's exchange (PKCE), the graph requests, the share post, the renewal of a
// logged-in session's token, logout and the token kept in the preferences ("socialtoken").
// A back end adds the way the login page is shown and its answer comes back (the desktop's
// browser with a loopback redirect, the page's popup), and the platform's random numbers and
// hash. Every address is a setting, so the same code talks to the real network or to a local
// stand-in that speaks the same small part of its graph.
//
// Settings: "social.app_id", "social.login_url", "social.token_url", "social.graph",
// "social.share_path", "social.login_seconds".
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/services.h"

namespace bs::platform {

class GraphSocial : public engine::SocialSdk {
public:
    GraphSocial();
    ~GraphSocial() override;

    // Reads the kept token on the first call.
    void initialise(std::function<void(bool ok)> done) override;
    bool isLoggedIn() const override { return !token_.empty(); }
    void graphRequest(const std::string& path, std::function<void(bool ok, std::string rawJson)> done) override;
    void shareLink(const std::string& url, std::function<void(bool ok)> done) override;
    void sharePost(const engine::SharePost& post, std::function<void(bool ok)> done) override;
    // Trades the current token for a fresh long-lived one at the token address.
    void refreshAccessToken(std::function<void(bool ok)> done) override;
    // Ends a login under way (as a cancel), forgets the token and its kept copy.
    void logout() override;
    std::string accessToken() const override { return token_; }

    std::string appId, loginUrl, tokenUrl, graphHost, sharePath;
    double loginSeconds = 180;

    // The graph address of a path ("me?fields=id,name", "/me/friends?...").
    std::string graphUrl(const std::string& path) const;

protected:
    // One login under way: the values its answer must match, and whom to tell.
    struct Login {
        std::string state;
        std::string verifier;
        std::string redirectUri;
        std::function<void(bool, std::string, std::string)> done;
        bool answered = false;

        virtual ~Login() = default;
        // Tells the caller once; later answers are dropped.
        void answer(bool ok, std::string id, std::string error);

    protected:
        // What the back end does when the login is settled, before the caller hears of it.
        virtual void settled(bool /*ok*/, const std::string& /*error*/) {}
    };

    // Reads the settings into the public fields (the constructor does it once).
    void readSettings();
    // Fills a new login's state and verifier from the platform's random numbers; false when
    // there are none (the login has then been answered with the error).
    bool prepare(Login& login);
    // The login page's address for this login, asking for the permissions.
    std::string loginPage(const Login& login, const std::vector<std::string>& permissions) const;
    // Takes the login page's answer ("code=...&state=..." or "error=..."): checks its state,
    // exchanges the code for the token, keeps the token and asks who logged in.
    void finishLogin(const std::shared_ptr<Login>& login, const std::string& query);
    // Ends a login under way as a cancel.
    void cancelLogin();

    // Platform hooks: random bytes (false when there are none) and SHA-256.
    virtual bool randomBytes(std::uint8_t* out, std::size_t size) = 0;
    virtual std::vector<std::uint8_t> sha256(const std::string& text) const = 0;
    // The text of a login answer's error code, an empty text for a cancel; nothing when the
    // back end has no words of its own for it (the network's description is used then).
    virtual std::optional<std::string> loginError(const std::string& error) const;

    std::shared_ptr<Login> login_;
    // Shared with posted work and HTTP replies, so nothing calls into a gone service.
    std::shared_ptr<GraphSocial*> self_;

private:
    void exchangeCode(const std::shared_ptr<Login>& login, const std::string& code);
    void keepToken(const std::string& token);
    void fetchUserId(const std::shared_ptr<Login>& login);
    void authorise(engine::HttpRequest& request) const;

    bool initialised_ = false;
    std::string token_;
};

// Runs the work in a later frame of the engine's main thread (now when there is no engine), so
// every answer comes as the platform's own would.
void postToMainThread(std::function<void()> work);
// Unpadded base64url of bytes (PKCE's verifier and challenge).
std::string base64Url(const std::uint8_t* data, std::size_t size);
// Percent-encoding of a query value (space as %20).
std::string encodeQueryValue(const std::string& text);
// The value of one key of a query text "a=1&b=2" (decoded), empty when absent.
std::string queryValue(const std::string& query, const std::string& key);

}  // namespace bs::platform
