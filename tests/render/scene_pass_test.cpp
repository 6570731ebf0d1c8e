// From scene to draw list: the table's registered shapes (the die's faces), instancing, what is
// left out, see-through order, the felt and its stand-in, interface quads, and the camera's rays.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/engine.h"
#include "engine/render.h"
#include "engine/widgets.h"
#include "platform/gl/frame_builder.h"
#include "platform/gl/meshes.h"
#include "render_fixtures.h"
#include "table/table_shapes.h"

namespace bs::platform {
namespace {

using engine::Color;
using engine::GameObject;
using engine::MeshRenderer;
using engine::Vec2;
using engine::Vec3;

// This reads the pips back from the finished index list, so it relies on the layout of the
// triangles: the triangles of one pip must follow each other, and each must name the pip's centre
// first.
TEST(Meshes, EachDieFaceCarriesItsNumberOfPips) {
    // Pip centres sit just outside the cube along their face's normal; count them per face.
    const MeshData die = meshOf(table::makeDieMesh());
    // A face that got no pips has no entry, and operator[] then reads it as 0, so the comparisons
    // below fail cleanly for it.
    std::map<std::string, int> centres;
    // Only normals along an axis are told apart. A slanted normal with no part beyond 0.9 falls
    // through to "-z" and would push that count above its expected 1.
    auto faceOf = [](const MeshVertex& v) -> std::string {
        if (v.nx > 0.9f) return "+x";
        if (v.nx < -0.9f) return "-x";
        if (v.ny > 0.9f) return "+y";
        if (v.ny < -0.9f) return "-y";
        if (v.nz > 0.9f) return "+z";
        return "-z";
    };
    // A pip is a fan: its centre is the accent vertex that starts each run of triangles.
    for (std::size_t i = 0; i + 2 < die.indices.size(); i += 3) {
        const MeshVertex& v = die.vertices[die.indices[i]];
        // Triangles of the die's body start with a vertex whose accent is below 1, so they are
        // passed over.
        if (v.accent < 1) continue;
        const std::uint32_t centre = die.indices[i];
        // For triangles (c, a, b) and (c, b, d) the second finds c three indices back and is not
        // counted again. The test for i >= 3 comes first because i is unsigned and the very first
        // triangle has nothing before it.
        if (i >= 3 && die.indices[i - 3] == centre) continue;  // same pip, next triangle
        ++centres[faceOf(v)];
    }
    // The die's own table: 1 on -forward, 2 on +up, 3 on -right, 4 on +right, 5 on -up, 6 on +forward.
    EXPECT_EQ(centres["-z"], 1);
    EXPECT_EQ(centres["+y"], 2);
    EXPECT_EQ(centres["-x"], 3);
    EXPECT_EQ(centres["+x"], 4);
    EXPECT_EQ(centres["-y"], 5);
    // Opposite faces add up to seven: 1 + 6 along z, 2 + 5 along y and 3 + 4 along x. An axis that
    // is flipped by mistake therefore shows up as two failures.
    EXPECT_EQ(centres["+z"], 6);
}

// Because each shape spans -0.5 to 0.5, the scale of an object is also its size: a chip scaled to
// 0.02 in y is 0.02 high.
TEST(Meshes, ShapesAreUnitSizedAroundTheOrigin) {
    for (const MeshData& m : {makeBox(), makeCylinder(), meshOf(table::makeChipMesh()), meshOf(table::makeDieMesh())}) {
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(m.min[a], -0.5f, 0.01f);
            EXPECT_NEAR(m.max[a], 0.5f, 0.01f);
        }
    }
    // The quad is flat, so it cannot be in the loop above, which wants half a unit each way on all
    // three axes.
    const MeshData quad = makeQuad();
    EXPECT_FLOAT_EQ(quad.min[2], 0);
    EXPECT_FLOAT_EQ(quad.max[2], 0);
}

// Every test gets its own engine, camera and draw list, while the builder is shared. A test must
// therefore not count on the builder being fresh, only on build() describing the scene it is
// given.
class ScenePassTest : public ::testing::Test {
protected:
    // One builder for the suite: making the glyphs takes a moment, and what it caches
    // (meshes, felts, glyphs) does not depend on the scene.
    static void SetUpTestSuite() { shared = new FrameBuilder(testing::sourceAssets()); }
    static void TearDownTestSuite() { delete shared; }

