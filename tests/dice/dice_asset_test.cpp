// The generated throw library in assets/dice: whole, and every recording ends on its pair.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "table/roll/dice_faces.h"
#include "table/roll/dice_room.h"
#include "table/roll/dice_throws_json.h"

namespace bs {
namespace {

// Checks the shipped recordings by reading each one's last pose the way the table reads resting
// dice, with rays in a model of the room. The path starts from BRIGHTSTAKE_SOURCE_DIR, or from the
// compiled-in directory when that variable is unset or empty. The file is loaded once for the
// whole suite, and the tests share the result and only read it.
std::filesystem::path assetPath() {
    const char* dir = std::getenv("BRIGHTSTAKE_SOURCE_DIR");
    return std::filesystem::path(dir && *dir ? dir : BS_DICE_TEST_SOURCE_DIR) / "assets" / "dice" / "throws.json";
}

class DiceAsset : public ::testing::Test {
protected:
    // A failed load is not reported here, so each test asserts that the library has a value before
    // using it.
    static void SetUpTestSuite() { load_ = new DiceThrowLoad(loadDiceThrows(assetPath())); }
    static void TearDownTestSuite() {
        delete load_;
        load_ = nullptr;
    }
    static DiceThrowLoad* load_;
};
DiceThrowLoad* DiceAsset::load_ = nullptr;

TEST_F(DiceAsset, HoldsEveryPairAndStaysSmall) {
    ASSERT_TRUE(load_->library.has_value()) << load_->error;
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(load_->problems.empty()) << load_->problems.front();
    for (const std::string& key : allPairKeys()) {
        ASSERT_TRUE(load_->library->_RBValuesList.contains(key)) << key;
        EXPECT_GE(load_->library->_RBValuesList.at(key).DiceRbs.size(), 1u) << key;
    }
    EXPECT_LT(std::filesystem::file_size(assetPath()), 2u * 1024 * 1024);
}

TEST_F(DiceAsset, EveryRecordingEndsWithItsPairUpByRays) {
    ASSERT_TRUE(load_->library.has_value()) << load_->error;
    const DiceRoom room;
    // Boxes are given by half their side lengths, measured from the centre.
    const dice::Vec3 half{room.dieSide / 2, room.dieSide / 2, room.dieSide / 2};
    for (const auto& [key, values] : load_->library->_RBValuesList) {
        for (const DiceRB& rb : values.DiceRbs) {
            const DiceAnimationClip& clip = rb.animationClip;
            SCOPED_TRACE(clip.name);
            // The game waits 2.5 s after starting a throw; the clip must not outlast that.
            EXPECT_NEAR(clip.duration, 2.5f, 0.05f);
            const DicePose first = finalPose(clip, 0);
            const DicePose second = finalPose(clip, 1);
            DiceRoomRayCaster caster(room);
            // Both dice go into the room before either is read, so a ray from one can be stopped
            // by the other.
            caster.addBox("Dice1Object", first.position, first.modelRotation, half);
            caster.addBox("Dice2Object", second.position, second.modelRotation, half);
            // The order matters as well as the pair: for key "25" die 0 must show 2 and die 1 must
            // show 5.
            EXPECT_EQ(GetDiceValue(first.modelRotation, caster.from(first.position)), key[0] - '0');
            EXPECT_EQ(GetDiceValue(second.modelRotation, caster.from(second.position)), key[1] - '0');
            // Sampling past the end holds the resting pose.
            EXPECT_EQ(sampleDie(clip, 1, clip.duration + 1).position, second.position);
        }
    }
}

}  // namespace
}  // namespace bs
