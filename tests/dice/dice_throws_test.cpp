// Choosing a recording for a pair, the library's invariant and sampling a clip.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "dice/dice_fixtures.h"
#include "table/roll/dice_throws.h"

namespace bs {
namespace {
using testing_dice::makeLibrary;
using testing_dice::makeRecord;

// The tests build libraries from the fixtures and look at three things: which recording a pair of
// faces yields, which gaps findLibraryProblems reports, and what pose a clip gives at a time. A
// choice returns a pointer into the library, so the tests compare addresses with the stored
// records, and the library must outlive them. Random draws come through a RandomRange passed in by
// the test, which makes each choice predictable and lets the requested range be checked.
TEST(DiceRecordChoice, ThreeRecordsOfflineNeverTheThirdMultiplayerAlwaysTheFirst) {
    const DiceThrowSO library = makeLibrary(3);
    const auto& records = library._RBValuesList.at("25").DiceRbs;

    std::vector<std::pair<int, int>> asked;
    // Walks through every value a generator may give for the range it is asked for.
    int next = 0;
    // For the range 0 to 2 this yields 0, 1, 0, 1 and so on. It needs max above min, because the
    // remainder by zero is undefined.
    const RandomRange cycling = [&](int min, int max) {
        asked.emplace_back(min, max);
        return min + (next++ % (max - min));
    };
    std::set<const DiceRB*> offline;
    // The order of the faces alternates between 2, 5 and 5, 2, and both must lead to the list
    // under key 25.
    for (int i = 0; i < 10; ++i) offline.insert(GetRandomDiceRbByDiceNumber(library, i % 2 ? 5 : 2, i % 2 ? 2 : 5, cycling));
    EXPECT_EQ(offline, (std::set<const DiceRB*>{&records[0], &records[1]}));
    // The upper end is exclusive and is one less than the record count: three records ask for 0 to
    // 2, so index 2 is never drawn.
    for (const auto& range : asked) EXPECT_EQ(range, std::make_pair(0, 2));

    // This lookup takes no generator and gives the first record, whichever way round the faces are
    // passed.
    EXPECT_EQ(GetDiceRbByDiceNumber(library, 2, 5), &records[0]);
    EXPECT_EQ(GetDiceRbByDiceNumber(library, 5, 2), &records[0]);
}

TEST(DiceRecordChoice, OneRecordIsUsedAndStrayDrawsAreHeldInRange) {
    const DiceThrowSO one = makeLibrary(1);
    // The shared generator gives min for the empty range [0, 0).
    const RandomRange sharedLike = [](int min, int max) { return max <= min ? min : max - 1; };
    EXPECT_EQ(GetRandomDiceRbByDiceNumber(one, 4, 4, sharedLike), &one._RBValuesList.at("44").DiceRbs[0]);
    // A default RandomRange has no function to call, yet the single record must still be found.
    EXPECT_EQ(GetRandomDiceRbByDiceNumber(one, 4, 4, RandomRange{}), &one._RBValuesList.at("44").DiceRbs[0]);

    const DiceThrowSO three = makeLibrary(3);
    const auto& records = three._RBValuesList.at("16").DiceRbs;
    // Draws outside the list are held to its ends: 99 becomes index 2, the last of three, and -5
    // becomes index 0.
    EXPECT_EQ(GetRandomDiceRbByDiceNumber(three, 1, 6, [](int, int) { return 99; }), &records[2]);
    EXPECT_EQ(GetRandomDiceRbByDiceNumber(three, 1, 6, [](int, int) { return -5; }), &records[0]);
}

TEST(DiceRecordChoice, MissingPairOrEmptyListGivesNoRecord) {
    DiceThrowSO library = makeLibrary(2);
    library._RBValuesList.erase("36");
    library._RBValuesList["14"].DiceRbs.clear();
    const RandomRange first = [](int min, int) { return min; };
    // Covers the erased key in both face orders, the key with an empty list, and the numbers 0 and
    // 7, which no die shows.
    for (auto [a, b] : {std::pair{3, 6}, std::pair{6, 3}, std::pair{1, 4}, std::pair{0, 7}}) {
        EXPECT_EQ(GetRandomDiceRbByDiceNumber(library, a, b, first), nullptr);
        EXPECT_EQ(GetDiceRbByDiceNumber(library, a, b), nullptr);
    }
    EXPECT_NE(GetDiceRbByDiceNumber(library, 2, 2), nullptr);
}

TEST(DiceLibraryProblems, NamesEveryGap) {
    EXPECT_TRUE(findLibraryProblems(makeLibrary(1)).empty());

    DiceThrowSO library = makeLibrary(1);
    library._RBValuesList.erase("36");
    library._RBValuesList["14"].DiceRbs.clear();
    // Indexing creates key 52 here, because the fixture stores this pair only as 25.
    library._RBValuesList["52"].DiceRbs.push_back(makeRecord("odd"));
    // The fixture already gives this name to the first clip of pair 22, so the name now occurs
    // under two keys.
    library._RBValuesList["11"].DiceRbs.push_back(makeRecord("22_0"));
    // The order counts: gaps in key order, then the repeated name, then the stray key.
    const std::vector<std::string> expected = {
        "pair key \"14\" holds no recordings",
        "missing pair key \"36\"",
        "clip name \"22_0\" is used twice",
        "pair key \"52\" is not one of \"11\" to \"66\" (smaller face first)",
    };
    EXPECT_EQ(findLibraryProblems(library), expected);
}

TEST(DiceClipSampling, InterpolatesAndHoldsTheEnds) {
    const DiceAnimationClip clip = makeRecord("c").animationClip;
    struct Case {
        float t;
        float x;
        float yawDegrees;
    };
    // Between 0 and 1 both values grow evenly: at 0.25 the die is at x 0.25 and has turned a
    // quarter of 90 degrees, 22.5. Times before the start or after the end, -1 and 7, hold the
    // first or last pose.
    const Case cases[] = {{-1.0f, 0, 0}, {0, 0, 0}, {0.25f, 0.25f, 22.5f}, {0.5f, 0.5f, 45}, {0.75f, 0.75f, 67.5f},
                          {1.0f, 1, 90}, {7.0f, 1, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        const DicePose pose = sampleDie(clip, 0, c.t);
        EXPECT_NEAR(pose.position.x, c.x, 1e-5f);
        EXPECT_LT(dice::Quat::angleBetween(pose.rotation, dice::Quat::axisAngle(dice::kUp, c.yawDegrees)), 0.05f);
    }
    // A clip has dice 0 and 1; index 2 gives a pose at the origin instead of reading past them.
    EXPECT_EQ(sampleDie(clip, 2, 0.5f).position, (dice::Vec3{}));
}

TEST(DiceClipSampling, ModelRotationAppliesTheFaceMapping) {
    DiceAnimationClip clip = makeRecord("c").animationClip;
    // Face 1 up on a die that has turned a quarter about the vertical.
    clip.dice[0].faceMapping = dice::Quat::fromEuler(getFaceAngles(1));
    const DicePose end = finalPose(clip, 0);
    // In this product the face mapping acts on the model first and the recorded rotation second.
    // Swapping the two would generally turn a different face up.
    EXPECT_LT(dice::Quat::angleBetween(end.modelRotation, end.rotation * clip.dice[0].faceMapping), 0.05f);
    const dice::Vec3 up = end.modelRotation.rotate(faceNormal(1));
    EXPECT_NEAR(up.y, 1.0f, 1e-5f);
}

}  // namespace
}  // namespace bs