    // The camera sits at (0, 4, 4), turned to face -z and tilted 45 degrees down, so its middle
    // ray goes down and forward equally and meets the plane y = 0 at the origin. Tests that place
    // shapes or expect rays rely on this.
    ScenePassTest() : builder(*shared) {
        GameObject* cam = GameObject::create("Main Camera");
        cam->tag = "MainCamera";
        cam->localPosition = {0, 4, 4};
        cam->localEulerAngles = {45, 180, 0};
        camera = cam->add<engine::Camera>();
    }

    // Returns the renderer so that a test can go on to change its colours or flags; the object
    // itself is reached through gameObject().
    MeshRenderer* shape(MeshRenderer::Shape s, Vec3 at, Color c = Color::white(), GameObject* parent = nullptr) {
        GameObject* g = GameObject::create("shape", parent);
        g->localPosition = at;
        return g->add<MeshRenderer>(s, c);
    }

    // A registered shape on a new object.
    MeshRenderer* registered(const std::string& mesh, Vec3 at, Color c = Color::white(), GameObject* parent = nullptr) {
        MeshRenderer* r = shape(MeshRenderer::Shape::Mesh, at, c, parent);
        r->mesh = mesh;
        return r;
    }
    // Gives the index that MeshBatch::mesh holds for a registered name. The lookup result is
    // dereferenced at once, so the name must be a registered one.
    int meshOfName(const std::string& name) { return builder.registered(name)->mesh; }

    // Adds up all batches of the mesh, since nothing here assumes there is just one. See-through
    // shapes live in another list and are not counted.
    std::size_t instancesOf(int mesh) const {
        std::size_t n = 0;
        for (const MeshBatch& b : list.opaque)
            if (b.mesh == mesh) n += b.instances.size();
        return n;
    }

