// The settings panel (sound, music and notification switches, login, version, links) and the
// rules page.
#pragma once

#include <functional>
#include <string_view>

#include "engine/object.h"
#include "engine/widgets.h"
#include "home/home_panel.h"
#include "offline/singleplayer_lobby.h"

namespace bs {

class HomeSceneSettings : public engine::Behaviour<HomeSceneSettings>, public HomePanel {
public:
    // Logs the social-network player out and leaves a new guest account; set with the social login.
    static inline std::function<void()> LogoutFacebook;
    // Posts the game on the social-network player's wall; set with the social login.
    static inline std::function<void()> ShareGame;

    SpriteLook onSprite{"switch_on", {0.25f, 0.72f, 0.35f, 1}};
    SpriteLook offSprite{"switch_off", {0.4f, 0.42f, 0.46f, 1}};
    engine::Image* Sound = nullptr;
    engine::Image* notification = nullptr;
    engine::Image* music = nullptr;
    engine::GameObject* fblogout = nullptr;
    // Shown beside the logout button while the player is a guest.
    engine::GameObject* loggedOutLook = nullptr;
    // The share button, in the guest look's place while the player is logged in.
    engine::GameObject* shareButton = nullptr;
    engine::Text* loginLabel = nullptr;
    engine::Text* VersionNo = nullptr;
    engine::GameObject* Loginpop = nullptr;
    engine::GameObject* ApplLoginBtn = nullptr;

    void Display() override;
    void Hide() override;
    void UpdateSettingsUI();
    void OnUIButtonClick(std::string_view btnName);
    void onFaceBookButtonClick();
    void oNUpdateBtnClick();
};

class HomeSceneRules : public engine::Behaviour<HomeSceneRules>, public HomePanel {
public:
    void Display() override;
    void Hide() override;
    void OnUIButtonClick(std::string_view btnName);
};

HomeSceneSettings* buildSettingsPanel(engine::GameObject* canvas);
HomeSceneRules* buildRulesPanel(engine::GameObject* canvas);

}  // namespace bs
