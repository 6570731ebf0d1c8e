// The level curve: the cost of each level, level-ups, and the tiers of the stored level.
#include "profile_fixture.h"

using namespace bs;
using namespace bs::test;

namespace {

struct LevelCurveTest : ProfileTest {
    // Counts calls of the level-up callback. Tests that go through several cases in one fixture
    // set it back to 0 themselves.
    int levelUps = 0;
    void SetUp() override {
        ProfileTest::SetUp();
        // Saves do nothing before the first load, so startAt depends on this call.
        LocalPlayer::LoadLocalPlayer();
    }
    // Puts the player on a level, stored as well, with no progress.
    void startAt(std::int64_t level) {
        // The save matters as much as the setters, because the tier in the cost is taken from the
        // stored level.
        LocalPlayer::level(level);
        LocalPlayer::levelProgress(0);
        LocalPlayer::SaveLocalPlayer();
    }
    // Adds points through the real curve; the callback runs during the call, while the fixture is
    // alive.
    void roll(int points) {
        LocalPlayer::AppendProgress(points, [this] { ++levelUps; });
    }
};

// Level 6 lies in tier 2 and costs 300 + 40 + 90 = 430. Levels 100 and 101 share tier 17, so the
// step between them is just 50.
TEST_F(LevelCurveTest, AFullLevelCostsFiftyPerLevelPlusTwentyPerTierPlusNinety) {
    const struct {
        std::int64_t level;
        int cost;
    } cases[] = {{1, 140}, {2, 210}, {5, 360}, {6, 430}, {50, 2830}, {100, 5430}, {101, 5480}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        startAt(c.level);
        // One point short must not round up to a full bar, even at level 101, where 5479 of 5480
        // points are about 99.98 percent.
        roll(c.cost - 1);
        EXPECT_EQ(LocalPlayer::level(), c.level);
        EXPECT_EQ(levelUps, 0);
        EXPECT_LT(LocalPlayer::levelProgress(), 100.0f);

        startAt(c.level);
        roll(c.cost);
        EXPECT_EQ(LocalPlayer::level(), c.level + 1);
        EXPECT_EQ(LocalPlayer::levelProgress(), 0.0f);
        EXPECT_EQ(levelUps, 1);
        levelUps = 0;
    }
}

TEST_F(LevelCurveTest, ALevelUpDropsTheSurplusAndGainsOneLevelAtMost) {
    startAt(1);
    LocalPlayer::levelProgress(99.5f);
    // One point on level 1 is worth 100 / 140, about 0.71, so the bar would reach 100.21; the 0.21
    // is lost.
    roll(1);
    EXPECT_EQ(LocalPlayer::level(), 2);
    EXPECT_EQ(LocalPlayer::levelProgress(), 0.0f);
    EXPECT_EQ(levelUps, 1);

    startAt(1);
    levelUps = 0;
    roll(1000);  // worth several levels
    EXPECT_EQ(LocalPlayer::level(), 2);
    EXPECT_EQ(levelUps, 1);

    // Single precision, in the order of the curve: 100 / 140 + 10.
    startAt(1);
    LocalPlayer::levelProgress(10);
    roll(1);
    EXPECT_EQ(LocalPlayer::levelProgress(), 100.0f / 140.0f + 10.0f);
    EXPECT_FLOAT_EQ(LocalPlayer::levelBarFill(), LocalPlayer::levelProgress() / 100.0f);
}

TEST_F(LevelCurveTest, TheTierFollowsTheStoredLevelNotTheOneInMemory) {
    startAt(1);
    LocalPlayer::level(10);  // not saved yet: the tier is still that of level 1
    // The level in memory gives 500 and the stored level 1 gives tier 0, so the cost is 500 + 0 +
    // 90 = 590 and 59 points make 10 percent.
    roll(59);
    EXPECT_EQ(LocalPlayer::levelProgress(), 5900.0f / 590.0f);
    LocalPlayer::SaveLocalPlayer();  // tier 3 now: 210 + 90 + 350
    // Back to zero, so that the next 65 points of 650 again read as exactly 10.
    LocalPlayer::levelProgress(0);
    roll(65);
    EXPECT_EQ(LocalPlayer::levelProgress(), 6500.0f / 650.0f);
}

TEST_F(LevelCurveTest, FindIndexMapsTheStoredLevelOntoTheTierTable) {
    const struct {
        const char* stored;  // nullptr: key missing
        int tier;
    } cases[] = {{nullptr, 0}, {"1", 0},   {"2", 1},   {"5", 1},   {"6", 2},   {"10", 3},
                 {"11", 4},    {"90", 16}, {"91", 17}, {"100", 17}, {"101", 17}, {"0", 0},
                 {"-5", 0},    {"5000000000", 17}, {"99999999999999999999", 0}, {"abc", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "missing");
        // Written straight to the preferences, past the setter's clamp, so that 0 and -5 can be
        // stored at all. FindIndex sees the new text without a reload. 5000000000 exceeds 32 bits
        // but still counts as a high level, while the twenty-digit number exceeds 64 bits and
        // falls to tier 0 like "abc".
        if (c.stored) prefs->setString("_level", c.stored);
        else prefs->deleteKey("_level");
        EXPECT_EQ(LocalPlayer::FindIndex(), c.tier);
    }
}

}  // namespace
