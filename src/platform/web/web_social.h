// The social login in a browser: the network's login page in a popup (OAuth 2.0 authorisation
// code with PKCE, S256), whose redirect comes back to the game's own page "login.html" next to
// index.html and is handed to the game by message; then the code exchange, graph requests and
// the share post over fetch. The same settings as the desktop's login: "social.app_id",
// "social.login_url", "social.token_url", "social.graph", "social.share_path",
// "social.login_seconds". The access token is kept in the profile ("socialtoken").
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/services.h"

namespace bs::platform {

class WebSocial : public engine::SocialSdk {
public:
    WebSocial();
    ~WebSocial() override;

    void initialise(std::function<void(bool ok)> done) override;
    bool isLoggedIn() const override { return !token_.empty(); }
    void login(const std::vector<std::string>& permissions,
               std::function<void(bool ok, std::string userId, std::string error)> done) override;
    void graphRequest(const std::string& path, std::function<void(bool ok, std::string rawJson)> done) override;
    void shareLink(const std::string& url, std::function<void(bool ok)> done) override;
    void logout() override;
    std::string accessToken() const override { return token_; }

    // The page's redirect of the login window ("code=...&state=..."), or an error text of
    // the page ("error=popup_blocked") when the window could not be opened or was closed.
    static void redirected(const std::string& query);

    // SHA-256 of the text as unpadded base64url (the PKCE challenge of a verifier).
    static std::string challengeOf(const std::string& verifier);

private:
    struct Pending;
    void finish(std::string query);
    void exchangeCode(const std::shared_ptr<Pending>& pending, const std::string& code);
    void fetchUserId(const std::shared_ptr<Pending>& pending);
    std::string graphUrl(const std::string& path) const;

    std::string appId_, loginUrl_, tokenUrl_, graphHost_, sharePath_;
    double loginSeconds_ = 180;
    bool initialised_ = false;
    std::string token_;
    std::shared_ptr<Pending> pending_;
    std::shared_ptr<WebSocial*> self_;
};

}  // namespace bs::platform
