// The generated table layout: it loads, covers the catalogue for all four seats, puts every
// chip spot on the spot its bet belongs to, and the loader fails cleanly on bad files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "layout_fixtures.h"
#include "rules/line_id.h"
#include "rules/line_keys.h"
#include "rules/open_lines.h"
#include "table/table_gui_layout.h"

namespace {
using namespace Quillmarsh::Scripts;
using bs::testing_layout::layoutFile;

// Reads the generated layout file once for the whole suite and gives each test its own copy of the
// offline scene's layout. The load result is shared, so tests reach it only through the const
// accessor.
class GeneratedLayout : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        load_ = new bs::TableLayoutLoad(bs::loadTableLayout(layoutFile()));
    }
    static void TearDownTestSuite() {
        // Clearing the pointer after the delete keeps a stale address from being used if the suite
        // is set up again in the same process.
        delete load_;
        load_ = nullptr;
    }
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the bodies may use asset()
        // and layout_ without checking them. The loader's own error is printed as the reason.
        ASSERT_TRUE(load_->asset) << load_->error;
        auto chosen = load_->asset->database.LayoutForScene("Craps_Offline3D_2");
        ASSERT_TRUE(chosen);
        layout_ = *chosen;
    }
    const bs::TableLayoutAsset& asset() const { return *load_->asset; }

    // The region of a line (the first one of that name) or none.
    const Craps_VirtualButtonObject* regionOf(const std::string& line) const {
        // The result points into layout_, so it holds only as long as that list is not changed.
        // Null means that the line has no region.
        for (const auto& r : layout_.LinesButtonLayer)
            if (r.name() == line) return &r;
        return nullptr;
    }

    static bs::TableLayoutLoad* load_;
    Craps_TableGUIScriptableObject layout_;
};
bs::TableLayoutLoad* GeneratedLayout::load_ = nullptr;

TEST_F(GeneratedLayout, BothTableScenesGetTheSameLayoutAndOthersNone) {
    // The whole layout is compared by value. An empty result never equals a layout, so this also
    // proves that the multiplayer scene has one.
    EXPECT_EQ(asset().database.LayoutForScene("Craps_Multiplayer3D2"), layout_);
    EXPECT_FALSE(asset().database.LayoutForScene("HomeScene"));
}

TEST_F(GeneratedLayout, EveryLineTheTableSwitchesHasAnInteractableRegion) {
    std::vector<std::string_view> lines(bs::rules::kAlwaysOpenLines.begin(), bs::rules::kAlwaysOpenLines.end());
    lines.insert(lines.end(), bs::rules::kPointOnlyLines.begin(), bs::rules::kPointOnlyLines.end());
    lines.insert(lines.end(), bs::rules::kOddsLines.begin(), bs::rules::kOddsLines.end());
    // Fixes the size of the three lists together, so a line added or dropped in the rules is
    // noticed here and the layout can be checked against it.
    ASSERT_EQ(lines.size(), 43u);
    for (std::string_view line : lines) {
        const Craps_VirtualButtonObject* r = regionOf(std::string(line));
        ASSERT_NE(r, nullptr) << line;
        EXPECT_TRUE(r->Interactable()) << line;
        EXPECT_GT(r->virtualRectTransform.rect.width, 0) << line;
    }
    // A tap in the middle of a region reaches that region.
    for (const auto& r : layout_.LinesButtonLayer) {
        // The ray cast returns the first interactable region that contains the point, so this also
        // fails if an earlier region with another name covers the middle of this one.
        const Vector2 centre{r.virtualRectTransform.localPosition.x, r.virtualRectTransform.localPosition.y};
        ASSERT_NE(MouseRaycast(layout_.LinesButtonLayer, centre), nullptr) << r.name();
        EXPECT_EQ(MouseRaycast(layout_.LinesButtonLayer, centre)->name(), r.name());
    }
}

