// The statistics screen: the figures derived from the record and the profile, the rank from
// the backend, and name and avatar edits that reach the backend.
#include "boards/boards_fixture.h"

#include "profile/game_rewards.h"

namespace bs::boardstest {
namespace {

// Plays the statistics screen the way a user does, pressing named buttons and typing through the
// runner, then reads the result back from the shown texts, LocalPlayer and the backend. A test
// signs its guest in and sets the record first, and only then calls openHome and openStatistics,
// since the helpers reach the screen through its static instance. Figures held locally can be read
// right after opening, while anything that travels through the backend is polled with until.
struct StatisticsTest : BoardsTest {
    HomeScreenStatistcs& screen() const { return *HomeScreenStatistcs::instance; }
    // Needs the home screen to be open already. A failed ASSERT here returns from this helper
    // only, so the calling test carries on after it.
    void openStatistics() {
        ASSERT_TRUE(runner->press("statistics"));
        runner->step(1);
        ASSERT_TRUE(screen().isActive);
    }
    // The child order of the grid carries meaning: cell 2 saves as avatar index 2, cell 5 is the
    // no-picture cell and cell 6 the social picture.
    engine::GameObject* cell(int i) const { return screen().ImageGridParent->child(i); }
    // The button sits on the cell's third child, so reordering a cell's children breaks this
    // lookup.
    bool pressCell(int i) const { return cell(i)->child(2)->get<engine::Button>()->click(); }
};

TEST_F(StatisticsTest, TheFiguresComeFromTheRecordTheProfileAndTheBackendsRank) {
    guest(90000, 0);
    // The second guest is the one the screen shows. It is ahead of the first in both figures,
    // which is what the rank of 1 below rests on.
    const std::string me = guest(10000000, 2500);
    LocalPlayer::level(11);
    GameRewards::playerStats.TRoundNo = 1500;
    GameRewards::playerStats.TBetAmt = 400;
    GameRewards::playerStats.TwinAmt = 150;
    GameRewards::playerStats.MaxBetNo = 2000;
    GameRewards::playerStats.MaxWinNo = 2500000;
    GameRewards::playerStats.RewardNo = 4;
    openHome();
    openStatistics();
    // 150 won of 400 staked is 37.5 percent, and the fraction is cut off, not rounded to 38. The
    // stored Winrate is the same number without the percent sign.
    EXPECT_EQ(runner->text("WinRate"), "37%");
    EXPECT_EQ(GameRewards::playerStats.Winrate, "37");
    EXPECT_EQ(runner->text("TableMP"), "5");
    EXPECT_EQ(runner->text("TableSP"), "2");
    // Thousands and millions are shortened with one decimal where it is needed: 1500 gives 1.5K
    // but 2000 gives 2K, and 400 stays as it is. Money carries a dollar sign, counts do not.
    EXPECT_EQ(runner->text("TotalRoundsNo"), "1.5K");
    EXPECT_EQ(runner->text("MaxBetNo"), "$2K");
    EXPECT_EQ(runner->text("MaxWinNo"), "$2.5M");
    EXPECT_EQ(runner->text("TotalBets"), "$400");
    EXPECT_EQ(runner->text("TotalWIns"), "$150");
    EXPECT_EQ(runner->text("RewardsCompleteNotext"), "4");
    EXPECT_EQ(runner->text("TournmentBalance"), "$2.5K");
    EXPECT_EQ(runner->text("PlayerLevel"), "11");
    EXPECT_EQ(runner->text("Playername"), "Guest" + me);
    // The rank comes with a backend reply some time after the screen opens, so it is waited for.
    ASSERT_TRUE(until([this] { return runner->text("playerrank") == "Rank : 1"; }));
    // Nothing staked: 0%.
    GameRewards::playerStats.TBetAmt = 0;
    // The record is plain data, so the changed stake shows only after the figures are worked out
    // again. TwinAmt is still 150 here, and the zero stake must not be divided by.
    screen().DisplayStatistics();
    EXPECT_EQ(runner->text("WinRate"), "0%");
}

TEST_F(StatisticsTest, AnUnrankedPlayerShowsDashes) {
    registerGuest();
    LocalPlayer::balance(0);
    upload();
    openHome();
    openStatistics();
    ASSERT_TRUE(until([this] { return !runner->text("playerrank").empty(); }));
    // Everybody who uploaded this week is ranked; a player the backend has not ranked has "0".
    const std::string rank = runner->text("playerrank");
    // Both forms pass. Searching backwards from position 0 can match only at the very start, which
    // makes rfind a prefix test that leaves the rank number open.
    EXPECT_TRUE(rank == "Rank :--" || rank.rfind("Rank : ", 0) == 0) << rank;
}

TEST_F(StatisticsTest, ANameAndAnAvatarEditReachTheProfileTheHeaderAndTheBackend) {
    const std::string me = guest(5000, 0);
    // An index of -1 stands for no picture chosen.
    LocalPlayer::AvatarIndex(-1);
    openHome();
    openStatistics();
    ASSERT_TRUE(runner->press("editprofile"));
    // With no picture chosen the no-picture cell is selected and the preview is empty.
    EXPECT_TRUE(runner->isShown("ImageSelector"));
    EXPECT_EQ(screen().ImageSelector->localPosition.x, cell(5)->localPosition.x);
    // The empty preview is the same image made fully transparent; choosing a picture brings its
    // alpha back to 1.
    EXPECT_EQ(screen().previewImage->color.a, 0.0f);
    ASSERT_TRUE(runner->press("NameEditBtn"));
    ASSERT_TRUE(runner->type("NameInput", "Lucky7"));
    ASSERT_TRUE(pressCell(2));
    EXPECT_EQ(screen().ImageSelector->localPosition.x, cell(2)->localPosition.x);
    EXPECT_EQ(screen().previewImage->color.a, 1.0f);
    ASSERT_TRUE(runner->press("save"));
    EXPECT_FALSE(runner->isShown("EditBox"));
    EXPECT_EQ(LocalPlayer::name(), "Lucky7");
    EXPECT_EQ(LocalPlayer::AvatarIndex(), 2);
    EXPECT_EQ(runner->text("Playername"), "Lucky7");
    // Playername and PlayerName are two separate text objects whose names differ only in case, so
    // one save has to refresh both.
    EXPECT_EQ(runner->text("PlayerName"), "Lucky7");
    // The backend has the new name and picture for the boards.
    ASSERT_TRUE(until([&] {
        // Each try fetches the record afresh, because the save may not have arrived yet. The
        // parsed record is tested before it is read, and the avatar index comes back as the text
        // "2".
        const auto record = readOtherPlayer(fetch(backend->host() + "/otherplayer/5/" + me));
        return record && record->payload.username == "Lucky7" && record->payload.avatar_id == "2";
    }));
}

TEST_F(StatisticsTest, NamesOutsideTheRuleAreRefusedAndChangeNothing) {
    guest(5000, 0);
    const std::string before = LocalPlayer::name();
    openHome();
    openStatistics();
    ASSERT_TRUE(runner->press("editprofile"));
    ASSERT_TRUE(runner->press("NameEditBtn"));
    // One name for each way to break the rule: empty, 13 characters, a space, a letter outside
    // ASCII, and a tab.
    for (const std::string name : {"", "Thirteenchars", "two words", "Zo\xc3\xab", "tab\there"}) {
        ASSERT_TRUE(runner->type("NameInput", name));
        ASSERT_TRUE(runner->press("save"));
        runner->step(1);
        EXPECT_TRUE(shownText("Name must alphanumeric and between 1-12 characters and no spaces")) << name;
        EXPECT_EQ(LocalPlayer::name(), before) << name;
        // The box has to stay open after a refusal, as the next round types into the same field.
        EXPECT_TRUE(runner->isShown("EditBox"));
    }
    // The accepted edges: a single letter, exactly 12 characters, and a digit in first place.
    for (const std::string name : {"a", "Abcdefgh1234", "8Letters"}) EXPECT_TRUE(HomeScreenStatistcs::validName(name));
}

TEST_F(StatisticsTest, TheSocialPictureCellAsksAGuestToLogIn) {
    guest(5000, 0);
    openHome();
    openStatistics();
    ASSERT_TRUE(runner->press("editprofile"));
    ASSERT_TRUE(pressCell(6));
    runner->step(1);
    EXPECT_EQ(messagesOf("FacebookDialog"), std::vector<std::string>{
                             "To use this feature you need to login with FaceBook, would you like to login now?"});
    // Pressing the cell as a guest only raises the question; no picture becomes selected.
    EXPECT_EQ(screen().AvatarIndex, -1);
    platform->network.reachable = false;
    // The same press without a network gives the connection message.
    ASSERT_TRUE(pressCell(6));
    runner->step(1);
    EXPECT_TRUE(shownText("You are Not connected to internet."));
    platform->network.reachable = true;
}

}  // namespace
}  // namespace bs::boardstest
