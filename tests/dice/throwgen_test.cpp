// The throw recorder: same seed, same library; face mappings for every face on a flat die.
#include <gtest/gtest.h>

#include "table/roll/dice_faces.h"
#include "table/roll/dice_throws_json.h"
#include "throw_generator.h"

namespace bs::throwgen {
namespace {

// One library of one record per pair, recorded once for the whole suite.
class ThrowGenerator : public ::testing::Test {
protected:
    static GenerateOptions options() {
        GenerateOptions o;
        o.seed = 77;
        o.perPair = 1;
        return o;
    }
    static void SetUpTestSuite() { report_ = new GenerateReport(generateThrowLibrary(options())); }
    static void TearDownTestSuite() {
        delete report_;
        report_ = nullptr;
    }
    static GenerateReport* report_;
};
GenerateReport* ThrowGenerator::report_ = nullptr;

TEST_F(ThrowGenerator, SameSeedSameLibraryAndEveryRecordChecksOut) {
    GenerateOptions options = ThrowGenerator::options();
    const GenerateReport& a = *report_;
    const GenerateReport b = generateThrowLibrary(options);
    ASSERT_TRUE(a.failures.empty()) << a.failures.front();
    const std::string text = writeDiceThrows(a.library);
    EXPECT_EQ(text, writeDiceThrows(b.library));
    EXPECT_LE(a.longestRest, options.record.clipDuration);

    const DiceThrowLoad back = parseDiceThrows(text);
    ASSERT_TRUE(back.complete()) << back.error;
    EXPECT_TRUE(verifyLibrary(*back.library, roomFor(options.record.sim)).empty());

    options.seed = 78;
    EXPECT_NE(writeDiceThrows(generateThrowLibrary(options).library), text);
}

TEST(ThrowFaceMapping, ShowsAnyFaceOnAFlatDieAndRefusesATiltedOne) {
    SeededRandom random(3);
    // A body that came to rest on its side, turned about the vertical.
    const dice::Quat body = dice::Quat::axisAngle(dice::kUp, 33) * dice::Quat::fromEuler({0, 0, 90});
    for (int face = 1; face <= 6; ++face) {
        SCOPED_TRACE(face);
        const auto mapping = chooseFaceMapping(body, face, random);
        ASSERT_TRUE(mapping.has_value());
        EXPECT_NEAR((body * *mapping).rotate(faceNormal(face)).y, 1.0f, 1e-4f);
    }
    const dice::Quat cocked = dice::Quat::axisAngle(dice::kRight, 20);
    EXPECT_FALSE(chooseFaceMapping(cocked, 2, random).has_value());
}

TEST_F(ThrowGenerator, FinalPoseCheckCatchesAWrongFace) {
    const DiceAnimationClip& clip = report_->library._RBValuesList.at("34").DiceRbs.at(0).animationClip;
    const DiceRoom room = roomFor(options().record.sim);
    EXPECT_TRUE(checkFinalPose(clip, 3, 4, room).empty());
    EXPECT_EQ(checkFinalPose(clip, 4, 3, room).size(), 4u);  // rays and trigger, both dice
}

}  // namespace
}  // namespace bs::throwgen
