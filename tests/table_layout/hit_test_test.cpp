// Containment, the first-region-wins ray cast, the shared flag event and the layout choice.
#include <gtest/gtest.h>

#include "layout_fixtures.h"
#include "table/table_gui_layout.h"

namespace {
using namespace Quillmarsh::Scripts;
using bs::testing_layout::region;

TEST(ContainsScreenPoint, IsStrictOnEverySideAndScalesWithTheRegion) {
    // 40 x 20 at (100, 50), scaled twice along x: spans 60..140 by 40..60.
    Craps_VirtualButtonObject r = region("field", 100, 50, 40, 20);
    r.virtualRectTransform.localScale = {2, 1, 1};
    struct Case {
        Vector2 p;
        bool hit;
    };
    const Case cases[] = {
        {{100, 50}, true},   {{60.01f, 50}, true}, {{139.99f, 59.99f}, true},
        {{60, 50}, false},   {{140, 50}, false},   {{100, 40}, false},       {{100, 60}, false},
        {{59, 50}, false},   {{79, 50}, true},     // inside only because of the scale
    };
    for (const Case& c : cases) EXPECT_EQ(r.ContainsScreenPoint(c.p), c.hit) << c.p.x << ", " << c.p.y;
}

TEST(MouseRaycast, TakesTheFirstInteractableRegionInListOrder) {
    std::vector<Craps_VirtualButtonObject> regions = {
        region("come", 0, 0, 100, 100),
        region("field", 40, 0, 100, 100),                  // overlaps "come" on 0 < x < 50
        region("hard6", 200, 0, 50, 50, false),            // switched off, over "prop7"
        region("prop7", 200, 0, 100, 100),
    };
    ASSERT_NE(MouseRaycast(regions, {30, 0}), nullptr);
    EXPECT_EQ(MouseRaycast(regions, {30, 0})->name(), "come");
    EXPECT_EQ(MouseRaycast(regions, {70, 0})->name(), "field");
    EXPECT_EQ(MouseRaycast(regions, {200, 0})->name(), "prop7");
    EXPECT_EQ(MouseRaycast(regions, {50, 0})->name(), "field");   // the border of "come" is not "come"
    EXPECT_EQ(MouseRaycast(regions, {-50, 0}), nullptr);           // the border of "come", nothing else
    EXPECT_EQ(MouseRaycast(regions, {500, 500}), nullptr);

    // Switching the first region off hands the overlap to the next one.
    regions[0].SetInteractable(false);
    EXPECT_EQ(MouseRaycast(regions, {30, 0})->name(), "field");
}

TEST(Interactable, EverySetIsAnnouncedEvenWithoutAChange) {
    Craps_VirtualButtonObject r = region("buy4", 0, 0, 10, 10);
    std::vector<std::pair<std::string, bool>> seen;
    auto& event = Craps_VirtualButtonObject::OnInteractableChanged();
    const int id = event.subscribe([&](Craps_VirtualButtonObject& b) { seen.emplace_back(b.name(), b.Interactable()); });
    r.SetInteractable(false);
    r.SetInteractable(false);
    r.SetInteractable(true);
    event.unsubscribe(id);
    r.SetInteractable(false);
    const std::vector<std::pair<std::string, bool>> expected = {{"buy4", false}, {"buy4", false}, {"buy4", true}};
    EXPECT_EQ(seen, expected);
}

TEST(Layout, IndexAccessHandsOutChipPositionsTimesFiveAndRefusesBadIndices) {
    Craps_TableGUIScriptableObject layout;
    layout.LinesButtonLayer = {region("passline", 0, 0, 10, 10)};
    Craps_VirtualRectTransform spot;
    spot.name = "passline0";
    spot.position = {0.1f, 0.002f, -0.2f};
    layout.BetChipsLayer = {spot};

    ASSERT_NE(layout.GetBLinesButtonLayerByIndex(0), nullptr);
    EXPECT_EQ(layout.GetBLinesButtonLayerByIndex(0)->name(), "passline");
    EXPECT_EQ(layout.GetBLinesButtonLayerByIndex(1), nullptr);
    EXPECT_EQ(layout.GetBLinesButtonLayerByIndex(-1), nullptr);

    const auto world = layout.GetBetChipsLayerByIndex(0);
    ASSERT_TRUE(world);
    EXPECT_FLOAT_EQ(world->position.x, 0.5f);
    EXPECT_FLOAT_EQ(world->position.y, 0.01f);
    EXPECT_FLOAT_EQ(world->position.z, -1.0f);
    EXPECT_EQ(layout.BetChipsLayer[0].position, spot.position);   // the stored value stays as it was
    EXPECT_FALSE(layout.GetBetChipsLayerByIndex(1));
}

TEST(LayoutForScene, TakesTheLastFilteredEntryNamingTheScene) {
    auto layoutWith = [](const std::string& regionName) {
        Craps_TableGUIScriptableObject l;
        l.LinesButtonLayer = {region(regionName, 0, 0, 1, 1)};
        return l;
    };
    Craps_TableGUIScriptableObjectDatabase db;
    db._tableGUIType = {
        {layoutWith("first"), true, {"Craps_Offline3D_2", "Craps_Multiplayer3D2"}, false, false},
        {layoutWith("unfiltered"), false, {"Craps_Offline3D_2", "HomeScene"}, false, false},
        {layoutWith("second"), true, {"Craps_Offline3D_2"}, false, false},
    };
    ASSERT_TRUE(db.LayoutForScene("Craps_Offline3D_2"));
    EXPECT_EQ(db.LayoutForScene("Craps_Offline3D_2")->LinesButtonLayer[0].name(), "second");
    EXPECT_EQ(db.LayoutForScene("Craps_Multiplayer3D2")->LinesButtonLayer[0].name(), "first");
    // Named only by an entry without the filter, or by none at all: no layout.
    EXPECT_FALSE(db.LayoutForScene("HomeScene"));
    EXPECT_FALSE(db.LayoutForScene("craps_offline3d_2"));
    EXPECT_FALSE(Craps_TableGUIScriptableObjectDatabase{}.LayoutForScene("Craps_Offline3D_2"));

    // The chosen layout is a copy: changing it leaves the database as it was.
    auto chosen = db.LayoutForScene("Craps_Offline3D_2");
    chosen->LinesButtonLayer[0].interactable = false;
    EXPECT_TRUE(db._tableGUIType[2].ScriptableObjectRef->LinesButtonLayer[0].interactable);
}

}  // namespace
