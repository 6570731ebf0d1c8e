// The social network on a desktop: OAuth 2.0 login in the system browser with a loopback
// redirect (authorisation code with PKCE), then graph requests, picture addresses and the
// share post over HTTP(S). Every address is a setting, so the same code talks to the real
// network or to a local stand-in that speaks the same small part of its graph.
//
// Settings: "social.app_id", "social.login_url", "social.token_url", "social.graph",
// "social.share_path", "social.redirect_port" (0: any free port), "social.login_seconds".
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/services.h"

namespace bs {

class DesktopSocial : public engine::SocialSdk {
public:
    DesktopSocial();
    ~DesktopSocial() override;

    void initialise(std::function<void(bool ok)> done) override;
    bool isLoggedIn() const override { return !token_.empty(); }
    // Answers (true, id, "") when logged in; (false, "", "") when the player declined or the
    // browser never came back; (false, "", error) on an error.
    void login(const std::vector<std::string>& permissions,
               std::function<void(bool ok, std::string userId, std::string error)> done) override;
    void graphRequest(const std::string& path, std::function<void(bool ok, std::string rawJson)> done) override;
    void shareLink(const std::string& url, std::function<void(bool ok)> done) override;
    void sharePost(const engine::SharePost& post, std::function<void(bool ok)> done) override;
    // Trades the current token for a fresh long-lived one at the token address.
    void refreshAccessToken(std::function<void(bool ok)> done) override;
    void logout() override;
    std::string accessToken() const override { return token_; }

    // Opens the login address in the player's browser; by default the platform's device
    // service. The windowed client hands it to the desktop's URL opener.
    std::function<void(const std::string& url)> openBrowser;

    std::string appId, loginUrl, tokenUrl, graphHost, sharePath;
    int redirectPort = 0;
    double loginSeconds = 180;

    // The graph address of a path ("me?fields=id,name", "/me/friends?...").
    std::string graphUrl(const std::string& path) const;

private:
    struct Pending;
    void finishLogin(const std::shared_ptr<Pending>& pending, std::string query);
    void exchangeCode(const std::shared_ptr<Pending>& pending, const std::string& code);
    void fetchUserId(const std::shared_ptr<Pending>& pending);
    void stopListener();
    void authorise(engine::HttpRequest& request) const;

    bool initialised_ = false;
    std::string token_;
    std::shared_ptr<Pending> pending_;
    std::thread listener_;
    // Shared with posted work, so nothing calls into a gone service.
    std::shared_ptr<DesktopSocial*> self_;
};

// Percent-encoding of a query value (space as %20).
std::string encodeQueryValue(const std::string& text);
// The value of one key of a query text "a=1&b=2" (decoded), empty when absent.
std::string queryValue(const std::string& query, const std::string& key);

}  // namespace bs
