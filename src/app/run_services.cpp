// Creating the run-wide services and connecting the game's hooks to them.
#include "app/run_services.h"

#include <limits>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/services.h"
#include "engine/widgets.h"
#include "home/home_controller.h"
#include "home/home_ui_handler.h"
#include "home/settings_panel.h"
#include "multiplayer/table/multiplayer_manager.h"
#include "multiplayer/table/other_player_profile.h"
#include "multiplayer/table/scene_background_handler.h"
#include "multiplayer/table/scene_network_handler.h"
#include "offline/offline_background_handler.h"
#include "offline/offline_controller.h"
#include "presentation/general_fx.h"
#include "presentation/general_manager.h"
#include "profile/craps_game_var.h"
#include "profile/game_rewards.h"
#include "profile/local_player.h"
#include "profile/stored_text.h"
#include "services/core_admob.h"
#include "services/core_facebook.h"
#include "services/core_web_api.h"
#include "services/delay_ad_show_handler.h"

// Builds the object that carries the long-lived services and ties the game's screens to them
// through static hooks. The screens call a hook without knowing the service behind it; replies and
// profile changes come back through hooks pointing the other way. Hooks that need a service or the
// home screen look up its instance when they are called, not when they are connected, and do
// nothing or return an empty result when it is absent. Connecting therefore does not need the
// services to exist yet.
extern char** environ;

