// The player's social-network link: login with read permissions, the player's name, the
// friends who also play, the share post and logout, through the platform's social interface.
// A login also asks the backend whether the social id already has an account, which restores
// it, or grants a new social player 100000 chips.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/task.h"

namespace bs {

class CoreFaceBook : public engine::Behaviour<CoreFaceBook> {
public:
    static inline CoreFaceBook* instance = nullptr;

    static constexpr const char* kNoInternetToast = "You are Not connected to Internet";
    static constexpr std::int64_t kShareReward = 2000;
    static constexpr const char* kShareTitle = "Check it out!";
    static constexpr const char* kShareDescription = "Good game!";
    static const std::vector<std::string>& readPermissions();

    // Screens above this one plug in here (all optional).
    static inline std::function<void()> onProfileChanged;   // refresh the home header
    static inline std::function<void()> onSettingsChanged;  // refresh the settings panel
    static inline std::function<void()> hideLoginButton;    // the home screen's social button

    void awake() override;
    void start() override;
    void onDestroy() override;

    void InitFacebookSDK();
    void LoginFacebook();
    engine::Task LogoutFacebook();
    // The raw friends reply goes to the callback; nothing when logged out.
    void GetPlayerFriendsData(std::function<void(bool ok, std::string rawJson)> callBack);
    // Fills LocalPlayer.friends from the friends reply.
    void GetPrivateFriendData();
    void FacebookPostShare();

    // "<graph>/<id>/picture?type=large", the address of a player's large picture.
    static std::string pictureUrl(const std::string& facebookId);
    // The first word of a display name.
    static std::string firstWord(const std::string& name);

private:
    void onLoginResult(bool ok, const std::string& userId, const std::string& error);
    void onNameResult(bool ok, const std::string& raw);
    static void toast(const std::string& message);
    static void refresh();
};

}  // namespace bs
