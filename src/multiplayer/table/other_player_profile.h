// The profile card of another player at the multiplayer table: a tap on a seat opens it with the
// name, balance, level, rank, picture and eight statistics of whoever sits there. A person's card
// is filled from their backend record, a bot's from its seat and the game server's "Bot_Stats"
// answer. In a private room the card also offers the removal of that player.
//
// The backend and the social network sit above this layer: the app connects the two hooks
// below. A hook that is unset behaves as an unreachable backend (the card keeps its reset texts).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/widgets.h"
#include "multiplayer/net/zo_messages.h"
#include "profile/play_records.h"

namespace bs {

// The members of a player's public backend record the card shows (its rank is the reply's
// `message`, "0" when unranked; `userid` is the social-network id, empty or "0" when none).
struct OtherPlayerRecord {
    std::string rank;
    std::string userid;
    std::string username;
    std::string level;
    std::string balance;
    std::string userstats;
};

// "Bot_Stats" naming the bot whose card is open. A server that reads only `type` answers for its
// first bot; one that reads `TOKEN` answers for the bot tapped.
struct BotStatsRequest {
    std::string type = "Bot_Stats";
    std::string TOKEN;

    template <class Self, class Visit>
    static void fields(Self& s, Visit&& v) {
        v("type", s.type);
        v("TOKEN", s.TOKEN);
    }
};

// The display name of a bot seat: a name holding "bot" whose rest is a whole number picks that
// number modulo the list's length from the bots' display names; any other name stays as it is.
std::string botCardName(const std::string& seatName, const std::vector<std::string>& botNames);

class Craps_MultiplayerScene3DOtherPlayerprofile : public engine::Behaviour<Craps_MultiplayerScene3DOtherPlayerprofile> {
public:
    static inline Craps_MultiplayerScene3DOtherPlayerprofile* instance = nullptr;

    // Asks the backend for the record of the player with that server id; `done` runs only when a
    // record arrives.
    using RecordReply = std::function<void(const OtherPlayerRecord&)>;
    static inline std::function<void(const std::string& serverId, RecordReply done)> fetchPlayerRecord;
    // Downloads the large social-network picture of that id; `done` runs only with its bytes.
    using PictureReply = std::function<void(std::string pictureBytes)>;
    static inline std::function<void(const std::string& socialId, PictureReply done)> loadSocialPicture;

    static constexpr const char* kNoStats = "other player userstats null ";

    static inline ZoResponse::BotStatistics BotStats;
    static inline PlayerStatistics OtherPlayerstats;
    std::int32_t Avtarindex = -1;
    // The bot's picture copied from its seat; empty when none.
    std::string botSprite;

    engine::Ref<engine::GameObject> OtherPlayerBox;
    engine::Ref<engine::Text> OtherPlayerName, OtherPlayerBalance, OtherPlayerlevel, OtherPlayerrank;
    engine::Ref<engine::Image> OtherplayerImage;
    engine::Ref<engine::Text> TournmentPlayedNo, MultiplayerPlayedNo, RoundsPlayedNo, TotalBets, TotalWins, WinRate,
        RewardsCompleted, BadgesEarned;
    engine::Ref<engine::Button> RemovePlayer;

    // The seat buttons: the seat number counted from 1. An empty seat opens nothing.
    void PlayerBoxClick(int index);
    void OtherPlayerProfileHide();
    bool isActive() const;

    // The server's answer for the bot whose card is open.
    void OnBotStats(const std::string& raw);
    // A refusal of the server: one of "Bot_Stats" is an answer that will not come.
    void OnRefused(const std::string& raw);
    // Fills the card from a person's backend record.
    void fillFromRecord(const OtherPlayerRecord& record);

    // The seat whose card shows (0-based), -1 when none.
    int shownSeat() const { return seat_; }

    void awake() override;
    void start() override;
    // A card whose player has left the seat closes.
    void update() override;
    void onDestroy() override;

private:
    void resetTexts();
    void fillBotCard();
    void showPicture(const std::string& socialId);
    void showRemoval(const std::string& token, bool ownSeat);

    int seat_ = -1;
    std::string token_;
    bool isBot_ = false;
    bool awaitingBotStats_ = false;
    // "Bot_Stats" requests sent and not answered yet. The server answers in order, so only the
    // last answer is for the card now open.
    int botAnswersDue_ = 0;
    // Raised with every card opened, so that a late reply for an earlier card is dropped.
    std::uint64_t request_ = 0;
};

}  // namespace bs