namespace bs::app {
namespace {

// Finishes at once when there is no backend client, so a caller awaiting it is not held up. The
// inner task is a named local and so lives in this coroutine's frame until the await is over.
engine::Task registerWithBackend() {
    if (CoreWebAPI* api = CoreWebAPI::instance) {
        engine::Task registration = api->RigsterUser();
        co_await registration;
    }
}

engine::Task fetchReceivedGifts() {
    if (CoreWebAPI* api = CoreWebAPI::instance) {
        engine::Task fetch = api->GetReceivedGifts(LocalPlayer::facebookID());
        co_await fetch;
    }
}

// Starts the upload and returns without waiting for it. The task belongs to the service, whose
// object is kept across scene changes, not to the screen being left.
void uploadSession() {
    if (CoreWebAPI* api = CoreWebAPI::instance) api->startTask(api->UpdateUserSeesion());
}

void refreshHome() {
    if (HomeSceneUIHandler* home = HomeSceneUIHandler::Instance) home->updateUI();
}

// Accepts null, so callers can pass panels that the home screen may not have set.
void show(engine::GameObject* object, bool on) {
    if (object) object->setActive(on);
}

// The home screen's part of a paid video: header, music and the congratulations panel.
void videoRewarded(std::int64_t amount) {
    HomeSceneUIHandler* home = HomeSceneUIHandler::Instance;
    if (!home) return;
    home->updateUI();
    home->PlayBackgroundMusic();
    if (home->congratsPanel) {
        // The panel's two texts: the headline amount and the line beneath it.
        const std::string chips = std::to_string(amount) + " Chips!";
        // The second text is looked up beneath the first one's object, and each missing piece is
        // skipped. For 1000 the headline reads "$1000 Chips!" and the line "$ 1000 Chips!".
        if (engine::GameObject* display = home->congratsPanel->find("RewardAmountDisplay")) {
            if (auto* text = display->get<engine::Text>()) text->text = "$" + chips;
            if (engine::GameObject* line = display->find("RewardAmountLine"))
                if (auto* text = line->get<engine::Text>()) text->text = "$ " + chips;
        }
    }
    show(home->earnChipsPanel, false);
    if (GeneralFX::instance) GeneralFX::instance->PlayClip("popup");
    show(home->congratsPanel, true);
    show(home->failedPanel, false);
}

// Another player's public record for the table's profile card; nothing when the backend does
// not answer with one.
void fetchOtherPlayer(const std::string& serverId, Craps_MultiplayerScene3DOtherPlayerprofile::RecordReply done) {
    CoreWebAPI* api = CoreWebAPI::instance;
    if (!api) return;
    api->startTask(api->OtherUserData(serverId, [done = std::move(done)] {
        // The reply arrives through this shared variable, not as an argument. Holding a shared_ptr
        // copy keeps the record alive while it is read and handed on, even if the variable is
        // replaced meanwhile.
        const std::shared_ptr<OtherPlayerHeader> header = CrapsGameVar::PlayerData;
        if (!header || !done) return;
        OtherPlayerRecord record;
        // The rank travels in the reply's message field; the rest of the record comes from its
        // payload.
        record.rank = header->message;
        record.userid = header->payload.userid;
        record.username = header->payload.username;
        record.level = header->payload.level;
        record.balance = header->payload.balance;
        record.userstats = header->payload.userstats;
        done(record);
    }));
}

// A player's large social-network picture, for the table's profile card.
void loadSocialPicture(const std::string& socialId, Craps_MultiplayerScene3DOtherPlayerprofile::PictureReply done) {
    engine::HttpClient* http = engine::services().http;
    if (!http) return;
    engine::HttpRequest get;
    get.url = CoreFaceBook::pictureUrl(socialId);
    http->send(std::move(get), [done = std::move(done)](const engine::HttpResponse& reply) {
        // An empty body counts as a failure even with a good status, since there is no picture to
        // show. The log gives the transport error if there is one, else the status, as in "HTTP
        // 404". The callback is not called on this path.
        if (!reply.ok() || reply.body.empty()) {
            CrapsGameVar::LogString("profile picture download failed: " +
                                    (reply.error.empty() ? "HTTP " + std::to_string(reply.status) : reply.error));
            return;
        }
        if (done) done(reply.body);
    });
}

}  // namespace

engine::GameObject* makeRunServices() {
    engine::GameObject* object = engine::GameObject::create("CoreServices");
    object->add<CoreWebAPI>();
    object->add<CoreFaceBook>();
    object->add<CoreAdmob>();
    object->add<DelayAdShowHandler>();
    // Without this the object would go away with the scene it was created in, and the hooks would
    // find no services afterwards.
    engine::Engine::current().dontDestroyOnLoad(object);
    return object;
}

void connectRunServices() {
    // Unlike the upload hook, this returns the started task's handle so that the caller can follow
    // it; with no backend client the handle is empty.
    GeneralManager::RigsterUser = []() -> engine::TaskHandle {
        if (CoreWebAPI* api = CoreWebAPI::instance) return api->startTask(api->RigsterUser());
        return {};
    };
    HomeSceneController::connections.RigsterUser = registerWithBackend;
    HomeSceneController::connections.UpdateUserSeesion = uploadSession;
    Craps_Offline3DBackgroundHandler::UpdateUserSeesion = uploadSession;
    // Leaving an online table uploads the session too: the tournament board ranks what it sends.
    Craps_SceneBackgroundHandler3D::UpdateUserSeesion = uploadSession;
    HomeSceneUIHandler::GetReceivedGifts = fetchReceivedGifts;
    HomeSceneUIHandler::LoginFacebook = [] {
        if (CoreFaceBook* facebook = CoreFaceBook::instance) facebook->LoginFacebook();
    };
    // The rank ladder of the achievements counts the player's own weekly rank.
    GameRewards::FetchOwnRank = [] {
        if (CoreWebAPI* api = CoreWebAPI::instance)
            api->startTask(api->UpdateDashboard([](const DashboardHeader& board) {
                // The player's own rank comes as text in the board's message. "17" stores 17; text
                // that is no number, a negative value, or one above 2147483647 leaves the earlier
                // rank in place, so the narrowing cast cannot overflow.
                const std::optional<std::int64_t> rank = parseInt64Text(board.message);
                if (board.success && rank && *rank >= 0 && *rank <= std::numeric_limits<std::int32_t>::max())
                    GameRewards::RewardsTaskVariable.rank = static_cast<std::int32_t>(*rank);
            }));
    };
    HomeSceneSettings::LogoutFacebook = [] {
        if (CoreFaceBook* facebook = CoreFaceBook::instance) facebook->startTask(facebook->LogoutFacebook());
    };
    HomeSceneSettings::ShareGame = [] {
        if (CoreFaceBook* facebook = CoreFaceBook::instance) facebook->FacebookPostShare();
    };
    // The invite list of a private table: the friends of the player's social login.
    Craps_MultiplayerScene3DManager::fetchFriends = [] {
        if (CoreFaceBook* facebook = CoreFaceBook::instance) facebook->GetPrivateFriendData();
    };
    Craps_MultiplayerScene3DManager::friendsPlaying = [] {
        std::vector<std::pair<std::string, std::string>> friends;
        // Being logged out gives an empty list whatever the stored friends are. The pairs are id
        // first, then name, and friends without an id are left out.
        if (!LocalPlayer::isLoggedIn()) return friends;
        for (const PlayerFriend& f : LocalPlayer::friends)
            if (!f.friendFacebookID.empty()) friends.emplace_back(f.friendFacebookID, f.friendName);
        return friends;
    };
    Craps_Offline3DController::requestInterstitial = [] {
        if (CoreAdmob* admob = CoreAdmob::instance) admob->ShowInterstitialAds();
    };
    Craps_SceneNetworkHandler3D::showInterstitial = [] {
        if (CoreAdmob* admob = CoreAdmob::instance) admob->ShowInterstitialAds();
    };
    CoreWebAPI::onProfileChanged = refreshHome;
    CoreFaceBook::onProfileChanged = refreshHome;
    // Only hides the button of the home screen on show at that moment; nothing is remembered for a
    // home screen created later.
    CoreFaceBook::hideLoginButton = [] {
        if (HomeSceneUIHandler* home = HomeSceneUIHandler::Instance) show(home->FBbutton, false);
    };
    Craps_MultiplayerScene3DOtherPlayerprofile::fetchPlayerRecord = fetchOtherPlayer;
    Craps_MultiplayerScene3DOtherPlayerprofile::loadSocialPicture = loadSocialPicture;
    CoreAdmob::onRewardEarned = videoRewarded;
    CoreAdmob::restartMusic = [] {
        if (HomeSceneUIHandler* home = HomeSceneUIHandler::Instance) home->PlayBackgroundMusic();
    };
}

// Mirrors connectRunServices: a hook added there needs its line here. The hooks are static and
// outlive a single game, so one left set would still call into the services during the next.
void disconnectRunServices() {
    GeneralManager::RigsterUser = nullptr;
    HomeSceneController::connections.RigsterUser = nullptr;
    HomeSceneController::connections.UpdateUserSeesion = nullptr;
    Craps_Offline3DBackgroundHandler::UpdateUserSeesion = nullptr;
    Craps_SceneBackgroundHandler3D::UpdateUserSeesion = nullptr;
    HomeSceneUIHandler::GetReceivedGifts = nullptr;
    HomeSceneUIHandler::LoginFacebook = nullptr;
    HomeSceneSettings::LogoutFacebook = nullptr;
    HomeSceneSettings::ShareGame = nullptr;
    GameRewards::FetchOwnRank = nullptr;
    Craps_Offline3DController::requestInterstitial = nullptr;
    Craps_SceneNetworkHandler3D::showInterstitial = nullptr;
    Craps_MultiplayerScene3DManager::fetchFriends = nullptr;
    Craps_MultiplayerScene3DManager::friendsPlaying = nullptr;
    CoreWebAPI::onProfileChanged = nullptr;
    CoreFaceBook::onProfileChanged = nullptr;
    CoreFaceBook::hideLoginButton = nullptr;
    CoreAdmob::onRewardEarned = nullptr;
    CoreAdmob::restartMusic = nullptr;
    Craps_MultiplayerScene3DOtherPlayerprofile::fetchPlayerRecord = nullptr;
    Craps_MultiplayerScene3DOtherPlayerprofile::loadSocialPicture = nullptr;
}

void openInDesktopBrowser(const std::string& url) {
    std::string program = "xdg-open";
    std::string argument = url;
    // The argument array needs writable text, hence the two local strings, and must end in a null
    // pointer. The address is one whole argument, so characters such as & and ? in it are not
    // interpreted by a shell.
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number itself, so anything but zero means that no child was
    // started and there is nothing to wait for.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        engine::DebugLog::write("social: no browser could be opened (xdg-open is missing)");
        return;
    }
    // xdg-open hands the address to the browser and exits at once.
    int status = 0;
    // Collects the finished child, which would otherwise stay behind as a zombie process. The
    // caller is blocked until then.
    waitpid(pid, &status, 0);
}

}  // namespace bs::app
