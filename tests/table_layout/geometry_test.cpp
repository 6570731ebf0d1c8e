// Screen to felt: a point projected with the renderer's own matrices comes back to where it
// lies on the reference rectangle, and taps off the felt plane give nothing.
#include <gtest/gtest.h>

#include "engine/math.h"
#include "layout_fixtures.h"
#include "table/table_gui_layout.h"

namespace {
using namespace Quillmarsh::Scripts;
namespace engine = bs::engine;

// The screen pixel at which the renderer draws a world point: the camera's look-at view and
// perspective projection, bottom-left origin.
Vector2 rendererScreenPoint(const bs::FeltCamera& c, Vector3 world) {
    const engine::Vec3 eye{c.position.x, c.position.y, c.position.z};
    const engine::Quat q = engine::Quat::euler({c.eulerAngles.x, c.eulerAngles.y, c.eulerAngles.z});
    const engine::Mat4 view = engine::Mat4::lookAt(eye, eye + q.rotate({0, 0, 1}), q.rotate({0, 1, 0}));
    const engine::Mat4 projection = engine::Mat4::perspective(c.fieldOfView, c.screenSize.x / c.screenSize.y, 0.05f, 200);
    const engine::Vec3 ndc = (projection * view).transformPoint({world.x, world.y, world.z});
    return {(ndc.x + 1) / 2 * c.screenSize.x, (ndc.y + 1) / 2 * c.screenSize.y};
}

// Above the player's rail, looking down at the felt over the pass line.
bs::FeltCamera betView() {
    bs::FeltCamera c;
    c.position = {0.6f, 3.4f, 4.3f};
    c.eulerAngles = {48, 184, 2};
    c.fieldOfView = 45;
    c.screenSize = {1920, 1080};
    return c;
}

TEST(ScreenToFelt, KnownPointsRoundTripThroughTheRenderersProjection) {
    const bs::FeltCamera camera = betView();
    const Craps_VirtualRectTransform reference = bs::feltReferenceRect();
    // Reference-space points: the pass line's middle, a corner of the felt, the far hardways.
    const Vector2 points[] = {{450, -637.5f}, {-1400, 700}, {1450, -700}, {-1250, 175}};
    for (const Vector2 local : points) {
        const Vector3 world = bs::referenceLocalToWorld(reference, local);
        const Vector2 screen = rendererScreenPoint(camera, world);
        const auto back = bs::screenToReferenceLocal(camera, screen, reference);
        ASSERT_TRUE(back) << local.x << ", " << local.y;
        EXPECT_NEAR(back->x, local.x, 0.05f);
        EXPECT_NEAR(back->y, local.y, 0.05f);
        // The client's own projection agrees with the renderer's.
        const auto mine = bs::worldToScreen(camera, world);
        ASSERT_TRUE(mine);
        EXPECT_NEAR(mine->x, screen.x, 0.01f);
        EXPECT_NEAR(mine->y, screen.y, 0.01f);
    }
    // Reference local +y runs away from the player: (0, 500) is 1 unit towards world -z.
    const Vector3 far = bs::referenceLocalToWorld(reference, {0, 500});
    EXPECT_NEAR(far.z, -1.0f, 1e-6f);
    EXPECT_NEAR(far.y, 0.0f, 1e-6f);
}

TEST(ScreenToFelt, RaysThatNeverMeetTheFeltGiveNothing) {
    const Craps_VirtualRectTransform reference = bs::feltReferenceRect();
    bs::FeltCamera level = betView();
    level.eulerAngles = {0, 180, 0};   // looking straight across the room
    EXPECT_FALSE(bs::screenToReferenceLocal(level, {960, 540}, reference));
    EXPECT_FALSE(bs::screenToReferenceLocal(level, {960, 1000}, reference));   // above the horizon
    bs::FeltCamera below = betView();
    below.position.y = -1;              // under the table, looking down
    EXPECT_FALSE(bs::screenToReferenceLocal(below, {960, 540}, reference));
    bs::FeltCamera empty = betView();
    empty.screenSize = {0, 0};
    EXPECT_FALSE(bs::screenToReferenceLocal(empty, {0, 0}, reference));
}

}  // namespace
