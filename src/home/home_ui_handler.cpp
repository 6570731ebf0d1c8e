// The home screen's start, its frame work, the header, the bonus countdown and the back key.
#include "home/home_ui_handler.h"

#include <algorithm>
#include <cstdio>

#include "engine/datetime.h"
#include "engine/engine.h"
#include "engine/settings.h"
#include "home/daily_tasks.h"
#include "home/home_controller.h"
#include "home/home_scene_gift.h"
#include "home/home_scene_rank.h"
#include "home/home_screen_statistcs.h"
#include "home/homescene_feedback.h"
#include "presentation/general_fx.h"
#include "presentation/ui_kit.h"
#include "profile/craps_game_var.h"
#include "profile/game_rewards.h"
#include "profile/local_player.h"
#include "profile/money_text.h"

namespace bs {
namespace {

// Drives the home scene through three paths. start() resets the table state, registers Instance,
// initialises the panels and fills the header through updateUI(). After that update() works frame
// by frame on the countdown, the absence timer and the back key, while two repeating tasks refresh
// the network buttons and the gift badge. Widgets and panels are plain pointers that may be null,
// so they are tested before use. The tasks are held by handles, which keeps a second copy from
// starting, and the dialogs by Refs, which keeps them from stacking.
constexpr const char* kHomeScene = "HomeScene";
constexpr double kNetworkRefreshSeconds = 3;
constexpr float kReloadAfterSeconds = 60;
// Looked up in the settings first; the default host below serves only when the setting is absent.
constexpr const char* kGraphHostSetting = "social.graph";
constexpr const char* kGraphHostDefault = "https://graph.facebook.com";

// Read afresh at each use and possibly null, so callers test it; without it, toasts, dialogs and
// music are skipped.
GeneralFX* fx() { return GeneralFX::instance; }

// Prefix and text joined by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on
// `"literal" + std::string`.
std::string joined(std::string_view prefix, std::string_view text) {
    std::string out;
    out.reserve(prefix.size() + text.size());
    out.append(prefix).append(text);
    return out;
}

// Used when no picture can be had: the sprite name, the downloaded bytes and the colour all go, so
// nothing of an earlier picture stays visible.
void clearPicture(engine::Image* image) {
    if (!image) return;
    image->sprite.clear();
    image->pictureBytes.reset();
    image->color = engine::Color::clear();
}

}  // namespace

bool networkReachable() {
    const engine::Network* network = engine::services().network;
    return network && network->isReachable();
}

void HomeSceneUIHandler::start() {
    CrapsGameVar::gamePlayIsOnGoing = false;

    // Reaching the threshold raises it by 3: at level 5 with a threshold of 5 it becomes 8, so
    // level 6 does not trigger the request again.
    if (LocalPlayer::level() >= LocalPlayer::ReviewValue()) {
        LocalPlayer::ReviewCheck(true);
        LocalPlayer::ReviewValue(LocalPlayer::ReviewValue() + 3);
    }
    // Tested apart from the level, so a flag that was already set before this start leads to the
    // request too.
    if (LocalPlayer::ReviewCheck()) {
        requestPlatformReview();
        LocalPlayer::ReviewCheck(false);
        // Kept at once: a crash before the next save must not ask again at the same level.
        LocalPlayer::SaveLocalPlayer();
    }

    // Set before the panels are initialised, so that whatever they run can already reach the
    // screen.
    Instance = this;

    // The lobby and the tournament panel listen for their answers; the achievements pick their
    // targets; the table state starts over at a come-out.
    if (MultiplayerPanel) MultiplayerPanel->InatializeMultiplayer();
    if (tournamentPanel) tournamentPanel->InatializeTournment();
    if (RewardsPanel)
        RewardsPanel->InitilizerewardData();
    else
        GameRewards::SetRewards();
    CrapsGameVar::Marker = 0;
    CrapsGameVar::ComeOut = true;
    if (SinglePlayerPanel) SinglePlayerPanel->updatesingleplayerlobby();

    // Index -2 stands for the social picture, which needs a login. A logged-out player falls back
    // to -1, the default portrait; this must precede updateUI(), which loads the picture by this
    // index.
    if (!LocalPlayer::isLoggedIn() && LocalPlayer::AvatarIndex() == -2) LocalPlayer::AvatarIndex(-1);
    DailytaskCheckAndSet();
    updateUI();

    PlayBackgroundMusic();
    networkRefresh_ = startTask(networkButtonRefresh());

    // The flag is cleared once reported, so the next start of the scene does not repeat the
    // message.
    if (CrapsGameVar::loaderror) {
        showToast("Sorry we were unable to connect to server , please try again", 3);
        CrapsGameVar::loaderror = false;
    }
}

void HomeSceneUIHandler::onDestroy() {
    // Cleared only if it still points here: when the scene is loaded again, a newer handler may
    // have registered itself already.
    if (Instance == this) Instance = nullptr;
}

void HomeSceneUIHandler::update() {
    updateBonusCountdown();
    if (allowTimer) timer += engine::Time::deltaTime();
    if (engine::Engine::current().input.getKeyDown(engine::Key::Escape)) goBack();
    // One refresh task is enough; it repeats for as long as the screen lives.
    if (!networkReachable() && !networkRefresh_.running()) networkRefresh_ = startTask(networkButtonRefresh());
}

void HomeSceneUIHandler::onApplicationPause(bool paused) {
    if (paused) {
        // Saved on the way out, because a mobile system may end a paused app without another
        // callback.
        LocalPlayer::SaveLocalPlayer();
        allowTimer = true;
    }
    onFocusChanged();
}

void HomeSceneUIHandler::onFocusChanged() {
    // The count grows in update() while allowTimer is set; 60 seconds or less leaves the screen as
    // it is.
    if (timer <= kReloadAfterSeconds) return;
    timer = 0;
    allowTimer = false;
    // After a long absence the screen is made afresh, with every loop restarted.
    engine::Engine::current().scenes.loadScene(kHomeScene);
}

void HomeSceneUIHandler::showToast(const std::string& message, float seconds) {
    if (fx()) fx()->ShowToast(message, seconds, ToastPanel);
}

// ---- header ----

void HomeSceneUIHandler::updateUI() {
    // Each refresh clears these three flags, and start() already runs one, so code that needs them
    // must read them earlier.
    CrapsGameVar::isBackFromMultiplayer = false;
    CrapsGameVar::isBackefromPrivateRoom = false;
    CrapsGameVar::isBackfromTournment = false;

    if (PlayerBalance) PlayerBalance->text = joined("$", ToBT(LocalPlayer::balance()));
    if (Playerlevel) Playerlevel->text = std::to_string(LocalPlayer::level());
    if (PlayerName) PlayerName->text = LocalPlayer::name();
    // Percent to fraction, capped at a full bar: 45 gives 0.45, and 130 gives 1.
    if (PlayerLevelProgress) PlayerLevelProgress->fillAmount = std::min(LocalPlayer::levelProgress() / 100.0f, 1.0f);

    const bool loggedIn = LocalPlayer::isLoggedIn();
    GiftImageSprte[loggedIn ? 1 : 0].applyTo(giftImage);
    // A logged-in player sees the waiting gifts at once, not only after handling one; this
    // also covers the refresh that follows a social login.
    if (loggedIn) startGiftBadgePoll();
    if (FBbutton) {
        // Two separate conditions: being logged in hides the button, while the link recorded on
        // the server picks its look.
        FBbutton->setActive(!loggedIn);
        const bool linked = LocalPlayer::PlayerFBonServer();
        FbButtonSprite[linked ? 1 : 0].applyTo(fbButtonImage);
        if (linked && FBbutton->childCount() > 0) FBbutton->child(0)->setActive(false);
    }

    loadPlayerPicture();

    // Only the waiting look is set here; the ready look comes from updateBonusCountdown().
    if (!isBonusReady()) BounsSprite[1].applyTo(bounsButton);
    if (watchVideoText) watchVideoText->text = joined("+$", ToKMB(VideoRewardvalue()));

    if (AskForRating() && fx()) fx()->ShowRatingPopUp(ToastPanel);
}

// Picks one of three sources by avatar index: -2 with a login downloads the social picture, an
// index within AvtarSprite takes that built-in look, and anything else shows the default portrait.
void HomeSceneUIHandler::loadPlayerPicture() {
    if (!PlayerImage) return;
    const int avatar = LocalPlayer::AvatarIndex();
    if (LocalPlayer::isLoggedIn() && avatar == -2) {
        engine::HttpClient* http = engine::services().http;
        if (!http) {
            clearPicture(PlayerImage);
            return;
        }
        engine::HttpRequest request;
        request.url = engine::Settings::get(kGraphHostSetting, kGraphHostDefault) + "/" + LocalPlayer::facebookID() +
                      "/picture?type=large";
        // The answer can arrive after the scene is gone, so the callback holds Refs and tests both
        // before touching the image or the handler.
        const engine::Ref<engine::Image> image(PlayerImage);
        const engine::Ref<HomeSceneUIHandler> self(this);
        http->send(std::move(request), [self, image](const engine::HttpResponse& response) {
            engine::Image* target = image.get();
            if (!target || !self) return;
            // A successful answer with an empty body counts as a failure too, since there would be
            // nothing to draw.
            if (!response.ok() || response.body.empty()) {
                CrapsGameVar::LogString("player picture: download failed " + response.error);
                clearPicture(target);
                return;
            }
            self->playerPictureBytes = response.body;
            target->sprite = "social_picture_" + LocalPlayer::facebookID();
            // The image gets its own shared copy, independent of playerPictureBytes, which a later
            // download overwrites.
            target->pictureBytes = std::make_shared<const std::string>(response.body);
            // Undoes the clear colour that an earlier failed download may have left.
            target->color = engine::Color::white();
        });
        return;
    }
    // No picture chosen, or an index that no built-in avatar has.
    if (avatar < 0 || avatar >= static_cast<int>(AvtarSprite.size())) {
        // Negative values are ordinary here, so only an index past the end is logged: with 10
        // avatars, 12 is logged and -1 is not.
        if (avatar >= 0) CrapsGameVar::LogString("player picture: no avatar " + std::to_string(avatar));
        // The game's default portrait until the player picks one.
        PlayerImage->pictureBytes.reset();
        PlayerImage->sprite = ui::kDefaultAvatar;
        PlayerImage->color = engine::Color::white();
        return;
    }
    // Drops the bytes of an earlier download, which would otherwise stay attached beside the
    // built-in sprite.
    PlayerImage->pictureBytes.reset();
    AvtarSprite[static_cast<std::size_t>(avatar)].applyTo(PlayerImage);
    // Only the alpha is forced, because clearPicture() may have left the image transparent.
    PlayerImage->color.a = 1;
}

void HomeSceneUIHandler::AfterSplashLoad() {
    CrapsGameVar::LogString(std::to_string(LocalPlayer::level()) + "player lvl");
    CrapsGameVar::LogString("player balance " + std::to_string(LocalPlayer::balance()));
}

// ---- bonus ----

bool HomeSceneUIHandler::isBonusReady() const {
    // Strictly later than the due time: with an offset of 2, a bonus taken at 10:00:00 is ready
    // from just after 12:00:00.
    return LocalPlayer::lastBounsTime().addHours(bounsHoursOffset) < engine::DateTime::now();
}

std::string HomeSceneUIHandler::bonusCountdownText() const {
    const engine::DateTime due = LocalPlayer::lastBounsTime().addHours(bounsHoursOffset);
    // Floored at zero because the clock is read again here and may have passed the due time since
    // isBonusReady() was asked.
    const auto left = std::max<std::int64_t>(0, due.seconds - engine::DateTime::now().seconds);
    char text[32];
    // With 4530 seconds left: 4530 / 3600 = 1, 930 / 60 = 15 and a rest of 30 give "01:15:30".
    // Hours are not wrapped at 24.
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(left / 3600),
                  static_cast<long long>(left % 3600 / 60), static_cast<long long>(left % 60));
    return text;
}

