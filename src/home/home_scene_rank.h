// The leaderboards: the weekly and the tournament board, each global or among the player's
// friends, with medals for the top three, the player's own row and rank, the countdown to the
// weekly reset and a detail card for the row tapped.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/datetime.h"
#include "engine/object.h"
#include "engine/task.h"
#include "engine/widgets.h"
#include "home/home_panel.h"
#include "presentation/sprite_look.h"
#include "profile/play_records.h"
#include "services/backend_records.h"

namespace bs {

class HomeSceneRank;

// One row of a board, or an own-rank bar (`PlayerRanke`: no medal and no info button).
class RankElement : public engine::Behaviour<RankElement> {
public:
    // Medal looks of ranks 1 to 3.
    std::array<SpriteLook, 3> rankBackground{SpriteLook{"#circle", {0.95f, 0.76f, 0.2f, 1}},
                                             SpriteLook{"#circle", {0.78f, 0.8f, 0.84f, 1}},
                                             SpriteLook{"#circle", {0.8f, 0.5f, 0.26f, 1}}};
    engine::GameObject* rannkbgobject = nullptr;  // first child; holds the selection mark "Selfselect"
    engine::Image* medal = nullptr;
    engine::Image* playerimg = nullptr;
    engine::Text* playername = nullptr;
    engine::Text* playerlevel = nullptr;
    engine::Text* playerbalance = nullptr;
    engine::Text* playerrank = nullptr;
    engine::Button* InfoBtn = nullptr;
    bool PlayerRanke = false;
    // The board kind of the row (0 weekly global, 1 weekly friends, 2 tournament global,
    // 3 tournament friends) and the screen it reports taps to.
    int kind = 0;
    HomeSceneRank* screen = nullptr;

    void SetBlockInfo(int rank, const std::string& fbID, const std::string& name, const std::string& level,
                      std::int64_t balance, int avatarID, bool istounment, const std::string& serverid);
    void SetSocialBlockInfo(int rank, const std::string& fbID, const std::string& name, const std::string& level,
                            std::int64_t balance, int avatarID, bool istounment, const std::string& serverid);
    void loadPicture();
    void select(bool on);

private:
    void fill(bool social, int rank, const std::string& fbID, const std::string& name, const std::string& level,
              std::int64_t balance, int avatarID, const std::string& serverid);
    engine::Task openCardSoon(int rank, std::string serverid, std::string fbID);
    std::string fbID_;
    int avatar_ = -1;
};

class HomeSceneRank : public engine::Behaviour<HomeSceneRank>, public HomePanel {
public:
    static inline HomeSceneRank* instance = nullptr;

    bool istournment = false;
    bool isWsocial = true;
    bool isDataLoaded = false;
    std::vector<DashboardPayload> Playerinfo;
    PlayerStatistics OtherplayerStats;

    engine::ScrollRect* WGlobalContainer = nullptr;
    engine::ScrollRect* WSocialContainer = nullptr;
    engine::ScrollRect* TGlobalContainer = nullptr;
    engine::ScrollRect* TSocialContainer = nullptr;
    RankElement* localRank = nullptr;
    RankElement* Tournmentrank = nullptr;
    engine::GameObject* weeklyTabObject = nullptr;
    engine::GameObject* tournamentTabObject = nullptr;
    engine::Button* weeklyTab = nullptr;
    engine::Button* tournamentTab = nullptr;
    engine::Button* globalTab = nullptr;
    engine::Button* friendsTab = nullptr;
    engine::GameObject* loadingText = nullptr;
    // Shown instead of LOADING when the board could not be fetched, with its RETRY.
    engine::GameObject* errorLine = nullptr;
    // The weekly countdown's box, shown once there is a time to count down.
    engine::GameObject* weeklyReset = nullptr;
    static constexpr const char* kBoardAway = "The leaderboard cannot be reached right now.";
    engine::Text* timeLeftHrText = nullptr;
    engine::Text* timeLeftMinText = nullptr;
    engine::Text* timeLeftSecText = nullptr;
    engine::Text* dayLeftText = nullptr;
    std::vector<engine::Text*> timeColons;

    // The detail card.
    engine::Text* cardName = nullptr;
    engine::Text* cardLevel = nullptr;
    engine::Text* cardBalance = nullptr;
    engine::Text* cardRank = nullptr;
    engine::Text* cardRounds = nullptr;
    engine::Text* cardBet = nullptr;
    engine::Text* cardWin = nullptr;
    engine::Text* cardWinRate = nullptr;
    engine::Text* cardRewards = nullptr;
    engine::Image* cardPicture = nullptr;

    void awake() override;
    void onDestroy() override;
    void update() override;

    void Display() override;
    void Hide() override;
    void onTabClick(int tabindex);
    void onIneerTabClickWeekly(int index);
    void onIneerTabClickTournment(int index);
    void OnRankingBtnClick(const std::string& btnName);
    void OnPlayerInfoClick(int Rank, const std::string& serverid, const std::string& Fbid, int type);

    void OnRankingReady(const DashboardHeader& result);
    void OnTournmentRankingReady(const DashboardHeader& result);
    void OnSocialRankeingLeaderBoard(const DashboardHeader& result);
    void OnSocialTournmentRankeingLeaderBoard(const DashboardHeader& result);
    // The social network's friends reply: the friends board is asked for them and the player.
    void OnFriendsData(bool ok, const std::string& rawJson);

    // The friends' ids in the order given, then the player's own, each quoted, in brackets.
    static std::string friendsList(const std::vector<std::string>& friendIds, const std::string& ownId);
    // The countdown texts for `secondsLeft`: hours, minutes, seconds ("{0:00}") and "{0} Days".
    static std::array<std::string, 4> countdownTexts(double secondsLeft);

    // RETRY under the error line: asks for the board of the tab showing again.
    void retryBoard();

private:
    engine::TaskHandle boardRequest_;
    void showError(bool shown);
    void innerTab(int index, bool tournament);
    void globalReady(const DashboardHeader& result, bool tournament);
    void socialReady(const DashboardHeader& result, bool tournament);
    void fillOwnRank(RankElement* bar, int rank, bool tournament);
    void blankCard();
    engine::ScrollRect* containerOf(int kind) const;
    engine::Task weeklyCountdown(engine::DateTime end);
    engine::Task hideLoadingSoon();
    engine::Task cardPictureSoon(int avatar);
    void showCountdown(double secondsLeft);

    engine::TaskHandle countdown_;
    engine::TaskHandle loadingHide_;
    engine::TaskHandle cardPicture_;
};

// One row of a board under `parent`, or the own-rank bar.
RankElement* makeRankRow(engine::GameObject* parent, HomeSceneRank* screen, int kind, bool ownBar);
// Builds the screen, hidden, under the interface root.
HomeSceneRank* buildRankPanel(engine::GameObject* canvas);

}  // namespace bs
