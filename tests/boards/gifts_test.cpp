// Gifts between two friends through the backend: sent from the friends list, listed at the
// receiver, collected once however often the button is pressed, and requests answered.
#include "boards/boards_fixture.h"

#include "profile/game_rewards.h"

namespace bs::boardstest {
namespace {

// Plays both ends of a gift on one device: use() switches between Alex (1001) and Blair (1002),
// whose accounts live at the backend. A gift or request goes out from the friends list on the send
// page and turns up in the other player's received list. Lists fill some time after the panel
// opens, so the tests wait for rows before touching them, and balances are compared after each
// step that could move chips.
struct GiftsTest : BoardsTest {
    HomeSceneGift& panel() const { return *HomeSceneGift::Instance; }
    void openGifts() {
        openHome();
        ASSERT_TRUE(runner->press("gifts"));
        runner->step(2);
        ASSERT_TRUE(panel().isActive);
    }
    // The friends list has come.
    void waitForFriends() {
        ASSERT_TRUE(until([this] { return !rows(panel().contentPage).empty(); }));
    }
    // Finds the row by its object name, "Friend" followed by the social id; null when that friend
    // is not listed.
    engine::GameObject* friendRow(const std::string& id) const {
        for (engine::GameObject* row : rows(panel().contentPage))
            if (row->name == "Friend" + id) return row;
        return nullptr;
    }
};

TEST_F(GiftsTest, AGiftLeavesTheSenderReachesTheFriendAndIsPaidOnce) {
    linkedPlayer("1002", 1000);
    // The player linked last is the one playing, so the panel opens with Alex's 8000.
    linkedPlayer("1001", 8000);
    // The counter is shared state that earlier play may have raised, so only the difference of one
    // is checked.
    const std::int64_t gifts = GameRewards::RewardsTaskVariable.GiftCount;
    openGifts();
    EXPECT_EQ(runner->text("balanceamount"), "$8000");
    ASSERT_TRUE(runner->press("send"));
    waitForFriends();
    engine::GameObject* blair = friendRow("1002");
    ASSERT_NE(blair, nullptr);
    EXPECT_EQ(textOf(blair, "FriendName"), "Blair");
    ASSERT_TRUE(pressIn(blair, "sendgift"));
    EXPECT_TRUE(runner->isShown("giftsPage"));
    // More than the balance: refused, nothing sent.
    ASSERT_TRUE(runner->press("gift10000"));
    runner->step(1);
    EXPECT_TRUE(shownText("Couldn't send gift. You don't have enough money!"));
    // Looked up again, so this step does not depend on the earlier row object still being there.
    ASSERT_TRUE(pressIn(friendRow("1002"), "sendgift"));
    ASSERT_TRUE(runner->press("gift5000"));
    ASSERT_TRUE(until([this] { return shownText("Gift has been sent to your friend."); }));
    // 8000 - 5000; the refused 10000 took nothing.
    EXPECT_EQ(LocalPlayer::balance(), 3000);
    EXPECT_EQ(runner->text("balanceamount"), "$3000");
    EXPECT_EQ(GameRewards::RewardsTaskVariable.GiftCount, gifts + 1);
    ASSERT_TRUE(runner->press("back"));

    // The friend opens the panel: the gift waits on the received page.
    use("1002");
    ASSERT_TRUE(runner->press("gifts"));
    ASSERT_TRUE(until([this] { return !rows(panel().RecievContainer).empty(); }));
    auto list = rows(panel().RecievContainer);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(textOf(list[0], "GiftAmount"), "$5000");
    EXPECT_EQ(textOf(list[0], "SenderName"), "Alex");
    EXPECT_FALSE(shown(list[0], "answer"));
    // A double tap, then another tap while the first is on its way: paid once.
    engine::Button* collect = list[0]->findDeep("collect")->get<engine::Button>();
    collect->click();
    collect->click();
    // Calls the handler directly, past the button, so the protection against paying twice cannot
    // rest on the button alone.
    panel().OnGiftCollectButtonClick(std::to_string(panel().recievedGifts[0].giftid), "5000");
    ASSERT_TRUE(until([this] { return !dialogs().empty(); }));
    // The whole list of dialogs is compared, so a second payment message would fail here too.
    EXPECT_EQ(dialogs(), std::vector<std::string>{"You have recieved \n$5000 Chips"});
    // 1000 + 5000 paid once; a second payment would make it 11000.
    EXPECT_EQ(LocalPlayer::balance(), 6000);
    runner->advance(1);
    EXPECT_TRUE(rows(panel().RecievContainer).empty());
    EXPECT_TRUE(runner->isShown("NoGifts"));
    // Later rebuilds do not bring it back, and nothing more is paid.
    runner->advance(6);
    EXPECT_TRUE(rows(panel().RecievContainer).empty());
    EXPECT_EQ(LocalPlayer::balance(), 6000);
    EXPECT_EQ(runner->text("balanceamount"), "$6000");
}

TEST_F(GiftsTest, ARequestIsAskedForListedAndAnsweredWithAGift) {
    linkedPlayer("1001", 9000);
    linkedPlayer("1002", 100);
    openGifts();
    ASSERT_TRUE(runner->press("send"));
    waitForFriends();
    ASSERT_TRUE(pressIn(friendRow("1001"), "askgift"));
    ASSERT_TRUE(until([this] { return shownText("Gift request has been sent to Alex"); }));
    EXPECT_EQ(LocalPlayer::balance(), 100);
    // Asking the same friend again the same day: the backend says no, and the achievements
    // count nothing for it.
    const auto counted = GameRewards::RewardsTaskVariable.GiftCount;
    ASSERT_TRUE(pressIn(friendRow("1001"), "askgift"));
    ASSERT_TRUE(until([this] {
        return shownText("Chips were asked of this friend often enough today; try again tomorrow");
    }));
    EXPECT_EQ(GameRewards::RewardsTaskVariable.GiftCount, counted);
    ASSERT_TRUE(runner->press("back"));

    use("1001");
    ASSERT_TRUE(runner->press("gifts"));
    ASSERT_TRUE(until([this] { return !rows(panel().RecievContainer).empty(); }));
    auto list = rows(panel().RecievContainer);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(textOf(list[0], "GiftAmount"), "Request");
    EXPECT_FALSE(shown(list[0], "collect"));
    ASSERT_TRUE(shown(list[0], "answer"));
    // Answering consumes the request first, then offers the amounts for the asker.
    ASSERT_TRUE(pressIn(list[0], "answer"));
    EXPECT_TRUE(runner->isShown("giftsPage"));
    EXPECT_EQ(panel().targetFriendFBID, "1002");
    ASSERT_TRUE(runner->press("gift1000"));
    ASSERT_TRUE(until([this] { return shownText("Gift has been sent to your friend."); }));
    EXPECT_EQ(LocalPlayer::balance(), 8000);
    ASSERT_TRUE(run(api().GetReceivedGifts("1001")));
    EXPECT_TRUE(api().RecievGift.empty());
    use("1002");
    ASSERT_TRUE(run(api().GetReceivedGifts("1002")));
    ASSERT_EQ(api().RecievGift.size(), 1u);
    EXPECT_EQ(api().RecievGift[0].giftname, "1000");
}

TEST_F(GiftsTest, IgnoringAGiftConsumesItWithoutPaying) {
    linkedPlayer("1002", 1000);
    linkedPlayer("1001", 8000);
    Gift gift;
    gift.giftname = "700";
    gift.from_username = "Alex";
    gift.giftfrom = "1001";
    gift.giftto = "1002";
    // Sent through the API without the panel, since only the receiver's side matters here.
    ASSERT_TRUE(run(api().SendFriendGift(gift)));
    use("1002");
    openGifts();
    ASSERT_TRUE(until([this] { return !rows(panel().RecievContainer).empty(); }));
    ASSERT_TRUE(pressIn(rows(panel().RecievContainer)[0], "ignore"));
    runner->advance(1.5);
    EXPECT_TRUE(rows(panel().RecievContainer).empty());
    // Still 1000; collecting would have made it 1700.
    EXPECT_EQ(LocalPlayer::balance(), 1000);
    ASSERT_TRUE(run(api().GetReceivedGifts("1002")));
    EXPECT_TRUE(api().RecievGift.empty());
}

}  // namespace
}  // namespace bs::boardstest