void HomeSceneUIHandler::updateBonusCountdown() {
    if (isBonusReady()) {
        if (bounstext) bounstext->text.assign(1, ' ');
        setBonusSprite = true;
        SetBonusSprite();
    } else {
        setBonusSprite = false;
        if (bounstext) bounstext->text = bonusCountdownText();
    }
}

// setBonusSprite is the wanted state and spriteset the one last applied here. Acting only when
// they differ lets the countdown call this on every frame without applying the look each time.
void HomeSceneUIHandler::SetBonusSprite() {
    if (setBonusSprite && !spriteset) {
        BounsSprite[0].applyTo(bounsButton);
        spriteset = true;
    } else if (!setBonusSprite && spriteset) {
        BounsSprite[1].applyTo(bounsButton);
        spriteset = false;
    }
}

// ---- network buttons ----

engine::Task HomeSceneUIHandler::networkButtonRefresh() {
    while (true) {
        // Checked before the first wait, so the buttons are right as soon as the task runs.
        refreshNetworkButtons();
        co_await engine::WaitSeconds{kNetworkRefreshSeconds};
    }
}

void HomeSceneUIHandler::refreshNetworkButtons() {
    const auto& socketOpen = HomeSceneController::connections.socketOpen;
    // An open socket outweighs a negative reachability report; offline needs both to fail.
    // socketOpen may be unset, hence the test before the call.
    const bool offline = !networkReachable() && !(socketOpen && socketOpen());
    for (const NetworkButton& button : networkButtons) button.looks[offline ? 1 : 0].applyTo(button.image);
    if (!offline) return;
    // The notice is only for players in the lobby or the tournament panel; elsewhere the offline
    // button looks are enough.
    const bool lobbyOpen = (MultiplayerPanel && MultiplayerPanel->isActive) || (tournamentPanel && tournamentPanel->isActive);
    // One notice at a time: the check repeats every few seconds while the lobby stays open.
    if (!lobbyOpen || disconnectedDialog_ || !fx()) return;
    // The Ref is kept so that later checks can tell whether this notice still exists.
    disconnectedDialog_ = fx()->ShowNonDestroyDialog("You're disconnected from internet.", this, [this] {
        if (MultiplayerPanel) MultiplayerPanel->Hide();
        if (tournamentPanel) tournamentPanel->Hide();
    });
}

