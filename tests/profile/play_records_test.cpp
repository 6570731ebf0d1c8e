// The play records: defaults, partial and broken texts, field order, the save through the
// profile, and the win rate.
#include "profile/game_rewards.h"
#include "profile_fixture.h"

using namespace bs;
using namespace bs::test;
using Status = RewardStatus::Status;

namespace {

using PlayRecordsTest = ProfileTest;

TEST_F(PlayRecordsTest, EmptyTextsLoadTheDefaults) {
    LocalPlayer::LoadLocalPlayer();
    // Old values are planted first, so the checks show that GetRewardData replaces what is in
    // memory and doesn't just leave fresh records alone.
    GameRewards::RewardsTask[1] = "old text";
    GameRewards::playerStats.TRoundNo = 5;
    GameRewards::GetRewardData();
    EXPECT_TRUE(GameRewards::RewardsTask.empty());
    EXPECT_EQ(GameRewards::playerStats.TRoundNo, 0);
    EXPECT_EQ(GameRewards::playerStats.Winrate, "0");
    EXPECT_EQ(GameRewards::RewardsTaskVariable.RoundCount, 0);
    EXPECT_FALSE(GameRewards::RewardsTaskVariable.Tab1);
    // task(i) counts from 0, so index 0 is task1 and index 10 is task11.
    for (std::size_t i = 0; i < RewardStatus::kCount; ++i) EXPECT_EQ(GameRewards::RewardStatusEnum.task(i), Status::NotComplete);
    const RewardPreviousTask& targets = GameRewards::Rewardprevious;
    // The explicit conversion of ranktoset is needed because a braced list must have one element
    // type. The targets start at -1, not at 0 like the counters.
    for (std::int64_t v : {targets.LevelToset, targets.playGamesnum, targets.Betamount, targets.unlockcount,
                           targets.scorehigh, std::int64_t{targets.ranktoset}, targets.maxbetround, targets.giftcount,
                           targets.playfrorounds})
        EXPECT_EQ(v, -1);
}

TEST_F(PlayRecordsTest, ATextSetsOnlyTheFieldsItHolds) {
    PlayerStatistics stats;
    // Absent members are no error: the call returns true and fields such as MaxWinNo keep the
    // value they had.
    EXPECT_TRUE(readJsonText(R"({"TRoundNo":12,"TBetAmt":300,"TwinAmt":250,"Winrate":"83","TourPlayNo":2})", stats));
    EXPECT_EQ(stats.TRoundNo, 12);
    EXPECT_EQ(stats.TBetAmt, 300);
    EXPECT_EQ(stats.Winrate, "83");
    EXPECT_EQ(stats.MaxWinNo, 0);
    EXPECT_EQ(stats.TourPlayNo, 2);

    // Members of the wrong type, or out of range, keep their field's value; the rest is taken.
    RewardData counters;
    // False means that at least one member was refused, not that nothing was read. 3000000000 is
    // above the 32-bit limit of 2147483647 and 1.5 is not whole, so rank and invite stay 0, while
    // the quoted "9" and the negative bet are taken.
    EXPECT_FALSE(readJsonText(R"({"RoundCount":"9","Tab2":true,"rank":3000000000,"Bet":-4,"invite":1.5})", counters));
    EXPECT_EQ(counters.RoundCount, 9);
    EXPECT_TRUE(counters.Tab2);
    EXPECT_EQ(counters.rank, 0);
    EXPECT_EQ(counters.Bet, -4);
    EXPECT_EQ(counters.invite, 0);
    EXPECT_NE(log.text().find("RewardData: member invite holds 1.5"), std::string::npos);

    RewardStatus statuses;
    // Statuses are stored as 0 for NotComplete, 1 for Complete and 2 for Collected. The same
    // number forms count, so 1.0 and "2" are read, but 7 names no status and leaves the field
    // alone.
    EXPECT_FALSE(readJsonText(R"({"task1":2,"task2":1.0,"task3":7,"task11":"2"})", statuses));
    EXPECT_EQ(statuses.task1, Status::Collected);
    EXPECT_EQ(statuses.task2, Status::Complete);
    EXPECT_EQ(statuses.task3, Status::NotComplete);
    EXPECT_EQ(statuses.task11, Status::Collected);

    // Broken syntax, an array and a bare number are all refused as a whole, and the record keeps
    // its defaults.
    for (const char* broken : {"{not json", "[1,2]", "42"}) {
        RewardPreviousTask targets;
        EXPECT_FALSE(readJsonText(broken, targets)) << broken;
        EXPECT_EQ(targets.playfrorounds, -1);
    }
    EXPECT_NE(log.text().find("RewardPreviousTask: stored text is not a JSON object"), std::string::npos);
}

TEST_F(PlayRecordsTest, WholeNumbersAreReadInEveryFormOtherWritersUse) {
    struct Case {
        const char* member;  // the JSON value of TBetAmt (64-bit) and of UTournment (32-bit)
        // Whether the 64-bit field accepts the value; if not, value64 has no meaning for the case.
        bool taken64;
        std::int64_t value64;
        // Whether it also fits in 32 bits; then the smaller field is expected to hold value64 as
        // well.
        bool taken32;
    };
    const Case cases[] = {
        {"5", true, 5, true},
        {"5.0", true, 5, true},
        {"-5.0", true, -5, true},
        {"0.0", true, 0, true},
        {"5e2", true, 500, true},
        {"\"5\"", true, 5, true},
        {"\" +5 \"", true, 5, true},
        {"\"-12\"", true, -12, true},
        {"2147483648.0", true, 2147483648, false},
        {"\"2147483648\"", true, 2147483648, false},
        {"-2147483648.0", true, -2147483648, true},
        {"9223372036854775807", true, 9223372036854775807, false},
        {"9.2233720368547758e18", false, 0, false},  // 2^63, one past the 64-bit range
        {"-9.2233720368547758e18", true, std::numeric_limits<std::int64_t>::min(), false},
        {"\"9223372036854775808\"", false, 0, false},
        {"5.5", false, 0, false},
        {"\"5.0\"", false, 0, false},
        {"\"5x\"", false, 0, false},
        {"\"\"", false, 0, false},
        {"true", false, 0, false},
        {"null", false, 0, false},
        {"[5]", false, 0, false},
    };
    // Unquoted numbers may use a fraction or an exponent if the result is whole, so 5.0 and 5e2
    // are taken. Quoted ones must be plain digits with an optional sign and outer spaces, so "5.0"
    // in quotes is refused.
    for (const Case& c : cases) {
        PlayerStatistics stats;
        // 77 appears in none of the cases, so a field that was left alone can't be mistaken for
        // one that was written.
        stats.TBetAmt = 77;
        stats.UTournment = 77;
        const std::string text = std::string(R"({"TBetAmt":)") + c.member + R"(,"UTournment":)" + c.member + "}";
        // The return value is not checked, because one text can be right for the wide field and
        // too large for the narrow one, as 2147483648 is.
        readJsonText(text, stats);
        EXPECT_EQ(stats.TBetAmt, c.taken64 ? c.value64 : 77) << c.member;
        EXPECT_EQ(stats.UTournment, c.taken32 ? c.value64 : 77) << c.member;
    }
}

TEST_F(PlayRecordsTest, SaveRewardDataWritesEachRecordInFieldOrderAndSavesTheProfile) {
    // Both calls come first: the profile must be loaded before a save has any effect, and
    // GetRewardData fills the records from it before they are changed.
    LocalPlayer::LoadLocalPlayer();
    GameRewards::GetRewardData();
    GameRewards::playerStats.TRoundNo = 3;
    GameRewards::playerStats.Winrate = "83";
    GameRewards::RewardsTaskVariable.Tab3 = true;
    GameRewards::RewardsTaskVariable.rank = 14;
    GameRewards::RewardStatusEnum.task(10) = Status::Complete;
    GameRewards::Rewardprevious.playfrorounds = 25;
    GameRewards::SaveRewardData();

    // Whole texts are compared, so renaming, adding or moving a field breaks the test. Fields that
    // still hold their defaults are written too.
    EXPECT_EQ(storedText("_playerstats"),
              R"({"TRoundNo":3,"TBetAmt":0,"TwinAmt":0,"UTournment":0,"uMultiplayer":0,"Winrate":"83",)"
              R"("MaxBetNo":0,"MaxWinNo":0,"RewardNo":0,"BadgesNo":0,"TourPlayNo":0,"MpPlayedNo":0})");
    EXPECT_EQ(storedText("_rewarddata"),
              R"({"RoundCount":0,"MaxBetCount":0,"ScoreHighCount":0,"Tab1":false,"Tab2":false,"Tab3":true,)"
              R"("Tab4":false,"Tab5":false,"Tab6":false,"GiftCount":0,"RoundRowcount":0,"Bet":0,"rank":14,)"
              R"("Privateroom":false,"invite":0})");
    EXPECT_EQ(storedText("_rewardsatus"),
              R"({"task1":0,"task2":0,"task3":0,"task4":0,"task5":0,"task6":0,"task7":0,"task8":0,"task9":0,)"
              R"("task10":0,"task11":1})");
    EXPECT_EQ(storedText("_rewardprevious"),
              R"({"LevelToset":-1,"playGamesnum":-1,"Betamount":-1,"unlockcount":-1,"scorehigh":-1,)"
              R"("ranktoset":-1,"maxbetround":-1,"giftcount":-1,"playfrorounds":25})");

    // Cleared in memory, so that the 3 found after the restart must have come from the store.
    GameRewards::playerStats = {};
    restart();
    GameRewards::GetRewardData();
    EXPECT_EQ(GameRewards::playerStats.TRoundNo, 3);
    EXPECT_TRUE(GameRewards::RewardsTaskVariable.Tab3);
    EXPECT_EQ(GameRewards::RewardStatusEnum.task11, Status::Complete);
    EXPECT_EQ(GameRewards::Rewardprevious.playfrorounds, 25);
}

// The rate is win * 100 / bet with the fraction cut off: 250 of 300 is 83.3 and gives 83, 2 of 3
// gives 66. A stake of zero or less gives 0, which avoids the division, and a negative win gives a
// negative rate.
TEST(WinRateTest, WholePercentTruncatedAndZeroWithoutStakes) {
    const struct {
        std::int64_t bet, win, rate;
    } cases[] = {{0, 100, 0}, {-5, 100, 0}, {300, 250, 83}, {3, 2, 66}, {100, 0, 0}, {100, -50, -50},
                 {1, std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max()}};
    // In the last case, 100 times the largest 64-bit number can't be represented, so the result is
    // held at that largest number and doesn't wrap.
    for (const auto& c : cases) EXPECT_EQ(winRate(c.bet, c.win), c.rate) << c.bet << " " << c.win;
}

}  // namespace
