// The hit-testing layer as a component: layout choice, strict hit test, list order, dimming,
// the tap flash and presses through the camera.
#include "table/table_templates.h"
#include "table_fixture.h"

namespace bs::test {
namespace {

using qs::Craps_TableGUI;
using qs::Craps_VirtualButtonObject;

// A layer on its own, in the engine's first scene (whose name is empty), over regions given
// by the test.
struct TableGuiTest : ::testing::Test {
    // Members are built in this order and destroyed in reverse, so the runner, which is
    // constructed from the engine, is gone before the engine is.
    platform::HeadlessPlatform platform;
    engine::Engine engine;
    engine::Runner runner{engine};
    std::vector<std::string> tapped;

    // The echo switch is static, so it outlives the fixture; the destructor turns it back on for
    // the tests that follow.
    TableGuiTest() { engine::DebugLog::setEchoToStderr(false); }
    ~TableGuiTest() override { engine::DebugLog::setEchoToStderr(true); }

    // The default scene list holds one empty name, which matches the first scene, so the regions
    // apply. A test that passes other names gets a layer with no layout.
    Craps_TableGUI* makeLayer(std::vector<Craps_VirtualButtonObject> regions, std::vector<std::string> scenes = {""}) {
        TableLayoutAsset asset;
        asset.canvasRefParentRectTransform = feltReferenceRect();
        qs::Craps_TableGUIType entry;
        entry.ScriptableObjectRef = qs::Craps_TableGUIScriptableObject{};
        entry.ScriptableObjectRef->LinesButtonLayer = std::move(regions);
        entry.FilterByScene = true;
        entry.SceneName = std::move(scenes);
        // An entry without the filter is never chosen, whatever it names.
        qs::Craps_TableGUIType unfiltered = entry;
        unfiltered.FilterByScene = false;
        unfiltered.SceneName = {"Elsewhere"};
        // The unfiltered entry goes last because the last match wins. If a missing filter were
        // taken to mean "any scene", this entry would be picked, and the test with the unmatched
        // scene name would find a layout.
        asset.database._tableGUIType = {entry, unfiltered};
        engine::GameObject* root = engine::GameObject::create("Root");
        engine::GameObject* model = makeTableModelTemplate(root, &asset);
        auto* gui = model->get<Craps_TableGUI>();
        gui->OnLinesButtonLayerButtonClickEvent.connectUnbound(
            [this](Craps_VirtualButtonObject& region) { tapped.push_back(region.name()); });
        runner.step(1);
        return gui;
    }
    // The index must be in range: the lookup gives null for a bad one, and it is dereferenced here
    // unchecked.
    Craps_VirtualButtonObject& region(Craps_TableGUI* gui, int i) { return *gui->GetBLinesButtonLayerByIndex(i); }
    // Dim pictures and tap flashes are both children of the canvas named after their region, so
    // this counts the two kinds together.
    int picturesNamed(Craps_TableGUI* gui, const std::string& name) {
        int n = 0;
        for (const auto& child : gui->canvasRefParentRectTransform->children()) n += child->name == name ? 1 : 0;
        return n;
    }
};

TEST_F(TableGuiTest, APressHitsTheFirstInteractableRegionThatStrictlyContainsIt) {
    Craps_VirtualButtonObject scaled = makeRegion("scaled", {1000, 0});
    scaled.virtualRectTransform.localScale = {2, 1, 1};
    // Regions are 200 by 200, so "first" spans -100 to 100 and "second" -50 to 150 along x; a
    // press at x = 60 lies in both.
    Craps_TableGUI* gui = makeLayer({makeRegion("first", {0, 0}), makeRegion("second", {50, 0}), scaled});

    gui->tapAt({60, 0});
    EXPECT_EQ(tapped, std::vector<std::string>{"first"}) << "once, for the earlier region";

    tapped.clear();
    region(gui, 0).SetInteractable(false);
    gui->tapAt({60, 0});
    EXPECT_EQ(tapped, std::vector<std::string>{"second"});

    // Borders belong to no region; the scale widens the rectangle.
    tapped.clear();
    // Doubling the width of 200 makes the region span 800 to 1200, while y stays within -100 to
    // 100. Unscaled it would end at 1100, so 1199.9 hits only through the scale.
    const std::vector<std::pair<qs::Vector2, bool>> points = {
        {{1200, 0}, false}, {{1199.9f, 0}, true}, {{800, 0}, false}, {{1000, 100}, false}, {{1000, 99.9f}, true}};
    for (const auto& [point, hits] : points) {
        tapped.clear();
        EXPECT_EQ(gui->tapAt(point), hits) << point.x << "," << point.y;
        EXPECT_EQ(tapped.size(), hits ? 1u : 0u);
    }
}

TEST_F(TableGuiTest, SwitchingARegionOffTwiceLeavesOneDimPicture) {
    Craps_TableGUI* gui = makeLayer({makeRegion("field", {0, 0}), makeRegion("big6", {400, 0})});
    region(gui, 0).SetInteractable(false);
    region(gui, 0).SetInteractable(false);
    // SetInteractable announces every call, changed or not, so the layer itself has to notice that
    // the region is already dimmed.
    EXPECT_EQ(gui->HighlightingBuffer.size(), 1u);
    EXPECT_EQ(picturesNamed(gui, "field"), 1);
    const engine::GameObject* picture = gui->HighlightingBuffer[0].second.get();
    EXPECT_EQ(picture->get<engine::Image>()->color, gui->DisableButtonColor);
    // The picture lies over the canvas, so it must not catch pointer rays itself.
    EXPECT_FALSE(picture->get<engine::Image>()->raycastTarget);
    EXPECT_EQ(picture->size, (engine::Vec2{200, 200}));

    region(gui, 0).SetInteractable(true);
    runner.step(1);
    EXPECT_TRUE(gui->HighlightingBuffer.empty());
    EXPECT_EQ(picturesNamed(gui, "field"), 0);
    EXPECT_FALSE(gui->tapLine("nothing"));
}

TEST_F(TableGuiTest, ATapFlashesTheRegionUntilThePointerIsReleasedThenFades) {
    Craps_TableGUI* gui = makeLayer({makeRegion("field", {0, 0})});
    // The pointer goes down first because the flash lasts as long as it is held. The tap itself is
    // made by name, so the position does not matter.
    engine.input.pointerPress({10, 10});
    ASSERT_TRUE(gui->tapLine("field"));
    ASSERT_EQ(picturesNamed(gui, "field"), 1);
    engine::GameObject* flash = gui->canvasRefParentRectTransform->find("field");
    EXPECT_FLOAT_EQ(flash->get<engine::Image>()->color.a, gui->DefaultHighlightingFadeAlpha);
    // A whole second is far longer than the fade allowed below, so a picture still present shows
    // that the hold keeps it.
    runner.advance(1);
    EXPECT_EQ(picturesNamed(gui, "field"), 1) << "held";
    engine.input.pointerRelease({10, 10});
    // Only a few frames: the flash must have begun to fade but still exist, since its colour is
    // read through the raw pointer next.
    runner.step(4);
    EXPECT_LT(flash->get<engine::Image>()->color.a, gui->DefaultHighlightingFadeAlpha);
    runner.advance(0.3);
    EXPECT_EQ(picturesNamed(gui, "field"), 0);
}

TEST_F(TableGuiTest, AScenePickedByNoFilteredEntryHasNoLayout) {
    Craps_TableGUI* gui = makeLayer({makeRegion("field", {0, 0})}, {"SomeOtherScene"});
    EXPECT_FALSE(gui->tableGUIScriptableObject);
    // The origin is the middle of "field", so this press would hit if any layout had been chosen.
    EXPECT_FALSE(gui->tapAt({0, 0}));
    EXPECT_EQ(gui->GetBLinesButtonLayerByIndex(0), nullptr);
}

TEST_F(TableGuiTest, APointerPressIsSeenThroughTheMainCamera) {
    engine::GameObject* eye = engine::GameObject::create("MainCamera");
    eye->tag = "MainCamera";
    eye->localPosition = {0.5f, 4, 4.5f};
    eye->localEulerAngles = {50, 185, 0};
    eye->add<engine::Camera>()->fieldOfView = 45;
    Craps_TableGUI* gui = makeLayer({makeRegion("field", {-600, 300}), makeRegion("big8", {700, -200})});

    // This pose, field of view and screen size must equal those of the camera object above, or the
    // projected pixel would miss the region.
    FeltCamera felt{{0.5f, 4, 4.5f}, {50, 185, 0}, 45, {engine.screenSize.x, engine.screenSize.y}};
    const auto big8 = worldToScreen(felt, region(gui, 1).virtualRectTransform.position);
    ASSERT_TRUE(big8);
    engine.input.pointerPress({big8->x, big8->y});
    runner.step(1);
    EXPECT_EQ(tapped, std::vector<std::string>{"big8"});

    // The catcher reports the same press once only.
    EXPECT_TRUE(runner.press("TapCatcher"));
    EXPECT_EQ(tapped.size(), 1u);
    // Releasing ends the press already reported, so the catcher's next one counts as new and
    // brings the total to two.
    engine.input.pointerRelease({big8->x, big8->y});
    runner.step(1);
    EXPECT_TRUE(runner.press("TapCatcher"));
    EXPECT_EQ(tapped, (std::vector<std::string>{"big8", "big8"}));
}

struct TableTapTest : TableTest {};

TEST_F(TableTapTest, APressOnTheFeltBetsOnTheLineUnderIt) {
    open(TableMode::Offline);
    // The pose has to match the camera of the opened table, as the press is a screen pixel worked
    // out from it.
    FeltCamera felt{{0, 5, 5}, {45, 180, 0}, 45, {engine.screenSize.x, engine.screenSize.y}};
    const auto* field = table().lineButtonList.at("field").front();
    const auto at = worldToScreen(felt, field->virtualRectTransform.position);
    ASSERT_TRUE(at);
    engine.input.pointerPress({at->x, at->y});
    runner.step(1);
    EXPECT_EQ(seat().BetValue("field"), 10);

    // A line switched off by the phase is dimmed and takes no taps.
    EXPECT_FALSE(tap("hard8"));
    EXPECT_EQ(gui().HighlightingBuffer.size(), 12u + 12u);
}

}  // namespace
}  // namespace bs::test
