// Shared pieces of the table tests: a small test layout with a region and chip positions for
// every line, and a table scene of either mode on the headless runner with a real profile.
#pragma once

#include <gtest/gtest.h>

#include "support/test_files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/runner.h"
#include "engine/services.h"
#include "engine/settings.h"
#include "engine/widgets.h"
#include "platform/headless/headless.h"
#include "platform/sqlite/sqlite_preferences.h"
#include "presentation/general_fx.h"
#include "profile/craps_game_var.h"
#include "profile/craps_global_var.h"
#include "profile/local_player.h"
#include "rules/line_keys.h"
#include "table/craps_table.h"
#include "table/scene_dealer.h"
#include "table/seat_block.h"
#include "table/seat_table.h"
#include "table/table_gui.h"
#include "table/table_layer_builder.h"

namespace bs::test {

inline const char* kOfflineScene = "Craps_Offline3D_2";
inline const char* kMultiplayerScene = "Craps_Multiplayer3D2";

struct TempDir : bs::testfiles::TempDir {
    TempDir() : bs::testfiles::TempDir("bs-table") {}
};

// Every line a tap can name, in the order the test layout lays them out.
inline std::vector<std::string> clickableLines() {
    std::vector<std::string> lines = {"passline", "dontpassline", "passlineside", "dontpasslineside", "come",
                                      "dontcome", "field",        "big6",         "big8"};
    for (int n : {4, 6, 8, 10}) lines.push_back(rules::hardKey(n));
    for (int n : {0, 2, 3, 7, 11, 12}) lines.push_back(rules::propKey(n));
    for (int n : rules::kPointNumbers) {
        lines.push_back(rules::buyKey(n));
        lines.push_back(rules::layKey(n));
        lines.push_back(rules::comeOddsKey(n));
        lines.push_back(rules::dontComeOddsKey(n));
    }
    return lines;
}

// Region i is a 200 x 200 square centred in cell i of a 10 x 5 grid over the reference
// rectangle (cells 300 units wide), so no two regions touch.
inline qs::Vector2 regionCentre(int i) {
    return {-1350.0f + 300.0f * static_cast<float>(i % 10), 600.0f - 300.0f * static_cast<float>(i / 10)};
}

inline qs::Craps_VirtualButtonObject makeRegion(const std::string& name, qs::Vector2 centre, float w = 200, float h = 200) {
    qs::Craps_VirtualButtonObject region;
    region.virtualRectTransform.name = name;
    region.virtualRectTransform.localPosition = {centre.x, centre.y, 0};
    region.virtualRectTransform.rect = {-w / 2, -h / 2, w, h};
    region.virtualRectTransform.position = referenceLocalToWorld(feltReferenceRect(), centre);
    return region;
}

// The test layout: one region per clickable line, chip positions of four seats for every line
// a book can hold (seat s sits 0.05 to the right of seat s - 1), the seats' "player" spots and
// the six puck positions.
inline TableLayoutAsset makeTestLayout() {
    TableLayoutAsset asset;
    asset.canvasRefParentRectTransform = feltReferenceRect();
    qs::Craps_TableGUIScriptableObject layout;
    const auto lines = clickableLines();
    std::vector<std::pair<std::string, qs::Vector3>> spots;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        layout.LinesButtonLayer.push_back(makeRegion(lines[i], regionCentre(static_cast<int>(i))));
        spots.emplace_back(lines[i], layout.LinesButtonLayer.back().virtualRectTransform.position);
    }
    // Lines reached only by settlement stand near the regions of their kind.
    int extra = 0;
    auto addSpot = [&](const std::string& line) {
        spots.emplace_back(line, qs::Vector3{-2.8f + 0.2f * static_cast<float>(extra++), 0, -1.3f});
    };
    addSpot("passlineodds");
    addSpot("dontpasslineodds");
    for (int n : rules::kPointNumbers) {
        addSpot(rules::comeKey(n));
        addSpot(rules::dontComeKey(n));
    }
    addSpot("player");
    for (int seat = 0; seat < 4; ++seat)
        for (const auto& [line, world] : spots) {
            if (line == "passlineside" || line == "dontpasslineside") continue;  // they stack on their main lines
            qs::Craps_VirtualRectTransform chip;
            chip.name = rules::CorrectLine(line, seat);
            const float x = world.x + 0.05f * static_cast<float>(seat);
            chip.position = {x / kChipPositionScale, world.y / kChipPositionScale, world.z / kChipPositionScale};
            layout.BetChipsLayer.push_back(chip);
        }
    qs::Craps_TableGUIType entry;
    entry.ScriptableObjectRef = layout;
    entry.FilterByScene = true;
    entry.SceneName = {kOfflineScene, kMultiplayerScene};
    asset.database._tableGUIType.push_back(entry);
    for (int n : rules::kPointNumbers)
        asset.onMarkPositions.push_back({rules::layKey(n), {-2.0f + 0.5f * static_cast<float>(rules::pointIndex(n)), 0, -0.9f}});
    asset.offMarkPosition = {-2.6f, 0, -0.9f};
    return asset;
}

// A table scene of one mode with the presentation service and a camera over the felt, on a
// simulated clock with 40 frames a second, the headless platform and a profile on SQLite.
struct TableTest : ::testing::Test {
    TempDir dir;
    platform::HeadlessPlatform platform;
    std::unique_ptr<platform::SqlitePreferences> prefs;
    engine::Engine engine;
    engine::Runner runner{engine};
    TableLayoutAsset layout = makeTestLayout();
    TableLayer built;
    std::string logFile;

