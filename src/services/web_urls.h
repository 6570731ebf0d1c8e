// The backend's endpoint table: every URL is a base URL followed by a fixed path.
#pragma once

#include <string>
#include <string_view>

namespace bs {

// The local backend that the base URL settings start with.
inline constexpr std::string_view kDefaultBackendUrl = "http://127.0.0.1:8000/";

class WebUrls {
public:
    // Base URLs: the settings "backend.production" and "backend.staging", read once when the
    // table is first used; a missing trailing slash is added.
    static std::string Production();
    static std::string Staging();

    // Endpoint URLs; those keyed by an id take it appended.
    static inline std::string usercreate;
    static inline std::string urlUpdateSession;
    static inline std::string urlGetServerID;
    static inline std::string urlCheckAppleId;
    static inline std::string urlDashboard;
    static inline std::string urlGetTournmentLeaderboard;
    static inline std::string urlSocialLeaderboard;
    static inline std::string urlGetTournmentSocialboard;
    static inline std::string urlGEtOtherplayerData;
    static inline std::string urlFeedback;
    static inline std::string urlFeedbackChat;
    static inline std::string urlSendGift;
    static inline std::string urlReceivedGifts;
    static inline std::string urlConsumeGift;

    // Builds every endpoint from `Production` the first time; later calls do nothing.
    static void ensureBuilt();
    // Rebuilds every endpoint from the given base.
    static void GetUrl(const std::string& base);
    // Forgets the table, so the next use reads the settings again (tests, a new run).
    static void reset();

private:
    static inline bool built_ = false;
};

}  // namespace bs