    engine::Engine engine;
    engine::Camera* camera = nullptr;
    static FrameBuilder* shared;
    // Bound in the constructor, which works because the test framework runs SetUpTestSuite before
    // it constructs the first test object.
    FrameBuilder& builder;
    // Tests pass this same list to build() again and again, so anything left from an earlier frame
    // would show in their counts.
    DrawList list;
};
FrameBuilder* ScenePassTest::shared = nullptr;

TEST_F(ScenePassTest, ChipsOfAllStacksShareOneBatchAndHiddenOnesAreLeftOut) {
    GameObject* table = GameObject::create("table");
    for (int i = 0; i < 30; ++i) registered(table::chipMesh(), {0.1f * i, 0, 0}, Color::white(), table);
    // There are two separate ways to hide a chip: here its object is inactive, and on the next
    // line only the renderer is switched off.
    registered(table::chipMesh(), {}, Color::white(), table)->gameObject()->setActive(false);
    registered(table::chipMesh(), {}, Color::white(), table)->setEnabled(false);
    registered(table::dieMesh(), {});
    registered("no such mesh", {});  // nothing registered: nothing drawn
    builder.build(engine, {1920, 1080}, nullptr, list);
    // Without a camera the world is left out altogether, so the counts below would say nothing;
    // the test stops here in that case.
    ASSERT_TRUE(list.hasCamera);
    const int chip = meshOfName(table::chipMesh());
    EXPECT_EQ(instancesOf(chip), 30u);
    EXPECT_EQ(instancesOf(meshOfName(table::dieMesh())), 1u);
    std::size_t batches = 0, instances = 0;
    // Only batches with instances are counted, so the result holds whether or not the list also
    // keeps empty ones.
    for (const MeshBatch& b : list.opaque)
        if (!b.instances.empty()) {
            ++batches;
            instances += b.instances.size();
        }
    EXPECT_EQ(batches, 2u);
    // Thirty chips and one die; the inactive object, the disabled renderer and the unknown name
    // add nothing.
    EXPECT_EQ(instances, 31u);
    // The next frame starts empty again.
    table->setActive(false);
    // Only the parent was switched off, while the thirty chips under it are still active
    // themselves, so this also shows that hiding carries down.
    builder.build(engine, {1920, 1080}, nullptr, list);
    EXPECT_EQ(instancesOf(chip), 0u);
}

// Each step makes one change and compares with the step just before it, not with the first frame,
// so every kind of change has to alter the fingerprint by itself.
TEST_F(ScenePassTest, AFrameThatLooksTheSameHasTheSameFingerprint) {
    MeshRenderer* chip = shape(MeshRenderer::Shape::Cylinder, {0, 0, 0}, {1, 0, 0, 1});
    GameObject* canvas = GameObject::create("Canvas");
    canvas->add<engine::Canvas>();
    GameObject* label = GameObject::create("Label", canvas);
    label->size = {400, 80};
    auto* text = label->add<engine::Text>();
    text->text = "00:00:10";
    // The fingerprint belongs to the built list, not to the scene, so the list has to be rebuilt
    // before each reading.
    auto print = [&] {
        builder.build(engine, {1920, 1080}, nullptr, list);
        return list.fingerprint();
    };
    const std::uint64_t still = print();
    EXPECT_EQ(print(), still);  // nothing moved: the window need not draw again
    // Whatever changes what is seen changes the fingerprint: a timer's text, a colour, a
    // move, a hidden object, the camera.
    text->text = "00:00:09";
    // The new text has as many characters as the old one, so a fingerprint that only looked at the
    // number of quads would miss it.
    const std::uint64_t ticked = print();
    EXPECT_NE(ticked, still);
    chip->color = {0, 1, 0, 1};
    const std::uint64_t recoloured = print();
    EXPECT_NE(recoloured, ticked);
    chip->gameObject()->localPosition = {0.01f, 0, 0};
    const std::uint64_t moved = print();
    EXPECT_NE(moved, recoloured);
    label->setActive(false);
    const std::uint64_t hidden = print();
    EXPECT_NE(hidden, moved);
    camera->gameObject()->localPosition = {0, 4, 4.01f};
    EXPECT_NE(print(), hidden);
}

TEST_F(ScenePassTest, InstancesCarryPlacementAndBothColours) {
    MeshRenderer* chip = registered(table::chipMesh(), {1, 2, 3}, {1, 0, 0, 1});
    chip->accentColor = {1, 1, 1, 1};
    chip->gameObject()->localScale = {0.1f, 0.02f, 0.1f};
    MeshRenderer* plain = registered(table::chipMesh(), {}, {0, 0, 1, 1});  // no accent colour
    MeshRenderer* die = registered(table::dieMesh(), {});
    die->accentColor = {0, 1, 0, 1};
    builder.build(engine, {1920, 1080}, nullptr, list);
    // Instances are gathered in list order, and the checks below take chips[0] to be the chip
    // created first.
    std::vector<MeshInstance> chips, dice;
    for (const MeshBatch& b : list.opaque) {
        if (b.mesh == meshOfName(table::chipMesh())) chips.insert(chips.end(), b.instances.begin(), b.instances.end());
        if (b.mesh == meshOfName(table::dieMesh())) dice.insert(dice.end(), b.instances.begin(), b.instances.end());
    }
    ASSERT_EQ(chips.size(), 2u);
    // The matrix is stored by columns: elements 12 to 14 hold the position, and element 5 is the y
    // scale as long as the object is not rotated.
    EXPECT_FLOAT_EQ(chips[0].model[12], 1);
    EXPECT_FLOAT_EQ(chips[0].model[13], 2);
    EXPECT_FLOAT_EQ(chips[0].model[14], 3);
    EXPECT_FLOAT_EQ(chips[0].model[5], 0.02f);
    EXPECT_FLOAT_EQ(chips[0].colorB[1], 1);  // white stripes on red
    EXPECT_FLOAT_EQ(chips[1].colorB[2], 1);  // no accent colour: the inserts in the body colour
    EXPECT_FLOAT_EQ(chips[1].colorB[0], 0);
    ASSERT_EQ(dice.size(), 1u);
    EXPECT_FLOAT_EQ(dice[0].colorB[1], 1);
    (void)plain;
}

// The near box is created first on purpose for the check: leaving the boxes in creation order
// would fail. From the camera at (0, 4, 4) the box at z = 2 is about 4.5 away and the one at z =
// -2 about 7.2.
TEST_F(ScenePassTest, SeeThroughShapesComeAfterInFarToNearOrder) {
    shape(MeshRenderer::Shape::Box, {0, 0, 2}, {1, 1, 1, 0.5f});    // near the camera
    shape(MeshRenderer::Shape::Box, {0, 0, -2}, {1, 1, 1, 0.5f});   // far
    shape(MeshRenderer::Shape::Box, {0, 0, 0}, {1, 1, 1, 1});
    builder.build(engine, {1920, 1080}, nullptr, list);
    EXPECT_EQ(instancesOf(MeshLibrary::Box), 1u);
    // Each see-through shape has a batch to itself, although both are boxes, which lets them be
    // drawn strictly one after the other.
    ASSERT_EQ(list.transparent.size(), 2u);
    EXPECT_FLOAT_EQ(list.transparent[0].instances[0].model[14], -2);
    EXPECT_FLOAT_EQ(list.transparent[1].instances[0].model[14], 2);
}

TEST_F(ScenePassTest, TheFeltBringsItsLabelsAndAMissingFeltAPlainCloth) {
    registered(table::feltMesh("table/felt"), {});
    builder.build(engine, {1920, 1080}, nullptr, list);
    // Four vertices make one quad.
    const std::size_t labelQuads = list.worldQuads.size() / 4;
    EXPECT_GT(labelQuads, 200u);
    std::size_t felts = 0;
    // Indices above Quad lie past the library's own basic shapes. The felt is the only such object
    // in the scene, so one filled batch is expected.
    for (const MeshBatch& b : list.opaque)
        if (b.mesh > MeshLibrary::Quad && !b.instances.empty()) {
            ++felts;
            EXPECT_TRUE(b.offsetDepth);
            EXPECT_FALSE(b.castShadows);
        }
    EXPECT_EQ(felts, 1u);

    registered(table::feltMesh("table/no-such-felt"), {0, -1, 0});
    // Followed as a path from the assets folder, this would lead back to table/felt and bring the
    // labels a second time, which the last check would notice.
    registered(table::feltMesh("../assets/table/felt"), {0, -2, 0});  // names are never paths
    builder.build(engine, {1920, 1080}, nullptr, list);
    felts = 0;
    for (const MeshBatch& b : list.opaque)
        if (b.mesh > MeshLibrary::Quad) felts += b.instances.size();
    EXPECT_EQ(felts, 3u);
    EXPECT_EQ(list.worldQuads.size() / 4, labelQuads);  // the stand-ins have no labels
}

TEST_F(ScenePassTest, TextInTheWorldFollowsItsObject) {
    GameObject* label = GameObject::create("label");
    label->localPosition = {1, 0.01f, 0};
    label->localEulerAngles = {-90, 0, 0};  // flat on the felt, face up
    label->add<engine::TextMesh>("+$15", 0.2f);
    builder.build(engine, {1920, 1080}, nullptr, list);
    ASSERT_EQ(list.worldQuads.size(), 4u * 4);  // four glyphs
    // The limits start inside out, so the first vertex sets both ends.
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    for (const UiVertex& v : list.worldQuads) {
        // Turned by -90 degrees about x, the text has no height left, so every corner stays at the
        // object's own y.
        EXPECT_NEAR(v.y, 0.01f, 1e-5f);
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
        minZ = std::min(minZ, v.z), maxZ = std::max(maxZ, v.z);
    }
    EXPECT_NEAR((minX + maxX) / 2, 1, 0.05f);  // centred on the object
    EXPECT_NEAR(maxZ - minZ, 0.2f, 0.08f);     // about one line high, lying along z
}

TEST_F(ScenePassTest, InterfaceImagesFillFromTheLeftAndButtonsShowTheirState) {
    GameObject* canvas = GameObject::create("Canvas");
    canvas->add<engine::Canvas>();
    canvas->add<engine::CanvasScaler>();
    GameObject* bar = GameObject::create("bar", canvas);
    bar->size = {400, 40};
    auto* image = bar->add<engine::Image>();
    image->filled = true;
    image->fillAmount = 0.25f;
    GameObject* b = GameObject::create("button", canvas);
    b->localPosition = {0, 200, 0};
    b->size = {200, 80};
    b->add<engine::Image>()->color = {0, 1, 0, 1};
    b->add<engine::Button>()->interactable = false;
    builder.build(engine, {1920, 1080}, nullptr, list);
    ASSERT_EQ(list.uiQuads.size(), 8u);
    float left = 1e9f, right = -1e9f;
    for (int k = 0; k < 4; ++k) left = std::min(left, list.uiQuads[k].x), right = std::max(right, list.uiQuads[k].x);
    // The bar is 400 wide around the middle at x = 960, so it starts at 760; a quarter filled is
    // 100 wide and ends at 860.
    EXPECT_FLOAT_EQ(left, 960 - 200);
    EXPECT_FLOAT_EQ(right, 960 - 200 + 100);
    EXPECT_FLOAT_EQ(list.uiQuads[4].a, 0.5f);   // switched off: faded
    EXPECT_NEAR(list.uiQuads[4].g, 0.78f, 1e-6f);
    // Vertices 4 to 7 are the button's, because the bar was created first. Screen y grows upwards,
    // so its lower edge is the centre at 740 less half the height of 80, which is 700.
    EXPECT_FLOAT_EQ(list.uiQuads[4].y, 540 + 200 - 40);
}

TEST_F(ScenePassTest, GroupsFadeEverythingBelowThem) {
    GameObject* canvas = GameObject::create("Canvas");
    canvas->add<engine::Canvas>();
    GameObject* panel = GameObject::create("panel", canvas);
    panel->add<engine::CanvasGroup>()->alpha = 0.5f;
    GameObject* inner = GameObject::create("inner", panel);
    inner->add<engine::CanvasGroup>()->alpha = 0.5f;
    inner->add<engine::Image>()->color = {1, 1, 1, 0.8f};
    GameObject* gone = GameObject::create("gone", canvas);
    gone->add<engine::CanvasGroup>()->alpha = 0;
    gone->add<engine::Image>();
    builder.build(engine, {1920, 1080}, nullptr, list);
    ASSERT_EQ(list.uiQuads.size(), 4u);
    // The alphas multiply down the tree: 0.5 for the panel, 0.5 for the inner group and 0.8 for
    // the image give 0.2. The group with alpha 0 yields no quads at all, hence only four vertices
    // above.
    EXPECT_FLOAT_EQ(list.uiQuads[0].a, 0.2f);
}

TEST_F(ScenePassTest, NoCameraMeansNoWorldButTheInterfaceStillDraws) {
    camera->gameObject()->setActive(false);
    shape(MeshRenderer::Shape::Box, {});
    GameObject* canvas = GameObject::create("Canvas");
    canvas->add<engine::Canvas>();
    canvas->add<engine::Image>();
    builder.build(engine, {800, 600}, nullptr, list);
    EXPECT_FALSE(list.hasCamera);
    EXPECT_EQ(instancesOf(MeshLibrary::Box), 0u);
    ASSERT_EQ(list.uiQuads.size(), 4u);  // the canvas's own picture covers the screen
    // Vertex 2 is the corner opposite the first one, so it lands on the full screen size.
    EXPECT_FLOAT_EQ(list.uiQuads[2].x, 800);
    EXPECT_FLOAT_EQ(list.uiQuads[2].y, 600);
}

// Runs the two conversions against each other: screen point to ray, ray to the table plane, and
// that hit back to the screen. The points must lie below the horizon, or their rays would never
// reach the plane.
TEST_F(ScenePassTest, TheCamerasRayThroughAPointComesBackToThatPoint) {
    const Vec2 screen{1920, 1080};
    for (Vec2 p : {Vec2{960, 540}, Vec2{100, 900}, Vec2{1800, 50}}) {
        const engine::Ray ray = engine::screenPointToRay(*camera, p, screen);
        Vec3 hit;
        ASSERT_TRUE(engine::rayHitsPlaneY(ray, 0, hit));
        EXPECT_NEAR(hit.y, 0, 1e-4f);
        Vec2 back;
        ASSERT_TRUE(engine::worldToScreenPoint(*camera, hit, screen, back));
        EXPECT_NEAR(back.x, p.x, 0.05f);
        EXPECT_NEAR(back.y, p.y, 0.05f);
    }
    // The middle of the screen looks at the point straight ahead, and the right of the
    // screen is the world's +x for a camera that faces -z.
    const engine::Ray middle = engine::screenPointToRay(*camera, {960, 540}, screen);
    EXPECT_NEAR(middle.direction.z, -std::sqrt(0.5f), 1e-3f);
    Vec3 left, right;
    ASSERT_TRUE(engine::rayHitsPlaneY(engine::screenPointToRay(*camera, {100, 540}, screen), 0, left));
    ASSERT_TRUE(engine::rayHitsPlaneY(engine::screenPointToRay(*camera, {1800, 540}, screen), 0, right));
    EXPECT_LT(left.x, right.x);
    // Rays that never reach the plane say so.
    Vec3 none;
    // This ray runs level at height 1, parallel to the plane. The next one points straight up and
    // would meet the plane only backwards, at distance -1.
    EXPECT_FALSE(engine::rayHitsPlaneY({{0, 1, 0}, {1, 0, 0}}, 0, none));
    EXPECT_FALSE(engine::rayHitsPlaneY({{0, 1, 0}, {0, 1, 0}}, 0, none));
    Vec2 behind;
    // The camera is at z = 4 and looks towards -z, so a point at z = 10 is behind it and has no
    // place on the screen.
    EXPECT_FALSE(engine::worldToScreenPoint(*camera, {0, 4, 10}, screen, behind));
}

}  // namespace
}  // namespace bs::platform
