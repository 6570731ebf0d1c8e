// The home buttons: where each one leads, and the invite, watch-a-video and more-games flows.
#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "engine/engine.h"
#include "engine/settings.h"
#include "home/home_links.h"
#include "home/home_scene_gift.h"
#include "home/home_scene_rank.h"
#include "home/home_screen_statistcs.h"
#include "home/homescene_feedback.h"
#include "home/home_ui_handler.h"
#include "presentation/general_fx.h"
#include "presentation/ui_kit.h"
#include "profile/craps_game_var.h"
#include "profile/game_rewards.h"
#include "profile/local_player.h"

namespace bs {
namespace {

// Turns a button's name into an action: the click handler lowercases the name, turns away
// network-bound buttons while offline, then opens a panel or starts one of the longer flows. The
// small helpers accept null, so a button whose panel was not built simply does nothing. Opening
// the share sheet leads to a delayed count of the invitation. The more-games pop-up is a fresh
// clone of a template on each press and destroys itself when one of its buttons is used.
constexpr const char* kNoInternetToast = "You are Not connected to Internet";

// The buttons that lead to something served over the network.
constexpr std::array<std::string_view, 6> kNeedsNetwork{"multiplayermode", "tournamentmode", "gifts",
                                                        "ranking",         "feedback",       "watchvideopanel"};

// Each character passes through unsigned char because std::tolower is undefined for negative
// values, which a plain char can hold for non-ASCII bytes.
std::string lowerCase(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

GeneralFX* fx() { return GeneralFX::instance; }

template <class Panel>
void display(Panel* panel) {
    if (panel) panel->Display();
}

template <class Panel>
void hide(Panel* panel) {
    if (panel) panel->Hide();
}

void show(engine::GameObject* object, bool shown) {
    if (object) object->setActive(shown);
}

}  // namespace

void HomeSceneUIHandler::OnUIButtonClick(std::string_view buttonName) {
    // Names in kNeedsNetwork and in the branches below must be written in lower case to match:
    // "WatchVideoPanel" arrives here as "watchvideopanel" and is then found in both places.
    const std::string name = lowerCase(buttonName);
    if (fx()) fx()->PlayClip("click_button_sound");

    // Tested before any panel is touched, so pressing "multiplayermode" offline leaves the mode
    // panel on screen as it was.
    const bool needsNetwork = std::find(kNeedsNetwork.begin(), kNeedsNetwork.end(), name) != kNeedsNetwork.end();
    if (needsNetwork && !networkReachable()) {
        showToast(kNoInternetToast);
        return;
    }

    // The three mode panels exclude one another: each branch displays its own and hides the other
    // two. A further mode would have to be hidden in all of them.
    if (name == "offlinemode") {
        display(SinglePlayerPanel);
        hide(MultiplayerPanel);
        hide(tournamentPanel);
    } else if (name == "multiplayermode") {
        hide(SinglePlayerPanel);
        display(MultiplayerPanel);
        hide(tournamentPanel);
    } else if (name == "tournamentmode") {
        hide(SinglePlayerPanel);
        hide(MultiplayerPanel);
        display(tournamentPanel);
    } else if (name == "bouns") {
        if (isBonusReady())
            display(BounsPanel);
        else
            showToast("Bouns not available yet");
    } else if (name == "gifts") {
        if (LocalPlayer::isLoggedIn())
            display(GiftPanel);
        else
            showToast("Please login to use this feature");
    } else if (name == "ranking") {
        display(RankPanel);
    } else if (name == "feedback") {
        display(Feedbackpanel);
    } else if (name == "watchvideopanel") {
        // Resets the panel to its first page, since an earlier attempt may have left the
        // congratulation or failure page showing.
        show(watchVideoPanelParent, true);
        show(earnChipsPanel, true);
        show(congratsPanel, false);
        show(failedPanel, false);
    } else if (name == "watchavideo") {
        // Not listed in kNeedsNetwork because startWatchVideo tests the network itself and answers
        // with the failure page instead of a toast.
        startWatchVideo();
    } else if (name == "invite") {
        startInvite();
    } else if (name == "freechips") {
        display(GiftPanelGO);
    } else if (name == "rewards") {
        display(DailyTaskPanel);
    } else if (name == "statistics") {
        display(StatisticsPanel);
    } else if (name == "settings") {
        display(SettingsPanel);
    } else if (name == "rules") {
        display(RulesPanel);
    } else if (name == "loginfacebook") {
        if (LoginFacebook)
            LoginFacebook();
        else
            CrapsGameVar::LogString("Facebook login is not available in this build");
        updateUI();
    } else if (name == "moregames") {
        showMoreGames();
    } else if (name == "mystrygift" || name == "spinwheel") {
        // Both are started from their own panel.
    } else {
        CrapsGameVar::LogString("could not find button " + name);
    }
}

// Level 5 still gives 2000; level 6 is the first to give 5000.
std::int64_t HomeSceneUIHandler::VideoRewardvalue() { return LocalPlayer::level() < 6 ? 2000 : 5000; }

void HomeSceneUIHandler::startWatchVideo() {
    engine::AdSdk* ads = engine::services().ads;
    // Network, ad service and a loaded ad are all required; if one is lacking, the failure page is
    // shown. On the successful path the panels stay as they are and the music is stopped before
    // the ad, with nothing here to restart it.
    if (networkReachable() && ads && ads->isRewardedReady()) {
        if (fx()) fx()->StopClip("bgmusic");
        ads->showRewarded();
        return;
    }
    show(earnChipsPanel, false);
    show(congratsPanel, false);
    if (fx()) fx()->PlayClip("popup");
    show(failedPanel, true);
}

void HomeSceneUIHandler::CloseAdsPanel() {
    if (fx()) fx()->PlayClip("buttonclick");
    show(AdsPanel, false);
}

void HomeSceneUIHandler::showRewardedPopup(std::int64_t /*amount*/) {
    // The reward is shown by the watch-a-video panel itself.
}

void HomeSceneUIHandler::startInvite() {
    if (engine::DeviceServices* device = engine::services().device) device->share("Play Craps", inviteText());
    startTask(countInvitation());
}

engine::Task HomeSceneUIHandler::countInvitation() {
    // The share sheet does not tell whether the player shared, so every opening counts.
    co_await engine::WaitSeconds{1};
    GameRewards::RewardsTaskVariable.invite += 1;
    updateUI();
}

void HomeSceneUIHandler::showMoreGames() {
    if (!moreGamesTemplate) {
        CrapsGameVar::LogString("more games: no pop-up template");
        return;
    }
    engine::GameObject* root = engine::Engine::current().findWithTag(ui::kCanvasTag);
    engine::GameObject* pop = moreGamesTemplate->clone(root);
    pop->localPosition = {0, 0, 0};
    // Makes the pop-up the last child of the canvas so that it is drawn over its siblings.
    pop->setAsLastSibling();
    if (fx()) fx()->PlayClip("popup");
    // The listeners hold a Ref instead of the raw pointer, so they can tell when the pop-up has
    // already been destroyed.
    const engine::Ref<engine::GameObject> popRef(pop);
    for (engine::Button* button : pop->getAllInChildren<engine::Button>(true)) {
        const std::string name = lowerCase(button->gameObject()->name);
        // Drops any listeners the button already has, so a press runs just the one added below.
        button->removeAllListeners();
        button->addListener([popRef, name] {
            // "ok" only closes. Other names are looked up in lower case, so a button named "Slots"
            // reads the setting "moregames.slots". With no link set, nothing opens but the pop-up
            // still closes.
            if (name != "ok") {
                const std::string link = moreGamesLink(name);
                if (engine::DeviceServices* device = engine::services().device; device && !link.empty())
                    device->openUrl(link);
            }
            if (engine::GameObject* p = popRef.get()) engine::destroy(p);
        });
    }
}

}  // namespace bs
