// The gifts panel: chips sent to friends who play, requests for chips, and the gifts and
// requests waiting at the backend, collected, ignored or answered.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/task.h"
#include "engine/widgets.h"
#include "home/home_panel.h"
#include "presentation/sprite_look.h"
#include "profile/player_friend.h"
#include "services/backend_records.h"

namespace bs {

class HomeSceneGift : public engine::Behaviour<HomeSceneGift>, public HomePanel {
public:
    static inline HomeSceneGift* Instance = nullptr;

    // The chips the amount buttons offer.
    static constexpr std::array<std::int64_t, 4> kAmounts{1000, 5000, 10000, 50000};

    std::string targetFriendFBID;
    std::string targetFriendName;
    std::vector<GiftsPayload> recievedGifts;
    int no = 0;
    std::vector<PlayerFriend> friends;

    engine::GameObject* sendPage = nullptr;
    engine::GameObject* recvPage = nullptr;
    engine::GameObject* giftsPage = nullptr;
    engine::ScrollRect* contentPage = nullptr;
    engine::ScrollRect* RecievContainer = nullptr;
    engine::GameObject* emptyHint = nullptr;
    engine::Button* sendTab = nullptr;
    engine::Button* recvTab = nullptr;
    engine::Text* balanceamount = nullptr;
    engine::Text* giftsPageTitle = nullptr;

    void awake() override;
    void onDestroy() override;

    void Display() override;
    void Hide() override;
    void OnUIButtonClick(const std::string& btnName);
    void OnSendButtonClick(const std::string& friendFBID);
    void OnGiftButtonClick(std::int64_t value);
    void OnGiftAskButtonclick(const std::string& FriendFBID, const std::string& FriendName);
    void OnGiftCollectButtonClick(const std::string& giftid, const std::string& value);
    void OnGiftIgnorebuttonClick(const std::string& giftId);
    void OnSendButtonClickInRecieve(const std::string& TargetFriendId, const std::string& giftid);

    // Rebuilds the received list from the backend.
    engine::Task RecievedGiftDisplay();
    // Marks the gift handled at the backend, then rebuilds the list and the home badge.
    engine::Task RefershList(std::int32_t giftid);
    void OnFriendsData(bool ok, const std::string& rawJson);
    // Fills the received list with these gifts and requests.
    void showGifts(const std::vector<GiftsPayload>& gifts);

private:
    void showSendPage();
    void showRecvPage();
    void showAmountChoice(bool on);
    void updateBalance();
    void addFriendRow(const PlayerFriend& entry);
    void addGiftRow(const GiftsPayload& gift);
    void OnGiftAskButtonClickfunc();
    void startBadgePoll();
    engine::Task receiveLoop();
    engine::Task collect(std::int32_t giftid, std::int64_t amount);
    // Hides the row's buttons at once, so a gift in hand cannot be pressed again.
    void lockRow(std::int32_t giftid);

    int rebuild_ = 0;                  // the newest rebuild; older ones do not fill the list
    std::set<std::int32_t> handled_;   // gifts collected, ignored or answered from this panel
    engine::TaskHandle loop_;
};

HomeSceneGift* buildGiftPanel(engine::GameObject* canvas);

}  // namespace bs
