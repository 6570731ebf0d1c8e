// The social network on a desktop: the login page in the system browser, whose redirect comes
// back to a loopback listener (OAuth 2.0 authorisation code with PKCE); the rest is the shared
// graph client's.
//
// Settings: those of GraphSocial, and "social.redirect_port" (0: any free port).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/social/graph_social.h"

namespace bs::platform {

class DesktopSocial : public GraphSocial {
public:
    DesktopSocial();
    ~DesktopSocial() override;

    // Answers (true, id, "") when logged in; (false, "", "") when the player declined or the
    // browser never came back; (false, "", error) on an error.
    void login(const std::vector<std::string>& permissions,
               std::function<void(bool ok, std::string userId, std::string error)> done) override;
    void logout() override;

    // Opens the login address in the player's browser; by default the platform's device
    // service. The windowed client hands it to the desktop's URL opener.
    std::function<void(const std::string& url)> openBrowser;

    int redirectPort = 0;

private:
    struct Pending;
    void listened(const std::shared_ptr<Pending>& pending, const std::string& query);
    void stopListener();
    bool randomBytes(std::uint8_t* out, std::size_t size) override;
    std::vector<std::uint8_t> sha256(const std::string& text) const override;
    std::optional<std::string> loginError(const std::string& error) const override;

    std::thread listener_;
};

}  // namespace bs::platform