// ---- panels, back key and close buttons ----

std::array<HomePanel*, 8> HomeSceneUIHandler::backKeyPanels() const {
    // Entries may be null, so both callers test each one.
    return {RankPanel, SettingsPanel, BounsPanel, Feedbackpanel, RulesPanel, GiftPanel, StatisticsPanel, DailyTaskPanel};
}

bool HomeSceneUIHandler::anyPanelOpen() const {
    for (const HomePanel* p : backKeyPanels())
        if (p && p->isActive) return true;
    if (PrivateRoomPanel && PrivateRoomPanel->gameObject()->activeSelf()) return true;
    return (SinglePlayerPanel && SinglePlayerPanel->isActive) || (MultiplayerPanel && MultiplayerPanel->isActive) ||
           (tournamentPanel && tournamentPanel->isActive);
}

// One press closes every open panel, and the exit question comes only when none was open. The
// conditions must match anyPanelOpen(): a panel counted there but not closed here would swallow
// every press.
void HomeSceneUIHandler::goBack() {
    if (anyPanelOpen()) {
        for (HomePanel* p : backKeyPanels())
            if (p && p->isActive) p->Hide();
        if (SinglePlayerPanel && SinglePlayerPanel->isActive) SinglePlayerPanel->Hide();
        if (MultiplayerPanel && MultiplayerPanel->isActive) MultiplayerPanel->Hide();
        if (tournamentPanel && tournamentPanel->isActive) tournamentPanel->Hide();
        if (PrivateRoomPanel && PrivateRoomPanel->gameObject()->activeSelf()) PrivateRoomPanel->Onback();
        return;
    }
    // A second back press while the question is open does not stack another one.
    if (exitDialog_ || !fx()) return;
    exitDialog_ = fx()->ShowDialog(
        "Are you sure you want to exit?",
        [] {
            LocalPlayer::SaveLocalPlayer();
            engine::Engine& engine = engine::Engine::current();
            engine.quit();
            engine.requestQuit();
        },
        [] {});
}

