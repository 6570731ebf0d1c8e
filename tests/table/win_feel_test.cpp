// How a win feels at the table: the big-win banner by how many times the stake came back, and
// the seat's money counting up as the winnings come home.
#include "table_fixture.h"

#include "profile/repeated_failure.h"
#include "table/settlement_presenter.h"
#include "table/win_banner.h"

namespace bs::test {
namespace {

TEST(WinBanner, ItsWordsAndSizeFollowTheMultipleOfTheStake) {
    struct Case {
        std::int64_t bets, winnings;
        const char* title;
        float scale;
    };
    // Winnings include the stakes: 10 staked and 60 back is a net of five times the stake.
    for (const Case c : {Case{10, 59, "", 1}, Case{10, 60, "BIG WIN!", 1}, Case{10, 160, "HUGE WIN!", 1.26f},
                         Case{10, 410, "MEGA WIN!", 1.5f}, Case{10, 10000, "MEGA WIN!", 1.5f}, Case{0, 500, "", 1},
                         Case{300, 0, "", 1}}) {
        SCOPED_TRACE(std::to_string(c.bets) + " staked, " + std::to_string(c.winnings) + " back");
        EXPECT_EQ(WinBanner::titleFor(c.bets, c.winnings), c.title);
        EXPECT_NEAR(WinBanner::scaleFor(c.bets, c.winnings), c.scale, 0.01f);
    }
}

TEST(RepeatedFailure, ALongRunOfFailuresIsLoggedAFewTimesWithItsCount) {
    const RepeatedFailure f("Core Socket connect error");
    EXPECT_EQ(f.lineFor(1, "refused"), "Core Socket connect error: refused");
    EXPECT_EQ(f.lineFor(2, "refused"), "Core Socket connect error: refused (2 times in a row)");
    EXPECT_EQ(f.lineFor(3, "refused"), "");
    EXPECT_EQ(f.lineFor(64, "refused"), "Core Socket connect error: refused (64 times in a row)");
    int written = 0;
    for (int n = 1; n <= 170; ++n) written += f.lineFor(n, "x").empty() ? 0 : 1;
    EXPECT_EQ(written, 8);  // 1, 2, 4 ... 128
}

using WinFeelTest = TableTest;

TEST_F(WinFeelTest, TheBannerShowsForABigWinOnlyAndGoesByItself) {
    open(TableMode::Offline);
    WinBanner* banner = WinBanner::instance;
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->celebrate(10, 30));
    EXPECT_FALSE(banner->showing());
    EXPECT_TRUE(banner->celebrate(10, 310));
    EXPECT_TRUE(runner.isShown("WinBannerPlate"));
    EXPECT_EQ(runner.text("WinBannerTitle"), "HUGE WIN!");
    EXPECT_EQ(runner.text("WinBannerAmount"), "+$300");
    EXPECT_EQ(platform.audio.playCount("big_win"), 1);
    runner.advance(WinBanner::kShowSeconds + 0.2);
    EXPECT_FALSE(banner->showing());
    EXPECT_FALSE(runner.isShown("WinBannerPlate"));
}

TEST_F(WinFeelTest, TheSeatsMoneyCountsUpAsTheWinningsComeHome) {
    open(TableMode::Offline, 1000);
    putBet("field", 100);
    settle();
    rules::SettlementLists lists;
    lists.won = {{"field", 200}};
    std::vector<SeatSettlement> settled = {{0, lists, settleLines(lists)}};
    seats().startTask(presentSettlement(TableMode::Offline, seats(), settled, {}));
    // Once the chips are home (the win with its stake) the panel counts up to 1200 over its
    // count-up time.
    ASSERT_TRUE(runner.runUntil([&] { return seat().countingUp() > 0; }, 10));
    std::vector<std::string> shown;
    for (int frame = 0; frame < 200 && seat().countingUp() > 0; ++frame) {
        runner.step(1);
        if (shown.empty() || shown.back() != seat().moneyText->text) shown.push_back(seat().moneyText->text);
    }
    EXPECT_GT(shown.size(), 3u) << "counted, not jumped";
    runner.step(1);
    EXPECT_EQ(seat().moneyText->text, "$1.2K");
    EXPECT_EQ(record().money, 1200);
}

}  // namespace
}  // namespace bs::test
