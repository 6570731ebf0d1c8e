// Pair keys, the ray read-out and the trigger read-out.
#include <gtest/gtest.h>

#include <algorithm>

#include "table/roll/dice_faces.h"
#include "table/roll/dice_room.h"
#include "table/roll/dice_throws.h"

namespace bs {
namespace {
using dice::Quat;
using dice::Vec3;

// Covers the key under which a pair of faces is looked up and two independent ways of reading
// dice. GetDiceValue sends rays along the die's own axes through a callback that names what each
// ray hits, and the axis that reaches "cealing" decides the face. DiceRoomRayCaster supplies that
// callback from a room with added boxes, and small lambdas replace it where a test needs fixed
// answers. DiceTriggerReadout works from the names of touched sides instead and remembers a value
// per die between calls.
TEST(DicePairKey, SmallerFaceFirstWhicheverDieShowsIt) {
    EXPECT_EQ(GetDiceDictNumber(5, 2), "25");
    EXPECT_EQ(GetDiceDictNumber(2, 5), "25");
    EXPECT_EQ(GetDiceDictNumber(3, 3), "33");
    const auto& keys = allPairKeys();
    // Six doubles and 15 mixed pairs make 21, since 2 and 5 count the same as 5 and 2.
    ASSERT_EQ(keys.size(), 21u);
    for (int a = 1; a <= 6; ++a)
        for (int b = 1; b <= 6; ++b) {
            EXPECT_EQ(GetDiceDictNumber(a, b), GetDiceDictNumber(b, a));
            EXPECT_NE(std::find(keys.begin(), keys.end(), GetDiceDictNumber(a, b)), keys.end());
        }
    // Faces outside 1 to 6 give zero angles and are not an error.
    EXPECT_EQ(getFaceAngles(0), (Vec3{0, 0, 0}));
    EXPECT_EQ(getFaceAngles(7), (Vec3{0, 0, 0}));
}

// A die resting on the felt in the middle of the room.
constexpr Vec3 kCentre{0.5f, 0.05f, -0.2f};

TEST(DiceRayReader, ReadsTheFaceUpInAnyTurnAboutTheVertical) {
    const DiceRoomRayCaster room;
    for (int face = 1; face <= 6; ++face)
        for (float yaw : {0.0f, 37.0f, 90.0f, 215.0f}) {
            SCOPED_TRACE(testing::Message() << "face " << face << " yaw " << yaw);
            // The right-hand turn applies first: the face is brought to the top, then the die is
            // spun about the vertical. The other way round, the spin would move a side face before
            // it is tipped up.
            const Quat rotation = Quat::axisAngle(dice::kUp, yaw) * Quat::fromEuler(getFaceAngles(face));
            EXPECT_EQ(GetDiceValue(rotation, room.from(kCentre)), face);
        }
    // The model's own pose is face 2 up.
    EXPECT_EQ(GetDiceValue(Quat{}, room.from(kCentre)), 2);
}

TEST(DiceRayReader, MinusOneWithoutTheCeiling) {
    // A room without anything named "cealing" above: every ray ends on the felt or a rail.
    DiceRoomRayCaster covered;
    // The lid is a thin slab at height 1 reaching 2 units each way from above the die, so upward
    // rays stop at it and report "lid".
    covered.addBox("lid", {kCentre.x, 1.0f, kCentre.z}, {}, {2.0f, 0.01f, 2.0f});
    EXPECT_EQ(GetDiceValue(Quat{}, covered.from(kCentre)), -1);
    EXPECT_EQ(GetDiceValue(Quat{}, [](Vec3) { return std::string(); }), -1);
    // The name is compared with its case, so a capital letter does not count as the ceiling.
    EXPECT_EQ(GetDiceValue(Quat{}, [](Vec3) { return std::string("Cealing"); }), -1);
    // A callback that holds no function must give -1 too.
    EXPECT_EQ(GetDiceValue(Quat{}, DiceRayCast{}), -1);
}

TEST(DiceRayReader, FirstQualifyingRayInOrderWins) {
    // When every ray reaches the ceiling, -up is tried first and gives 5.
    EXPECT_EQ(GetDiceValue(Quat{}, [](Vec3) { return std::string("cealing"); }), 5);
    // Only the ray along the die's +right reaches it.
    const auto onlyRight = [](Vec3 d) { return d.x > 0.9f ? std::string("cealing") : std::string("felt"); };
    // With no rotation the die's right is the world's x axis, so only that ray passes the 0.9
    // limit, and it stands for face 4.
    EXPECT_EQ(GetDiceValue(Quat{}, onlyRight), 4);
}

TEST(DiceRoomRayCaster, NamesTheFirstHit) {
    DiceRoomRayCaster room;
    room.addBox("Dice2Object", {1.0f, 0.05f, 0.0f}, Quat::axisAngle(dice::kUp, 30), {0.05f, 0.05f, 0.05f});
    room.addBox("Dice1Object", {0.0f, 0.05f, 0.0f}, {}, {0.05f, 0.05f, 0.05f});
    // This point is the centre of Dice1Object, as it is when a die is read from its own position.
    const Vec3 origin{0.0f, 0.05f, 0.0f};
    EXPECT_EQ(room.firstHit(origin, {0, 1, 0}), "cealing");
    EXPECT_EQ(room.firstHit(origin, {0, -1, 0}), "felt");
    EXPECT_EQ(room.firstHit(origin, {1, 0, 0}), "Dice2Object");  // its own box is skipped
    EXPECT_EQ(room.firstHit(origin, {-1, 0, 0}), "rail_west");
    EXPECT_EQ(room.firstHit(origin, {0, 0, 1}), "rail_north");
    // A zero direction hits nothing and gives an empty name.
    EXPECT_EQ(room.firstHit(origin, {0, 0, 0}), "");
}

TEST(DiceTriggerReadout, ChildNamesTable) {
    struct Case {
        const char* name;
        int dice1;
        int dice2;
    };
    // The digit after "Side" picks the die and the value is 7 minus the last digit, so "Side1 2"
    // sets dice1 to 5. A 0 means that die has no value yet. Names must match exactly, including
    // case and spacing.
    const Case cases[] = {
        {"Side1 1", 6, 0}, {"Side1 2", 5, 0}, {"Side1 3", 4, 0}, {"Side1 4", 3, 0}, {"Side1 5", 2, 0},
        {"Side1 6", 1, 0}, {"Side2 1", 0, 6}, {"Side2 2", 0, 5}, {"Side2 3", 0, 4}, {"Side2 4", 0, 3},
        {"Side2 5", 0, 2}, {"Side2 6", 0, 1},
        // Anything else changes nothing.
        {"Side3 1", 0, 0}, {"Side1 0", 0, 0}, {"Side1 7", 0, 0}, {"side1 1", 0, 0}, {"Side1  1", 0, 0},
        {"Side11", 0, 0}, {"Side1 1 ", 0, 0}, {"Side1", 0, 0}, {"", 0, 0}, {"Felt", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new readout for each case keeps an earlier value from hiding a name that sets nothing.
        DiceTriggerReadout readout;
        readout.onTriggerStay(c.name);
        EXPECT_EQ(readout.dice1(), c.dice1);
        EXPECT_EQ(readout.dice2(), c.dice2);
    }
}

TEST(DiceTriggerReadout, EachDieKeepsItsOwnReadOutUntilReset) {
    DiceTriggerReadout readout;
    readout.onTriggerStay("Side2 3");
    readout.onTriggerStay("Side1 6");
    // An unknown name leaves the value already read for that die, here 1, in place.
    readout.onTriggerStay("Side1 x");
    EXPECT_EQ(readout.dice1(), 1);
    EXPECT_EQ(readout.dice2(), 4);
    // A later side of the same die replaces its value, 7 - 5 = 2, without touching the other die.
    readout.onTriggerStay("Side2 5");
    EXPECT_EQ(readout.dice2(), 2);
    readout.reset();
    EXPECT_EQ(readout.dice1(), 0);
    EXPECT_EQ(readout.dice2(), 0);
}

}  // namespace
}  // namespace bs