    void SetUp() override {
        prefs = std::make_unique<platform::SqlitePreferences>((dir.path / "prefs.db").string());
        engine::services().prefs = prefs.get();
        engine::Settings::set("import.root", (dir.path / "import").string() + "/");
        logFile = (dir.path / "debug.log").string();
        engine::DebugLog::open(logFile);
        engine::DebugLog::setEchoToStderr(false);
        engine::DebugLog::setEnabled(true);
        CrapsGameVar::IsLogActive = true;
        LocalPlayer::isInitialized = false;
        LocalPlayer::LoadLocalPlayer();
        LocalPlayer::serverID("local-player");
        CrapsGameVar::ChipValue = {10, 50, 100, 500};
        CrapsGameVar::joinedUpperLimit = 1000;
        CrapsGameVar::joinedRoomIndex = 0;
        Craps_GlobalVar::Clear();
    }
    void TearDown() override {
        engine::DebugLog::close();
        engine::DebugLog::setEchoToStderr(true);
        engine::services().prefs = nullptr;
        engine::Settings::clear();
    }

    std::string log() const {
        std::ifstream in(logFile);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Builds the scene, lets the model load and the layout be read (one second), seats the
    // local player with `money` and hands the table its chips.
    void open(TableMode mode, std::int64_t money = 1000) {
        const std::string name = isMultiplayer(mode) ? kMultiplayerScene : kOfflineScene;
        engine.scenes.registerScene(name, [this, mode](engine::Scene&) {
            makeGeneralFX();
            engine::GameObject* eye = engine::GameObject::create("MainCamera");
            eye->tag = "MainCamera";
            eye->localPosition = {0, 5, 5};
            eye->localEulerAngles = {45, 180, 0};
            eye->add<engine::Camera>()->fieldOfView = 45;
            TableLayerOptions options;
            options.layout = &layout;
            built = buildTableLayer(nullptr, mode, options);
        });
        engine.scenes.loadScene(name);
        runner.step(1);
        runner.advance(1.2);
        ASSERT_TRUE(table().isTableLoaded);
        seatPlayer(0, LocalPlayer::serverID(), money);
        seats().Setvalidchips(10, 50, 100, 500, "");
        table().setCanBet(true);
        table().showbetbox = true;
    }

    void seatPlayer(int index, const std::string& token, std::int64_t money) {
        CrapsPlayer3D record;
        record.token = token;
        record.name = "Player" + std::to_string(index);
        record.money = money;
        record.active = true;
        seats().SetBlockInfo(index, record);
    }

    CrapsTable3D& table() { return *built.table; }
    CrapsSeatTable3D& seats() { return *built.seatTable; }
    CrapsSeatBlock3D& seat(int i = 0) { return *built.seats[static_cast<std::size_t>(i)]; }
    CrapsPlayer3D& record(int i = 0) { return *seats().GetBlockInfo(i); }
    qs::Craps_TableGUI& gui() { return *table().tableGUI(); }

    // A chip flight takes about a quarter of a second; this waits for any of them to end.
    void settle() { runner.advance(0.5); }

    bool tap(const std::string& line) { return gui().tapLine(line); }
    void pressChip(const std::string& button) { ASSERT_TRUE(runner.press(button)) << button; }

    // The texts of every toast and dialog now shown, oldest first.
    std::vector<std::string> messages(std::string_view kind = "Toast") {
        std::vector<std::string> out;
        for (engine::GameObject* g : runner.findAll(kind))
            if (auto* t = g->getInChildren<engine::Text>()) out.push_back(t->text);
        return out;
    }
    std::vector<std::string> dialogs() { return messages("PopDialog"); }

    const Bet3DStruct& stack(const std::string& line, int seatIndex = 0) {
        return table().tableBets.at(CrapsTable3D::CorrectLine(line, seatIndex));
    }
    int drawnChips(const std::string& line, int seatIndex = 0) {
        int n = 0;
        for (const auto& chip : stack(line, seatIndex).lineChips) n += chip ? 1 : 0;
        return n;
    }
    // The text of the bet box over a line, empty when none shows.
    std::string betBoxText(const std::string& line, int seatIndex = 0) {
        const engine::GameObject* box = stack(line, seatIndex).BetDisplayBox.get();
        if (!box || !box->activeInHierarchy()) return {};
        const auto* mesh = box->child(0)->get<engine::TextMesh>();
        return mesh ? mesh->text : std::string();
    }
    // The texts of the win labels now on the layout.
    std::vector<std::string> winLabels() {
        std::vector<std::string> out;
        for (const auto& label : table().FactorObjects)
            if (label)
                if (const auto* mesh = label->get<engine::TextMesh>()) out.push_back(mesh->text);
        return out;
    }
    bool interactable(const std::string& line) {
        for (auto* region : table().lineButtonList.at(line))
            if (!region->Interactable()) return false;
        return true;
    }
    bool hasOffMarker(const std::string& line, int seatIndex = 0) {
        const auto& s = stack(line, seatIndex);
        return s.Offmarker && s.Offmarker->activeInHierarchy();
    }
    // Places a bet at once, as a restored table state does.
    void putBet(const std::string& line, std::int32_t amount, int seatIndex = 0) {
        CrapsSeatBlock3D& s = seat(seatIndex);
        // The model counts the restored bet into the seat's total.
        s.startTask(s.ImmediatelySetLine(line, amount));
    }
    void run(engine::Task task, int seatIndex = 0) { seat(seatIndex).startTask(std::move(task)); }
    // Settles lines of a seat in the table model, as a round driver does before the seat shows it.
    table::SettledSeat settleLines(rules::SettlementLists lists, int seatIndex = 0) { return seat(seatIndex).Settle(lists); }
};

}  // namespace bs::test
