// The game's one client of the backend: registration, the session upload, the social-login
// account checks, leaderboards, other players' records, the feedback chat and gifts.
//
// Every operation is a frame task: it builds its request, sends it through the platform's
// HTTP client, waits without blocking the frame and handles the reply on the main thread.
// Callers start it (`startTask(api.UpdateDashboard(cb))`) or await it inside their own task.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/services.h"
#include "engine/task.h"
#include "profile/repeated_failure.h"
#include "services/backend_records.h"

namespace bs {
struct AccountRestore;
}

namespace bs {

class CoreWebAPI : public engine::Behaviour<CoreWebAPI> {
public:
    static inline CoreWebAPI* instance = nullptr;

    // Shown when a gift could not be sent or collected: the player must know.
    static constexpr const char* kRequestFailedToast = "Sorry we were unable to connect to server , please try again";
    static constexpr const char* kNotEnoughToGiftToast = "Couldn't send gift. You don't have enough money!";
    static constexpr const char* kFacebookRestoredDialog = "You have logged in with FaceBook";
    static constexpr const char* kAppleRestoredDialog = "You have logged in with Apple";
    static constexpr const char* kNewFacebookPlayerDialog = "Congratulations you have recieved 100K Chips";
    static constexpr std::int64_t kNewSocialPlayerChips = 100000;

    // The setting "backend.use_staging" (0 unless configured).
    bool isStaging = false;

    // Endpoint URLs, copied from WebUrls when the object is created.
    std::string urlRegister, urlUpdateSession, urlGetServerID, urlCheckAppleId, urlDashboard,
        urlGetTournmentLeaderboard, urlSocialLeaderBoard, urlGetTournmentSocialboard, urlGetOtherPlayerdata,
        urlFeedback, urlFeedbackChat, urlSendGift, urlReceivedGifts, urlConsumeGift;

    // The last fetched chat history and gifts.
    std::vector<FeedbackPayload> chatlist;
    // Whether the last history fetch got the backend's answer (an empty history included).
    bool chatFetched = false;
    std::vector<GiftsPayload> RecievGift;

    // Screens above this one plug in here (all optional).
    static inline std::function<void()> onProfileChanged;  // redraw the home header
    static inline std::function<void()> onRewardsReloaded;  // rebuild the achievements data
    static inline std::function<void(const DashboardHeader&)> OnSocialRankeingLeaderBoard;
    static inline std::function<void(const DashboardHeader&)> OnSocialTournmentRankeingLeaderBoard;

    void awake() override;
    void onDestroy() override;

    engine::Task RigsterUser();
    engine::Task UpdateUserSeesion();
    engine::Task CheckServerHasFBID();
    engine::Task CheckServerHasAppleId();
    engine::Task UpdateDashboard(std::function<void(const DashboardHeader&)> callback);
    engine::Task TournmentLeaderboard(std::function<void(const DashboardHeader&)> callback);
    // `FbList`: the friends' social ids in the order the social network listed them, then the
    // player's own.
    engine::Task GetFaceBookLeaderboard(std::vector<std::string> FbList);
    engine::Task GetTournmentSocialLeaderboard(std::vector<std::string> FbList);
    engine::Task OtherUserData(std::string otheruserid, std::function<void()> callback);
    engine::Task FeedbackAllMessage();
    // `done` learns whether the backend stored the message.
    engine::Task SubmitFeekback(std::string feedbackMessage, std::function<void(bool stored)> done = {});
    // A gift of chips leaves the balance only once the backend has accepted it; `done` learns
    // whether it did. A gift the balance cannot cover is not sent.
    engine::Task SendFriendGift(Gift gift, std::function<void(bool accepted)> done = {});
    engine::Task GetReceivedGifts(std::string userID);
    engine::Task ConsumeGift(std::int32_t comsumedGiftID, std::function<void(bool consumed)> done = {});
    // Consumes a received gift and, once the backend confirms the consume, adds its chips.
    engine::Task CollectGift(std::int32_t giftId, std::int64_t amount, std::function<void(bool collected)> done = {});

    // The session token the backend issued to this device's account (profile key
    // "sessiontoken"); empty before registration.
    static std::string sessionToken();
    static void sessionToken(const std::string& token);
    // Chips of gifts sent but not yet accepted, held back from further gifts.
    std::int64_t pendingGiftChips() const { return pendingGiftChips_; }

    // Sends one request and waits for its reply (a transport error when there is no client).
    static engine::Task exchange(engine::HttpRequest request, std::shared_ptr<engine::HttpResponse> reply);

    // Registrations that failed in a row (the home screen waits longer between tries).
    int failedRegistrationsInRow() const { return registrationFailures_.inRow(); }

private:
    RepeatedFailure registrationFailures_{"registration failed"};
    engine::Task socialAccountCheck(std::string url, std::string restoredDialog);
    engine::Task leaderboard(std::string url, std::function<void(const DashboardHeader&)> callback);
    engine::Task socialBoard(std::string url, std::vector<std::string> ids,
                             std::function<void(const DashboardHeader&)>* handler);
    void copyUrls();
    static void toast(const std::string& message);
    static void dialog(const std::string& message);
    static void profileChanged();
    // Writes the account the backend keeps into the profile, reloads the records and saves.
    static void adoptAccount(const AccountRestore& restore);

    std::int64_t pendingGiftChips_ = 0;
};

// A path segment with every byte outside A-Z a-z 0-9 - . _ ~ percent-encoded.
std::string encodePathPart(const std::string& text);

}  // namespace bs
