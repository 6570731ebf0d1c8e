// The roll presentation: the face panel, the recorded throw ending with the decided faces on
// the two dice, the strip and the history, the level progress and the level-up bonus.
#include "offline_fixture.h"

#include "table/roll/dice_clip_player.h"
#include "table/roll/dice_faces.h"
#include "table/roll/history_panel.h"

namespace bs::offlinetest {
namespace {

using PresentationTest = OfflineTest;

// The face that points up on a die object, from its rotation and the model's face sides.
int faceUp(const engine::GameObject* die) {
    const engine::Quat q = die->worldRotation();
    const dice::Quat r{q.x, q.y, q.z, q.w};
    int best = -1;
    float bestDot = -2;
    for (int face = 1; face <= 6; ++face) {
        const float d = dice::Vec3::dot(r.rotate(faceNormal(face)), dice::kUp);
        if (d > bestDot) {
            bestDot = d;
            best = face;
        }
    }
    return bestDot > 0.99f ? best : -1;
}

DiceRollPresenter* presenter() { return Craps_Offline3DBackgroundHandler::instance->presenter.get(); }

TEST_F(PresentationTest, FacesShowInRollOrderAndTheDiceLandWithThem) {
    openTable();
    for (const auto& [a, b] : {std::pair{2, 5}, std::pair{5, 2}, std::pair{6, 6}}) {
        rollFaces(a, b);
        ASSERT_TRUE(runner->runUntil([] { return presenter()->DiceFaces->activeSelf(); }, 20));
        EXPECT_EQ(presenter()->faceImage1->sprite, "dice/yellow_" + std::to_string(a));
        EXPECT_EQ(presenter()->faceImage2->sprite, "dice/yellow_" + std::to_string(b));
        EXPECT_EQ(presenter()->faceImage1->color, engine::Color::white());
        // The recording of the unordered pair played to its end, crossed so the first die shows
        // the first face.
        const DiceClipPlayer* player = presenter()->clipPlayer.get();
        ASSERT_NE(player->currentClip(), nullptr);
        EXPECT_EQ(player->currentClip()->name.substr(0, 9), "throw_" + GetDiceDictNumber(a, b) + "_");
        EXPECT_EQ(faceUp(presenter()->Dice1Object.get()), a);
        EXPECT_EQ(faceUp(presenter()->Dice2Object.get()), b);
        finishRound();
        EXPECT_FALSE(presenter()->DiceFaces->activeSelf()) << "the next round hides the faces";
    }
    EXPECT_EQ(platform->audio.playCount("dice_sound"), 3);
}

TEST_F(PresentationTest, StripKeepsTheNewestRollsInItsSlots) {
    openTable();
    Craps_Offline3DBackgroundHandler* h = handler();
    ASSERT_EQ(h->slotCount(), 5);
    for (int roll = 1; roll <= 7; ++roll) h->updateLastRolls(roll % 6 + 1, (roll + 2) % 6 + 1);
    // Slot 0 holds roll 7, slot 4 roll 3.
    for (int slot = 0; slot < 5; ++slot) {
        const int roll = 7 - slot;
        EXPECT_EQ(h->slotImage(slot, true)->sprite, "dice/red_" + std::to_string(roll % 6 + 1)) << slot;
        EXPECT_EQ(h->slotImage(slot, false)->sprite, "dice/red_" + std::to_string((roll + 2) % 6 + 1)) << slot;
        EXPECT_EQ(h->slotImage(slot, true)->color, engine::Color::white());
    }
    pressKey(engine::Key::Space);
    EXPECT_EQ(h->currentHistoryIndex, 0);
    for (int slot = 0; slot < 5; ++slot) {
        EXPECT_EQ(h->slotImage(slot, true)->color.a, 0);
        EXPECT_TRUE(h->slotImage(slot, false)->sprite.empty());
    }
}

TEST_F(PresentationTest, RollGoesIntoTheStripAndTheHistory) {
    openTable();
    rollAndFinish(3, 5);
    EXPECT_EQ(handler()->slotImage(0, true)->sprite, "dice/red_3");
    EXPECT_EQ(handler()->slotImage(0, false)->sprite, "dice/red_5");
    EXPECT_EQ(handler()->slotImage(1, true)->color.a, 0);
    HistoryPanel* history = HistoryPanel::Instance;
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->count, 2);
    EXPECT_EQ(history->dice[0], "dice/red_1");
    // The table's start emptied the seed faces: only the roll's two are listed.
    EXPECT_EQ(history->HotAndColdNo, (std::vector<int>{3, 5}));
}

TEST_F(PresentationTest, LevelUpBonusStaysWithinItsBounds) {
    struct Case {
        std::int64_t level;
        std::int64_t low, high;
    };
    for (const Case& c : {Case{2, 2500, 2500}, Case{3, 2500, 3000}, Case{10, 2500, 6500}, Case{50, 2500, 26500}}) {
        EXPECT_EQ(DiceRollPresenter::levelUpBonus(c.level, [](int min, int) { return min; }), c.low) << c.level;
        EXPECT_EQ(DiceRollPresenter::levelUpBonus(c.level, [](int, int max) { return max - 1; }), c.high) << c.level;
    }
    engine::Random::seed(3);
    for (int i = 0; i < 200; ++i) {
        const std::int64_t bonus = DiceRollPresenter::levelUpBonus(7, [](int min, int max) { return engine::Random::range(min, max); });
        EXPECT_GE(bonus, 2500);
        EXPECT_LE(bonus, 5000);
        EXPECT_EQ(bonus % 500, 0);
    }
}

// "Unlock new room" completes on the level-up that opens one more table (level 3), not on others.
TEST_F(PresentationTest, ALevelThatOpensATableRaisesTheUnlockTask) {
    LocalPlayer::Activetask1(1);
    openTable();
    for (const std::int64_t reached : {2, 3}) {
        LocalPlayer::levelProgress(99.99f);
        ASSERT_TRUE(tap("lowChip", "field"));
        rollFaces(3, 4);
        ASSERT_TRUE(runner->runUntil([reached] { return LocalPlayer::level() == reached; }, 20)) << reached;
        EXPECT_EQ(LocalPlayer::Dailyunlocktask(), reached == 3) << reached;
        finishRound();
    }
}

// A roll's bet weight goes into the level progress; a new level pays its bonus into the seat,
// shows the pop and raises the daily unlock flag.
TEST_F(PresentationTest, LevelUpPaysTheSeat) {
    LocalPlayer::levelProgress(99.5f);
    LocalPlayer::Activetask1(0);
    openTable();
    ASSERT_TRUE(tap("lowChip", "field"));
    EXPECT_EQ(table()->roundProgress(), 1);
    rollFaces(3, 4);  // the field loses
    ASSERT_TRUE(runner->runUntil([] { return LocalPlayer::level() == 2; }, 20));
    EXPECT_EQ(record()->money, 9990 + 2500);
    EXPECT_EQ(record()->level, 2);
    EXPECT_EQ(LocalPlayer::levelProgress(), 0);
    EXPECT_TRUE(LocalPlayer::Dailyunlocktask());
    EXPECT_EQ(Craps_GlobalVar::Get<int>("betvaluelevel", -1), 0);
    ASSERT_FALSE(messagesOf("LevelUnlockPop").empty());
    EXPECT_EQ(runner->text("BonusText"), "+$2500 CHIPS");
    EXPECT_EQ(platform->audio.playCount("level_up_sound"), 1);
    finishRound();
    EXPECT_EQ(controller()->ledger().bonuses, 2500);
    EXPECT_EQ(record()->money, 12490);
    EXPECT_EQ(seat()->levelText->text, "2");
}

}  // namespace
}  // namespace bs::offlinetest
