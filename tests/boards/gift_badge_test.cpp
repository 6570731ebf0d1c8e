// The home screen's gift badge: a logged-in player sees the gifts waiting at the backend as soon
// as the screen opens, and after a social login, with one poll at a time however often the
// screen is refreshed or a gift is handled.
#include "boards/boards_fixture.h"

namespace bs::boardstest {
namespace {

struct GiftBadgeTest : BoardsTest {
    int polls = 0;
    std::function<engine::Task()> realFetch;

    void SetUp() override {
        BoardsTest::SetUp();
        // Every badge poll still asks the real backend; this only counts the asks.
        realFetch = HomeSceneUIHandler::GetReceivedGifts;
        HomeSceneUIHandler::GetReceivedGifts = [this] {
            ++polls;
            return realFetch();
        };
    }
    void TearDown() override {
        HomeSceneUIHandler::GetReceivedGifts = realFetch;
        BoardsTest::TearDown();
    }
    // Alex (1001) sends Blair (1002) chips; both are linked players.
    void giftForBlair(const std::string& amount) {
        use("1001");
        Gift gift;
        gift.giftname = amount;
        gift.giftfrom = "1001";
        gift.giftto = "1002";
        ASSERT_TRUE(run(api().SendFriendGift(gift)));
    }
    void loadHome() {
        engine->scenes.loadScene(kHomeSceneName);
        runner->step(3);
        ASSERT_NE(HomeSceneUIHandler::Instance, nullptr);
    }
    bool badgeReads(const std::string& count, double seconds = 3) {
        return until([&] { return runner->isShown("giftping") && runner->text("giftping") == count; }, seconds);
    }
};

TEST_F(GiftBadgeTest, ALoggedInPlayerSeesWaitingGiftsWhenTheHomeScreenOpens) {
    linkedPlayer("1002", 1000);
    linkedPlayer("1001", 9000);
    giftForBlair("300");
    giftForBlair("400");
    use("1002");
    loadHome();
    // No panel opened and nothing handled: the screen itself asked.
    EXPECT_TRUE(badgeReads("2"));
    EXPECT_FALSE(HomeSceneGift::Instance && HomeSceneGift::Instance->isActive);
    runner->advance(7);
    while (runner->press("OK")) runner->step(1);

    // Refreshes of the header and a gift handled in the panel find the poll running and start
    // no second one: over ten seconds one poll asks twice or three times, two would ask four.
    polls = 0;
    HomeSceneUIHandler& home = *HomeSceneUIHandler::Instance;
    for (int i = 0; i < 3; ++i) home.updateUI();
    ASSERT_TRUE(runner->press("gifts"));
    ASSERT_TRUE(until([] { return HomeSceneGift::Instance->recievedGifts.size() == 2; }));
    ASSERT_TRUE(pressIn(rows(HomeSceneGift::Instance->RecievContainer)[0], "ignore"));
    ASSERT_TRUE(runner->press("back"));
    runner->advance(10);
    EXPECT_GE(polls, 1);
    EXPECT_LE(polls, 3);
    EXPECT_TRUE(badgeReads("1"));
}

TEST_F(GiftBadgeTest, AGuestHasNoBadgeUntilTheSocialLoginThenAtOnce) {
    linkedPlayer("1001", 9000);
    // Chips for Blair's social id, while Blair's device is a guest not yet logged in.
    giftForBlair("500");
    use("1002");
    registerGuest();
    loadHome();
    runner->advance(6);
    EXPECT_EQ(polls, 0);
    EXPECT_FALSE(runner->isShown("giftping"));

    // Blair logs in on the home screen and sees the gift without opening the gifts panel or
    // coming back to the screen.
    socialLogin();
    // Within one poll's turn: the first ask may still precede the backend's link of the login.
    EXPECT_TRUE(badgeReads("1", 6));
    EXPECT_GE(polls, 1);
}

}  // namespace
}  // namespace bs::boardstest
