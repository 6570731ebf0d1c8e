// The social login in a browser: the network's login page in a popup (OAuth 2.0 authorisation
// code with PKCE, S256), whose redirect comes back to the game's own page "login.html" next to
// index.html and is handed to the game by message; the rest is the shared graph client's, over
// fetch. The settings are those of GraphSocial, read when the game initialises the service.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/social/graph_social.h"

namespace bs::platform {

class WebSocial : public GraphSocial {
public:
    WebSocial();
    ~WebSocial() override;

    void initialise(std::function<void(bool ok)> done) override;
    void login(const std::vector<std::string>& permissions,
               std::function<void(bool ok, std::string userId, std::string error)> done) override;

    // The page's redirect of the login window ("code=...&state=..."), or an error text of
    // the page ("error=popup_blocked") when the window could not be opened or was closed.
    static void redirected(const std::string& query);

private:
    struct Pending;
    void finish(const std::string& query);
    bool randomBytes(std::uint8_t* out, std::size_t size) override;
    std::vector<std::uint8_t> sha256(const std::string& text) const override;
    std::optional<std::string> loginError(const std::string& error) const override;

    bool settingsRead_ = false;
};

}  // namespace bs::platform
