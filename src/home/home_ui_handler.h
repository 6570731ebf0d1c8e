// The home screen: the player's header, the routing of every home button, the bonus countdown,
// the back key and the exit dialog, invitations, music and the moments that ask for a rating.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/task.h"
#include "engine/widgets.h"
#include "home/bonus_panel.h"
#include "home/daily_task_panel.h"
#include "home/free_chips_panel.h"
#include "home/settings_panel.h"
#include "multiplayer/lobby/multiplayer_lobby.h"
#include "multiplayer/lobby/private_rooms.h"
#include "multiplayer/lobby/tournament_panel.h"
#include "offline/singleplayer_lobby.h"

namespace bs {

class SplashLoadingHome;
class HomesceneFeedback;
class HomeSceneGift;
class HomeSceneRank;
class HomeScreenStatistcs;

// Lives on the home scene's "HomeSceneUIHandler" object; the panels and services reach the
// screen through `Instance` once the scene has started.
class HomeSceneUIHandler : public engine::Behaviour<HomeSceneUIHandler> {
public:
    static inline HomeSceneUIHandler* Instance = nullptr;

    // Preference key of the next level at which the rating pop-up may show, and its default.
    static constexpr const char* kRatingLevelKey = "Ratinglvl";
    static constexpr const char* kRatingLevelDefault = "10";

    // Starts the social-network login; set by the app once the social login exists.
    static inline std::function<void()> LoginFacebook;
    // Fetches the gifts waiting for the logged-in player and ends when they are in
    // (CrapsGameVar.GiftRecievedNo holds their number); set once the backend client exists.
    static inline std::function<engine::Task()> GetReceivedGifts;

    // ---- panels ----
    // Each offers Display / Hide and its isActive flag.
    HomeSceneBouns* BounsPanel = nullptr;
    HomesceneFeedback* Feedbackpanel = nullptr;
    HomeSceneSettings* SettingsPanel = nullptr;
    HomeSceneRules* RulesPanel = nullptr;
    HomeSceneGift* GiftPanel = nullptr;
    HomeSceneRank* RankPanel = nullptr;
    HomeScreenStatistcs* StatisticsPanel = nullptr;
    HomeSceneRewards* RewardsPanel = nullptr;
    HomeSceneDailyTask* DailyTaskPanel = nullptr;
    HomeSceneMultiplayerLobby* MultiplayerPanel = nullptr;
    HomeSceneTournment* tournamentPanel = nullptr;
    HomeScenesingleplayerLobby* SinglePlayerPanel = nullptr;
    // Private rooms, opened by their own button (and closed by the back key like the others).
    PrivateRoomLogic* PrivateRoomPanel = nullptr;
    // The free-chips panel holding the spin wheel and the mystery gift.
    GiftsPanel* GiftPanelGO = nullptr;
    engine::GameObject* MysterAnimationPanel = nullptr;
    engine::GameObject* SpinwheelPanel = nullptr;
    engine::GameObject* spinWheelButton = nullptr;

    // ---- header and widgets ----
    engine::Text* PlayerName = nullptr;
    engine::Text* Playerlevel = nullptr;
    engine::Text* PlayerBalance = nullptr;
    engine::Image* PlayerImage = nullptr;
    engine::Image* PlayerLevelProgress = nullptr;
    engine::GameObject* FBbutton = nullptr;
    engine::Image* giftImage = nullptr;
    engine::GameObject* giftping = nullptr;
    engine::Text* bounstext = nullptr;
    engine::Text* watchVideoText = nullptr;
    engine::GameObject* ToastPanel = nullptr;
    engine::GameObject* SplashLoadingscreen = nullptr;
    engine::GameObject* closeButton = nullptr;
    engine::GameObject* AdsPanel = nullptr;
    engine::GameObject* moreGamesTemplate = nullptr;

    // ---- watch-a-video panels ----
    engine::GameObject* watchVideoPanelParent = nullptr;
    engine::GameObject* earnChipsPanel = nullptr;
    engine::GameObject* congratsPanel = nullptr;
    engine::GameObject* failedPanel = nullptr;

    // ---- two-look sets: 0 and 1 ----
    struct NetworkButton {
        engine::Image* image = nullptr;
        std::array<SpriteLook, 2> looks;
    };
    // Multiplayer, tournament, private room, ranking, ads, gift and quick-play buttons:
    // 0 online, 1 offline.
    std::vector<NetworkButton> networkButtons;
    engine::Image* bounsButton = nullptr;
    std::array<SpriteLook, 2> BounsSprite;  // 0 ready, 1 counting down
    engine::Image* fbButtonImage = nullptr;
    std::array<SpriteLook, 2> FbButtonSprite;  // 0 not linked, 1 linked
    std::array<SpriteLook, 2> GiftImageSprte;  // 0 logged out, 1 logged in
    std::vector<SpriteLook> AvtarSprite;

    double bounsHoursOffset = 2;
    float timer = 0;
    bool allowTimer = false;
    bool setBonusSprite = false;
    bool spriteset = false;

    // The picture downloaded for a Facebook-linked player, as received.
    std::string playerPictureBytes;

    void start() override;
    void update() override;
    void onDestroy() override;
    void onApplicationPause(bool paused) override;

    void updateUI();
    void OnUIButtonClick(std::string_view name);
    void goBack();
    void EnableAllCloseButton();
    void DisableAllCloseButton();
    void DailytaskCheckAndSet();
    void SetBonusSprite();
    void CheckSpinWheelTimeAndSet();
    engine::Task checkedAndsetGiftBling();
    // Starts the gift badge poll for a logged-in player unless it runs already: the home screen
    // starts it, a social login and every gift handled in the gifts panel ask again.
    void startGiftBadgePoll();
    void CloseAdsPanel();
    void showRewardedPopup(std::int64_t amount);
    void AfterSplashLoad();
    // Plays or stops the background music by the profile's music switch.
    void PlayBackgroundMusic();

    // True at most once per level: at level 10 and at each multiple of 5 above it.
    static bool AskForRating();
    // Whether the two-hourly bonus may be taken now, and the countdown shown until then.
    bool isBonusReady() const;
    std::string bonusCountdownText() const;
    // Chips paid for watching a rewarded video at the player's level.
    static std::int64_t VideoRewardvalue();
    // Whether any panel that the back key closes is open.
    bool anyPanelOpen() const;

private:
    // The panels that the back key closes (the lobbies, tournaments and private rooms apart).
    std::array<HomePanel*, 8> backKeyPanels() const;
    void requestPlatformReview();
    void showToast(const std::string& message, float seconds = 2);
    void updateBonusCountdown();
    void refreshNetworkButtons();
    engine::Task networkButtonRefresh();
    void loadPlayerPicture();
    void startWatchVideo();
    void startInvite();
    engine::Task countInvitation();
    void showMoreGames();
    void onFocusChanged();

    engine::TaskHandle networkRefresh_;
    engine::TaskHandle giftBadgePoll_;
    engine::Ref<engine::GameObject> exitDialog_;
    engine::Ref<engine::GameObject> disconnectedDialog_;
};

// Whether the platform reports internet reachability (no network service counts as none).
bool networkReachable();

}  // namespace bs
