// The tournament panel of the home screen: the game server's three tournament tables, open or
// locked by the player's balance, and the road into one of them. A visit that starts here is a
// tournament visit: the table adds its round winnings to the profile's tournament total.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/object.h"
#include "engine/task.h"
#include "engine/widgets.h"
#include "presentation/sprite_look.h"

namespace bs {

class HomeSceneTournment : public engine::Behaviour<HomeSceneTournment> {
public:
    static inline HomeSceneTournment* instance = nullptr;

    static constexpr int kTableCount = 3;
    static constexpr std::array<std::int64_t, kTableCount> kTableStakes{10000, 10000000, 1000000000};
    static constexpr double kJoinWatchdogSeconds = 45;

    // Per table: the balance needed to join, which is also the table limit during the visit.
    std::array<std::int64_t, kTableCount> TourmentMaxArray = kTableStakes;
    std::string TournamentName = "tournament_";
    bool JoinRoomClicked = false;
    std::int32_t JoinNo = 0;
    bool isActive = false;
    // Holds one button per table, in table order.
    engine::GameObject* GridParent = nullptr;
    std::array<SpriteLook, kTableCount> LockTournament;
    std::array<SpriteLook, kTableCount> UnlockTournament;
    engine::GameObject* LoadingScreen = nullptr;
    engine::Text* Balance = nullptr;
    // The home screen's toast panel.
    engine::GameObject* ToastPanel = nullptr;
    // The "open" or "locked" caption of each table's card, beside its picture.
    std::array<engine::Text*, kTableCount> stateLabels{};

    // The home screen's own introduction to the game server, sent by the reconnect dialog's
    // button; set by the home screen (without it the connection's own copy is sent).
    std::function<void()> SendHomePlayerInfo;

    void awake() override;
    void onDestroy() override;

    void InatializeTournment();
    void Display();
    void Hide();
    void OnTourmentBtnClick(int tableno);
    void OnJoinTournament(const std::string& raw);

    // The short money text of a table's stake, as its card shows it.
    static std::string stakeText(std::int64_t stake);

private:
    engine::Task joinWatchdog();
    engine::Task enterTable();
    void showLoading(bool shown);
    bool loadingShowing() const;
    void showTableLooks();
    void subscribe();

    engine::TaskHandle watchdog_;
    // A seat was given and the table scene is loading.
    bool entering_ = false;
};

// Builds the tournament panel under `canvas`, hidden: the title, the balance, "tournamentclose",
// and under "TournamentGrid" one card per table with its join button "tournament1" to "tournament3".
HomeSceneTournment* buildTournamentPanel(engine::GameObject* canvas);

}  // namespace bs
