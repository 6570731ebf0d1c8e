// The scene dealers.
#include "table/scene_dealer.h"

#include "profile/craps_game_var.h"
#include "profile/local_player.h"

namespace bs {

void CrapsDealer3D::awake() {
    dealer_ = rules::Dealer{};
    registerInstance(true);
}

void CrapsDealer3D::onDestroy() { registerInstance(false); }

void CrapsDealer3D::SetCurrentTableSettings(bool comeRoll, int marker) {
    dealer_.SetCurrentTableSettings(comeRoll, marker);
    CrapsGameVar::ComeOut = comeRoll;
    CrapsGameVar::Marker = marker;
}

const rules::SettlementLists& CrapsDealer3D::rollForPlayer(const rules::BetBook& book, int dice1, int dice2) {
    const rules::DailyTaskNumbers tasks{LocalPlayer::Activetask2(), LocalPlayer::Activetask3()};
    const rules::SettlementLists& lists = dealer_.rollForPlayer(book, dice1, dice2, tasks);
    // A roll only ever raises these flags; one it did not meet leaves the profile's flag as it was.
    if (lists.raised.DailyRoundtask) LocalPlayer::DailyRoundtask(true);
    if (lists.raised.Dailybetspotvalue) LocalPlayer::Dailybetspotvalue(true);
    return lists;
}

void Craps_Offline3DDealer::registerInstance(bool on) {
    if (on) instance = this;
    else if (instance == this) instance = nullptr;
}

void Craps_SceneDealer3D::registerInstance(bool on) {
    if (on) instance = this;
    else if (instance == this) instance = nullptr;
}

}  // namespace bs