TEST_F(GeneratedLayout, EveryPositionKeyExistsOnceForEachOfTheFourSeats) {
    std::map<std::string, int> count;
    for (const auto& spot : layout_.BetChipsLayer) ++count[spot.name];
    for (int seat = 0; seat < 4; ++seat) {
        for (std::size_t i = 0; i < bs::rules::kLineCount; ++i) {
            // The seat number is appended to the line's name: comeodds10 for seat 3 becomes
            // comeodds103.
            const std::string key = bs::rules::CorrectLine(bs::rules::lineKey(static_cast<bs::rules::LineId>(i)), seat);
            // Looking up a missing key with [] creates it with 0, so a missing spot fails as 0 and
            // a doubled one as 2.
            EXPECT_EQ(count[key], 1) << key;
        }
        EXPECT_EQ(count["player" + std::to_string(seat)], 1) << seat;
    }
    // Keys named as the table builds them; the side lines and bare come keys have no stack.
    for (const char* key : {"comeline0", "dontcomeline3", "passline2", "passlineodds1", "comeodds103", "dontcome43",
                            "buy42", "player1"})
        EXPECT_EQ(count[key], 1) << key;
    // Absence is tested with count(), which adds nothing to the map. A key looked up with []
    // beforehand would be present even without a spot.
    for (const char* key : {"passlineside0", "dontpasslineside2", "come0", "dontcome1", "player4", "passline4"})
        EXPECT_EQ(count.count(key), 0u) << key;
}

TEST_F(GeneratedLayout, ChipsStackOnTheSpotTheirBetBelongsTo) {
    // Where the chips of a line lie on the felt: its own region, or for standing and odds
    // bets the region they are tapped through.
    auto regionFor = [](std::string line) -> std::string {
        // A line without a case here keeps its own name. Standing come bets share the box of their
        // odds: the chips of dontcome4 must lie in the region dontcomeodds4.
        if (line == "comeline") return "come";
        if (line == "dontcomeline") return "dontcome";
        if (line == "passlineodds") return "passline";
        if (line == "dontpasslineodds") return "dontpassline";
        for (int n : bs::rules::kPointNumbers) {
            if (line == bs::rules::comeKey(n)) return bs::rules::comeOddsKey(n);
            if (line == bs::rules::dontComeKey(n)) return bs::rules::dontComeOddsKey(n);
        }
        return line;
    };
    int checked = 0;
    for (int i = 0; i < static_cast<int>(layout_.BetChipsLayer.size()); ++i) {
        // The copy handed out has its position multiplied by five into world units, while the
        // stored list keeps the small values. Reading BetChipsLayer directly would break the
        // comparison with the local form below.
        const auto world = layout_.GetBetChipsLayerByIndex(i);
        ASSERT_TRUE(world);
        const std::string& key = world->name;
        // The two stored forms agree: local is world x 500 with local y running away from the player.
        EXPECT_NEAR(world->localPosition.x, world->position.x * 500, 0.01f) << key;
        // World z grows towards the player and local y away from him, hence the minus: world z =
        // -1 is local y = 500.
        EXPECT_NEAR(world->localPosition.y, -world->position.z * 500, 0.01f) << key;
        EXPECT_GE(world->position.y, 0.0f) << key;
        if (key.starts_with("player")) {
            EXPECT_GT(world->position.z, 1.5f) << key << " sits at the near rail, off the cloth";
            // The seats' own spots have no betting region, so they skip the region check and are
            // left out of the count.
            continue;
        }
        // Cutting one character is enough because the seats run from 0 to 3; comeodds103 gives
        // comeodds10, not comeodds1.
        const std::string line = key.substr(0, key.size() - 1);
        const Craps_VirtualButtonObject* r = regionOf(regionFor(line));
        ASSERT_NE(r, nullptr) << key;
        // Despite the method's name, the point is in the reference rectangle's local units, the
        // same units as the regions. Containment is strict, so a spot exactly on a border fails.
        EXPECT_TRUE(r->ContainsScreenPoint({world->localPosition.x, world->localPosition.y})) << key << " off " << r->name();
        ++checked;
    }
    // 55 lines for four seats make 220 spots. Without this count an empty chip list would pass the
    // loop unnoticed.
    EXPECT_EQ(checked, 55 * 4);
}

