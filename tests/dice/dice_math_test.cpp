// Euler conversion and interpolation of the dice math, against the die model's face table.
#include <gtest/gtest.h>

#include "table/roll/dice_faces.h"
#include "table/roll/dice_math.h"

namespace bs::dice {
namespace {

void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(DiceMath, FaceTableTurnsEachFaceUp) {
    // Right-handed z-x-y Euler angles must agree with the face table: the rotation listed
    // for a face brings the side carrying that face to the top.
    for (int face = 1; face <= 6; ++face) {
        SCOPED_TRACE(face);
        expectNear(Quat::fromEuler(getFaceAngles(face)).rotate(faceNormal(face)), kUp);
    }
}

TEST(DiceMath, EulerOrderIsZThenXThenY) {
    // 90 about z takes right to up; a following 90 about x takes up to forward;
    // a following 90 about y takes forward to right.
    expectNear(Quat::fromEuler({0, 0, 90}).rotate(kRight), kUp);
    expectNear(Quat::fromEuler({90, 0, 90}).rotate(kRight), kForward);
    expectNear(Quat::fromEuler({90, 90, 90}).rotate(kRight), kRight);
}

TEST(DiceMath, EulerRoundTrip) {
    const Vec3 cases[] = {{0, 0, 0},   {10, 20, 30},  {350, 200, 15}, {45, 0, 300},
                          {90, 30, 0}, {270, 120, 0}, {0, 0, 270},    {80, 359, 1}};
    for (const Vec3& e : cases) {
        SCOPED_TRACE(testing::Message() << e.x << " " << e.y << " " << e.z);
        const Quat q = Quat::fromEuler(e);
        // Compare rotations, since several angle triples give the same turn.
        EXPECT_LT(Quat::angleBetween(q, Quat::fromEuler(q.toEuler())), 0.05f);
        const Vec3 back = q.toEuler();
        for (float a : {back.x, back.y, back.z}) {
            EXPECT_GE(a, 0.0f);
            EXPECT_LT(a, 360.0f);
        }
    }
    expectNear(Quat::fromEuler({10, 20, 30}).toEuler(), {10, 20, 30}, 1e-3f);
}

TEST(DiceMath, SlerpEndsAndMiddle) {
    const Quat a{};
    const Quat b = Quat::axisAngle(kUp, 90);
    EXPECT_LT(Quat::angleBetween(Quat::slerp(a, b, 0), a), 0.05f);
    EXPECT_LT(Quat::angleBetween(Quat::slerp(a, b, 1), b), 0.05f);
    EXPECT_LT(Quat::angleBetween(Quat::slerp(a, b, 0.5f), Quat::axisAngle(kUp, 45)), 0.05f);
    // -b is the same turn; the short way round must still be taken.
    const Quat negB{-b.x, -b.y, -b.z, -b.w};
    EXPECT_LT(Quat::angleBetween(Quat::slerp(a, negB, 0.5f), Quat::axisAngle(kUp, 45)), 0.05f);
}

}  // namespace
}  // namespace bs::dice
