// The leaderboards against the backend: ranks best first, medals for the top three, the own
// row and rank, the weekly countdown, the detail card, the tournament board and the friends
// boards.
#include "boards/boards_fixture.h"

namespace bs::boardstest {
namespace {

struct LeaderboardsTest : BoardsTest {
    HomeSceneRank& screen() const { return *HomeSceneRank::instance; }
    // Opens the ranking and waits for the board.
    void openBoards() {
        openHome();
        ASSERT_TRUE(runner->press("ranking"));
        ASSERT_TRUE(until([this] { return screen().isDataLoaded; }));
    }
};

TEST_F(LeaderboardsTest, TheWeeklyBoardRanksMedalsTheTopThreeAndShowsTheOwnRow) {
    guest(5000, 30, R"({"TRoundNo":12,"TBetAmt":400,"TwinAmt":150,"Winrate":"37","RewardNo":2})");
    guest(90000, 10);
    guest(40000, 20);
    const std::string me = guest(20000, 5);
    openBoards();
    const auto list = rows(screen().WGlobalContainer);
    ASSERT_EQ(list.size(), 4u);
    // Best first; ranks 1 to 3 wear medals instead of numbers, the fourth its number.
    EXPECT_EQ(textOf(list[0], "playerbalance"), "$90K");
    EXPECT_EQ(textOf(list[3], "playerbalance"), "$5K");
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(shown(list[static_cast<std::size_t>(i)], "Medal")) << i;
        EXPECT_FALSE(shown(list[static_cast<std::size_t>(i)], "playerrank")) << i;
    }
    EXPECT_FALSE(shown(list[3], "Medal"));
    EXPECT_EQ(textOf(list[3], "playerrank"), "#4");
    EXPECT_EQ(textOf(list[0], "playerlevel"), "LEVEL : 1");
    // The player's own row (third, 20000) is highlighted; the others are not.
    auto colourOf = [](engine::GameObject* row) { return row->findDeep("playername")->get<engine::Text>()->color; };
    EXPECT_EQ(colourOf(list[2]).g, 1.0f);
    EXPECT_EQ(colourOf(list[2]).b, 0.0f);
    EXPECT_EQ(colourOf(list[1]).b, 1.0f);
    EXPECT_EQ(textOf(list[2], "playername"), "Guest" + me);
    // The own-rank bar under the list holds the player's figures, and stays away while the
    // list shows the player's own row: the player is on the board once.
    EXPECT_EQ(textOf(screen().localRank->gameObject(), "playerrank"), "#3");
    EXPECT_EQ(textOf(screen().localRank->gameObject(), "playerbalance"), "$20K");
    EXPECT_FALSE(shown(screen().localRank->gameObject(), "InfoBtn"));
    EXPECT_FALSE(screen().localRank->gameObject()->activeSelf());
    EXPECT_TRUE(screen().weeklyReset->activeSelf());
    // The loading text goes 1.5 seconds after the board came.
    runner->advance(1.6);
    EXPECT_FALSE(runner->isShown("LoadingText"));
}

TEST_F(LeaderboardsTest, ABoardThatCannotBeFetchedSaysSoAndOffersARetry) {
    openHome();
    backend.reset();
    ASSERT_TRUE(runner->press("ranking"));
    ASSERT_TRUE(until([this] { return screen().errorLine->activeSelf(); }, 30));
    EXPECT_FALSE(runner->isShown("LoadingText"));
    EXPECT_EQ(runner->text("ErrorText"), HomeSceneRank::kBoardAway);
    // No countdown with nothing to count down to.
    EXPECT_FALSE(screen().weeklyReset->activeSelf());
    ASSERT_TRUE(runner->press("rankretry"));
    EXPECT_FALSE(screen().errorLine->activeSelf());
    ASSERT_TRUE(until([this] { return screen().errorLine->activeSelf(); }, 30));
}

TEST_F(LeaderboardsTest, TheCountdownRunsToTheEndOfTheWeek) {
    guest(1000, 0);
    openBoards();
    // The backend answered with the start of its week; the player's clock stands two and a
    // half days into it.
    DashboardHeader seen;
    ASSERT_TRUE(run(api().UpdateDashboard([&seen](const DashboardHeader& h) { seen = h; })));
    const auto start = engine::DateTime::parse(seen.timeleft);
    ASSERT_TRUE(start) << seen.timeleft;
    engine::WallClock::pin(start->addDays(2.5));
    runner->advance(0.6);
    EXPECT_EQ(runner->text("dayLeftText"), "4 Days");
    EXPECT_EQ(runner->text("timeLeftHrText"), "12");
    EXPECT_EQ(runner->text("timeLeftMinText"), "00");
    EXPECT_EQ(runner->text("timeLeftSecText"), "00");
    engine::WallClock::pin(start->addDays(6).addSeconds(23 * 3600 + 59 * 60 + 58));
    runner->advance(0.6);
    EXPECT_EQ(runner->text("dayLeftText"), "0 Days");
    EXPECT_EQ(runner->text("timeLeftSecText"), "02");
    // The weekly colour, then the tournament's.
    EXPECT_FLOAT_EQ(screen().timeLeftHrText->color.r, 0.89f);
    ASSERT_TRUE(runner->press("tournament"));
    EXPECT_FLOAT_EQ(screen().timeLeftHrText->color.r, 0.6f);
}

TEST_F(LeaderboardsTest, TheDetailCardOpensOnTheLeaderAndOnTheRowTapped) {
    guest(5000, 30, R"({"TRoundNo":12,"TBetAmt":400,"TwinAmt":1500,"Winrate":"375","RewardNo":2})");
    guest(90000, 10, R"({"TRoundNo":3000,"TBetAmt":2500000,"TwinAmt":100,"Winrate":"0","RewardNo":7})");
    guest(40000, 20);
    openBoards();
    EXPECT_EQ(runner->text("CardName"), "----");
    EXPECT_EQ(runner->text("CardWinRate"), "--%");
    // The leader's card opens by itself two seconds after the row came.
    runner->advance(2.1);
    EXPECT_EQ(runner->text("CardRank"), "#1");
    EXPECT_EQ(runner->text("CardBalance"), "$90K");
    EXPECT_EQ(runner->text("CardRounds"), "3000");
    EXPECT_EQ(runner->text("CardBet"), "$2.5M");
    EXPECT_EQ(runner->text("CardRewards"), "7");
    // Tapping row 3 marks row 3 only and shows its player; a record without statistics
    // shows no figures of the card before it.
    auto list = rows(screen().WGlobalContainer);
    ASSERT_EQ(list.size(), 3u);
    ASSERT_TRUE(pressIn(list[2], "InfoBtn"));
    EXPECT_FALSE(shown(list[0], "Selfselect"));
    EXPECT_FALSE(shown(list[1], "Selfselect"));
    EXPECT_TRUE(shown(list[2], "Selfselect"));
    EXPECT_EQ(runner->text("CardRank"), "#3");
    EXPECT_EQ(runner->text("CardRounds"), "12");
    EXPECT_EQ(runner->text("CardWinRate"), "375%");
    ASSERT_TRUE(pressIn(list[1], "InfoBtn"));
    EXPECT_EQ(runner->text("CardRounds"), "0");
    EXPECT_EQ(runner->text("CardBet"), "$0");

    // On the tournament board the card shows the tournament winnings.
    ASSERT_TRUE(runner->press("tournament"));
    ASSERT_TRUE(until([this] { return screen().isDataLoaded; }));
    list = rows(screen().TGlobalContainer);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(textOf(list[0], "playerbalance"), "$30");
    ASSERT_TRUE(pressIn(list[1], "InfoBtn"));
    EXPECT_EQ(runner->text("CardBalance"), "$20");
    EXPECT_EQ(textOf(screen().Tournmentrank->gameObject(), "playerrank"), "#2");
}

TEST_F(LeaderboardsTest, TheFriendsBoardAsksForTheFriendsAndThePlayerAndNumbersItsRows) {
    linkedPlayer("1002", 20000, 7);
    linkedPlayer("1001", 60000, 3);
    openBoards();
    ASSERT_TRUE(runner->press("friends"));
    ASSERT_TRUE(until([this] { return screen().isDataLoaded && !rows(screen().WSocialContainer).empty(); }));
    const auto list = rows(screen().WSocialContainer);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(textOf(list[0], "playername"), "Alex");
    EXPECT_EQ(textOf(list[0], "playerlevel"), "LEVEL 1");
    EXPECT_EQ(textOf(list[0], "playerbalance"), "$ 60K");
    EXPECT_EQ(textOf(list[1], "playerbalance"), "$ 20K");
    EXPECT_FALSE(shown(screen().localRank->gameObject(), "playerrank"));

    ASSERT_TRUE(runner->press("tournament"));
    ASSERT_TRUE(until([this] { return screen().isDataLoaded; }));
    ASSERT_TRUE(runner->press("friends"));
    ASSERT_TRUE(until([this] { return screen().isDataLoaded && !rows(screen().TSocialContainer).empty(); }));
    const auto tournament = rows(screen().TSocialContainer);
    ASSERT_EQ(tournament.size(), 2u);
    EXPECT_EQ(textOf(tournament[0], "playerbalance"), "$ 7");
}

TEST_F(LeaderboardsTest, FriendsBoardsAskAGuestToLogInFirst) {
    guest(1000, 0);
    openBoards();
    ASSERT_TRUE(runner->press("friends"));
    runner->step(2);
    EXPECT_EQ(messagesOf("FacebookDialog"), std::vector<std::string>{"To use this feature you need to login with Facebook"});
    EXPECT_TRUE(rows(screen().WSocialContainer).empty());
}

TEST(LeaderboardTexts, FriendsListNamesAndCountdown) {
    EXPECT_EQ(HomeSceneRank::friendsList({"1002", "1003"}, "1001"), R"(["1002","1003","1001"])");
    EXPECT_EQ(HomeSceneRank::friendsList({}, "1001"), R"(["1001"])");
    const struct {
        const char* name;
        const char* shown;
    } names[] = {{"Al Capone", "Capone"}, {"Alex Player", "Alex"}, {"A", "A"}, {"Jo", "Jo"}, {"Bo Diddley Jr", "Diddley"}};
    for (const auto& n : names) EXPECT_EQ(boards::shortName(n.name), n.shown) << n.name;
    const auto texts = HomeSceneRank::countdownTexts(4.5 * 86400);
    EXPECT_EQ(texts, (std::array<std::string, 4>{"12", "00", "00", "4 Days"}));
    EXPECT_EQ(HomeSceneRank::countdownTexts(-5)[3], "0 Days");
}

}  // namespace
}  // namespace bs::boardstest
