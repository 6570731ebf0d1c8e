// Login, name, friends, share and logout on the platform's social interface.
#include "services/core_facebook.h"

#include <nlohmann/json.hpp>

#include "engine/services.h"
#include "engine/settings.h"
#include "presentation/general_fx.h"
#include "profile/craps_game_var.h"
#include "profile/local_player.h"
#include "services/core_web_api.h"

namespace bs {
namespace {

// Links the local profile to the platform's social login and keeps the two in step. Requests go
// out through the social interface and their answers arrive later in callbacks, which write to
// LocalPlayer, save it and then call the optional screen hooks. A login leads on to a name request
// and a backend check of the social id. Logout runs as a coroutine because its order matters:
// upload the session, clear the identity, then register again as a guest. Without a social
// interface the requests end quietly or with a log line.
engine::SocialSdk* social() { return engine::services().social; }

// A device without a network service counts as offline.
bool reachable() {
    const engine::Network* network = engine::services().network;
    return network && network->isReachable();
}

void log(const std::string& line) { CrapsGameVar::LogString(line); }

}  // namespace

const std::vector<std::string>& CoreFaceBook::readPermissions() {
    static const std::vector<std::string> permissions{"public_profile", "email", "user_friends"};
    return permissions;
}

void CoreFaceBook::awake() { instance = this; }

void CoreFaceBook::start() { InitFacebookSDK(); }

void CoreFaceBook::onDestroy() {
    // Clears the pointer only if it is still this object, so a newer instance that has taken over
    // stays registered.
    if (instance == this) instance = nullptr;
}

void CoreFaceBook::toast(const std::string& message) {
    if (GeneralFX::instance) GeneralFX::instance->ShowToast(message, 2, nullptr);
}

void CoreFaceBook::refresh() {
    if (onProfileChanged) onProfileChanged();
}

std::string CoreFaceBook::pictureUrl(const std::string& facebookId) {
    std::string graph = engine::Settings::get("social.graph", "https://graph.facebook.com");
    while (!graph.empty() && graph.back() == '/') graph.pop_back();
    return graph + "/" + encodePathPart(facebookId) + "/picture?type=large";
}

// Without a space, find returns npos and substr keeps the whole name: "Anna Lee" gives "Anna",
// "Anna" stays as it is.
std::string CoreFaceBook::firstWord(const std::string& name) { return name.substr(0, name.find(' ')); }

void CoreFaceBook::InitFacebookSDK() {
    engine::SocialSdk* sdk = social();
    if (!sdk) return;
    sdk->initialise([](bool ok) {
        // The interface is fetched again because the answer can come later, when the service may
        // no longer be there. A failed start leaves the profile's login flag as it was.
        engine::SocialSdk* s = social();
        if (!ok || !s) return;
        LocalPlayer::isLoggedIn(s->isLoggedIn());
    });
}

void CoreFaceBook::LoginFacebook() {
    if (!reachable()) {
        toast(kNoInternetToast);
        return;
    }
    engine::SocialSdk* sdk = social();
    if (!sdk) {
        log("Error: no social network on this device");
        return;
    }
    if (sdk->isLoggedIn()) {
        // A session that is already logged in keeps its token fresh; a failed renewal keeps the
        // token it had, which is still good until it runs out.
        sdk->refreshAccessToken([](bool renewed) {
            if (!renewed) log("Error: the access token was not renewed");
        });
        LocalPlayer::isLoggedIn(true);
    } else {
        // The answer may come after this component is gone, so the callback holds a Ref and calls
        // onLoginResult only if get() still returns an object.
        engine::Ref<CoreFaceBook> self(this);
        sdk->login(readPermissions(), [self](bool ok, std::string userId, std::string error) {
            if (CoreFaceBook* me = self.get()) me->onLoginResult(ok, userId, error);
        });
    }
    // This does not wait for a login started above; onLoginResult saves and refreshes again when
    // the answer comes.
    LocalPlayer::SaveLocalPlayer();
    refresh();
}

void CoreFaceBook::onLoginResult(bool ok, const std::string& userId, const std::string& error) {
    if (!ok) {
        // A failed login with no error text is logged as cancelled by the player. The profile is
        // not touched in either case.
        log(error.empty() ? "Cancelled." : "Error: " + error);
        return;
    }
    if (userId.empty()) return;
    // Stored before the backend check below is started, so the profile already holds the new id by
    // then.
    LocalPlayer::facebookID(userId);
    engine::Ref<CoreFaceBook> self(this);
    if (engine::SocialSdk* sdk = social())
        sdk->graphRequest("me?fields=id,name", [self](bool done, std::string raw) {
            if (CoreFaceBook* me = self.get()) me->onNameResult(done, raw);
        });
    // Neither the name request nor this task is awaited, so the steps below must not rely on their
    // results.
    if (CoreWebAPI* api = CoreWebAPI::instance)
        api->startTask(api->CheckServerHasFBID());
    else
        log("social login: no backend client to link the account with");
    LocalPlayer::isLoggedIn(true);
    LocalPlayer::PlayerFBonServer(true);
    // Only the value -1 is replaced; any other avatar index is kept through the login.
    if (LocalPlayer::AvatarIndex() == -1) LocalPlayer::AvatarIndex(-2);
    if (hideLoginButton) hideLoginButton();
    LocalPlayer::SaveLocalPlayer();
    if (onSettingsChanged) onSettingsChanged();
    refresh();
}

void CoreFaceBook::onNameResult(bool ok, const std::string& raw) {
    if (!ok) {
        log("Error: the name request failed");
        return;
    }
    if (raw.empty()) return;
    std::string name;
    try {
        const auto j = nlohmann::json::parse(raw);
        // A reply of another shape leaves name empty, and the function then returns with the
        // stored name unchanged. Text that is not JSON throws and is caught below.
        if (j.is_object() && j.contains("name") && j["name"].is_string()) name = j["name"].get<std::string>();
    } catch (const std::exception& e) {
        log(std::string("Error: ") + e.what());
        return;
    }
    if (name.empty()) return;
    LocalPlayer::name(firstWord(name));
    LocalPlayer::isLoggedIn(true);
    LocalPlayer::SaveLocalPlayer();
    refresh();
}

engine::Task CoreFaceBook::LogoutFacebook() {
    // Tested before anything changes: offline, the player stays logged in with the profile intact,
    // and the screens are only redrawn.
    if (!reachable()) {
        toast(kNoInternetToast);
        refresh();
        if (onSettingsChanged) onSettingsChanged();
        co_return;
    }
    CoreWebAPI* api = CoreWebAPI::instance;
    if (api) {
        // The upload is awaited before the ids are cleared, so the session is sent while the
        // profile still belongs to the account being left.
        engine::Task upload = api->UpdateUserSeesion();
        co_await upload;
    }
    if (engine::SocialSdk* sdk = social()) sdk->logout();
    LocalPlayer::serverID("");
    LocalPlayer::facebookID("");
    LocalPlayer::isLoggedIn(false);
    LocalPlayer::PlayerFBonServer(false);
    // The old token goes together with the ids, ahead of the registration, so the guest does not
    // start with the previous account's token.
    CoreWebAPI::sessionToken("");
    // The instance is read again because it may have changed while the upload was suspended.
    if ((api = CoreWebAPI::instance)) {
        engine::Task registration = api->RigsterUser();
        co_await registration;
    }
    // Built after the registration so that it can use a new server id: 42 gives "Guest42". If none
    // was set, the id is still empty and the name is plain "Guest".
    LocalPlayer::name("Guest" + LocalPlayer::serverID());
    LocalPlayer::SaveLocalPlayer();
    if (onSettingsChanged) onSettingsChanged();
    refresh();
}

void CoreFaceBook::GetPlayerFriendsData(std::function<void(bool, std::string)> callBack) {
    engine::SocialSdk* sdk = social();
    // In this case the callback is not called at all, so a caller must not wait for it.
    if (!sdk || !LocalPlayer::isLoggedIn()) return;
    sdk->graphRequest("/me/friends?fields=id,name", std::move(callBack));
}

void CoreFaceBook::GetPrivateFriendData() {
    GetPlayerFriendsData([](bool ok, std::string raw) {
        if (!ok) {
            log("Error: the friends request failed");
            return;
        }
        try {
            const auto j = nlohmann::json::parse(raw);
            // Collected in a local list first, so a failed request or an exception leaves the old
            // friends in place. A valid reply without a data array replaces them with an empty
            // list.
            std::vector<PlayerFriend> friends;
            if (j.is_object() && j.contains("data") && j["data"].is_array())
                for (const auto& entry : j["data"]) {
                    PlayerFriend f;
                    if (entry.contains("name") && entry["name"].is_string()) f.friendName = entry["name"].get<std::string>();
                    if (entry.contains("id") && entry["id"].is_string()) f.friendFacebookID = entry["id"].get<std::string>();
                    // An entry lacking a name or id is still added, with that field empty.
                    friends.push_back(std::move(f));
                }
            LocalPlayer::friends = std::move(friends);
        } catch (const std::exception& e) {
            log(std::string("Error: ") + e.what());
        }
    });
}

void CoreFaceBook::FacebookPostShare() {
    engine::SocialSdk* sdk = social();
    if (!sdk || !LocalPlayer::isLoggedIn()) return;
    engine::SharePost post;
    post.link = engine::Settings::get("store.android", "https://play.google.com/store/apps/details?id=com.brightstake.craps");
    post.title = kShareTitle;
    post.description = kShareDescription;
    post.picture = engine::Settings::get("share.picture", "https://brightstake.app/share/table.png");
    sdk->sharePost(post, [](bool ok) {
        if (!ok) {
            log("Cancelled.");
            return;
        }
        // Paid inside the callback, so a cancelled share earns nothing. A balance of 500 becomes
        // 2500 and is saved before the header is refreshed.
        LocalPlayer::balance(LocalPlayer::balance() + kShareReward);
        LocalPlayer::SaveLocalPlayer();
        refresh();
    });
}

}  // namespace bs