TEST_F(GeneratedLayout, ThePuckSitsOnEachPointNumber) {
    // A fatal check, because the loop below indexes six entries without looking at the size again.
    ASSERT_EQ(asset().onMarkPositions.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        const int point = bs::rules::kPointNumbers[i];
        const bs::OnMarkPosition& mark = asset().onMarkPositions[i];
        EXPECT_EQ(mark.name, bs::rules::layKey(point));
        // The mark carries the lay key of its number but lies in the come odds box, so name and
        // place are checked against different regions.
        const Craps_VirtualButtonObject* box = regionOf(bs::rules::comeOddsKey(point));
        ASSERT_NE(box, nullptr);
        // The same conversion as for the chips: x times 500, and z times 500 with its sign turned.
        // Mark positions are used as they are, without the factor of five.
        EXPECT_TRUE(box->ContainsScreenPoint({mark.localPosition.x * 500, -mark.localPosition.z * 500})) << mark.name;
        EXPECT_GT(mark.localPosition.y, 0.0f);
    }
}

TEST_F(GeneratedLayout, WritingItAgainGivesTheSameBytes) {
    // Binary mode keeps line ends untouched, so the comparison below really is byte for byte.
    std::ifstream in(layoutFile(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Loading and writing must lose nothing, neither digits nor member order. After a change to
    // the writer's format this fails until the stored file is written anew.
    EXPECT_EQ(bs::writeTableLayout(asset()), text);
}

TEST(LayoutLoad, BadFilesGiveAnErrorThatSaysWhere) {
    const auto missing = bs::loadTableLayout("/nonexistent/layout.json");
    EXPECT_FALSE(missing.asset);
    EXPECT_NE(missing.error.find("/nonexistent/layout.json"), std::string::npos) << missing.error;

    bs::TableLayoutAsset small;
    Craps_TableGUIType entry;
    // The cases below search the written text for this region's width of 10, its interactable flag
    // and the scene name "x", so these values and the cases must change together.
    entry.ScriptableObjectRef.emplace().LinesButtonLayer = {bs::testing_layout::region("field", 0, 0, 10, 10)};
    entry.FilterByScene = true;
    entry.SceneName = {"x"};
    small.database._tableGUIType = {entry};
    small.canvasRefParentRectTransform = bs::feltReferenceRect();
    const std::string good = bs::writeTableLayout(small);
    // The unchanged text has to load first; otherwise the cases could fail for a reason other than
    // the one they introduce.
    ASSERT_TRUE(bs::parseTableLayout(good).asset) << bs::parseTableLayout(good).error;

    struct Case {
        std::string from, to, error;
    };
    const Case cases[] = {
        {"{", "", "not valid JSON"},
        {"\"brightstake-table-layout\"", "\"something-else\"", "format: not a table layout"},
        {"\"version\": 1", "\"version\": 7", "version: unsupported version 7"},
        {"\"width\":10.0", "\"wide\":10.0",
         "_tableGUIType[0].ScriptableObjectRef.LinesButtonLayer[0].virtualRectTransform.rect: missing member \"width\""},
        {"\"interactable\":true", "\"interactable\":1",
         "_tableGUIType[0].ScriptableObjectRef.LinesButtonLayer[0].interactable: expected true or false"},
        {"\"SceneName\": [\"x\"]", "\"SceneName\": [3]", "_tableGUIType[0].SceneName[0]: expected a text"},
        {"\"offMarkPosition\": [0.0,0.0,0.0]", "\"offMarkPosition\": [0.0,0.0]", "offMarkPosition: expected 3 numbers"},
    };
    for (const Case& c : cases) {
        std::string text = good;
        // Only the first occurrence is replaced. If the writer's spacing changes and the text is
        // no longer found, the next check stops the test instead of parsing an undamaged layout.
        const auto at = text.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, c.from.size(), c.to);
        // For this case the whole text becomes a lone opening brace, so the parser meets an object
        // that never ends; the case's empty replacement plays no part.
        if (c.from == "{") text = "{";
        const auto load = bs::parseTableLayout(text);
        EXPECT_FALSE(load.asset) << c.from;
        // The expected text need only appear somewhere in the message, so the loader may put more
        // around it.
        EXPECT_NE(load.error.find(c.error), std::string::npos) << load.error;
    }
}

}  // namespace