void HomeSceneUIHandler::EnableAllCloseButton() {
    if (closeButton) closeButton->setActive(true);
}

void HomeSceneUIHandler::DisableAllCloseButton() {
    if (closeButton) closeButton->setActive(false);
}

void HomeSceneUIHandler::DailytaskCheckAndSet() {
    // Must come before the panel is filled, since the panel reads the record that the day check
    // may renew.
    daily_tasks::dayCheck();
    if (DailyTaskPanel) DailyTaskPanel->SetDailyTaskfromRecord();
}

void HomeSceneUIHandler::CheckSpinWheelTimeAndSet() {
    if (!spinWheelButton) return;
    // Shown once a full day has passed: a recorded time of Monday 09:00 brings the button back
    // just after Tuesday 09:00.
    spinWheelButton->setActive(LocalPlayer::SpinWheelTime().addDays(1) < engine::DateTime::now());
}

void HomeSceneUIHandler::startGiftBadgePoll() {
    if (!LocalPlayer::isLoggedIn() || giftBadgePoll_.running()) return;
    giftBadgePoll_ = startTask(checkedAndsetGiftBling());
}

engine::Task HomeSceneUIHandler::checkedAndsetGiftBling() {
    while (true) {
        // Login is checked again each round, so a logout hides the badge and ends the task;
        // startGiftBadgePoll() can then start a new one.
        if (!LocalPlayer::isLoggedIn()) {
            if (giftping) giftping->setActive(false);
            co_return;
        }
        // Ends instead of waiting for a client; the next updateUI() of a logged-in player tries
        // again.
        if (!GetReceivedGifts) {
            CrapsGameVar::LogString("gift badge: no backend client to ask yet");
            co_return;
        }
        // The count is read only after the fetch has ended, as GiftRecievedNo is filled by it.
        co_await GetReceivedGifts();
        if (giftping) {
            if (auto* text = giftping->getInChildren<engine::Text>(true))
                text->text = std::to_string(CrapsGameVar::GiftRecievedNo);
            giftping->setActive(CrapsGameVar::GiftRecievedNo > 0);
        }
        // Counted from the end of one fetch, so a slow answer never overlaps the next request.
        co_await engine::WaitSeconds{5};
    }
}

void HomeSceneUIHandler::PlayBackgroundMusic() {
    if (!fx()) return;
    // Handles both states, so it can simply be called again after the music switch changes.
    if (LocalPlayer::isMusicEnabled())
        fx()->Playmusic("bgmusic");
    else
        fx()->StopClip("bgmusic");
}

}  // namespace bs
