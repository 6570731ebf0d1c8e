// What both table scenes build around their table the same way, in the order they build it: the
// camera, the interface canvas and the effects; the table layer with the dealer's side and the
// dice; the history panel with its toggles in the top bar; the table-limit label, the last-rolls
// strip and the face panel; the net-gain label; the top bar's four buttons; the parents of the
// pop-ups; the scene object with the voice and the roll presentation; and last the loading
// screen over it all. Each scene adds its own pieces between these steps.
#pragma once

#include <functional>
#include <string>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/widgets.h"
#include "table/roll/roll_scene_parts.h"
#include "table/table_layer_builder.h"
#include "table/table_mode.h"

namespace bs {

class HistoryPanel;
class LoadingScreenGameScene;

// Where the two scenes differ in the shared pieces.
struct TableSceneLook {
    engine::Vec2 limitSize{700, 60};
    int limitFont = 38;
    engine::Vec2 netGainSize{640, 90};
    engine::Vec2 netGainAt{0, 385};
    int netGainFont = 52;
    // The top bar's buttons (and the history toggles) on their plate pictures with a caption
    // sized for the plate; plain buttons otherwise.
    bool platedButtons = true;
};

struct TableSceneFrame {
    engine::GameObject* camera = nullptr;
    engine::GameObject* canvas = nullptr;
    // The dark bar behind the top buttons, shown with BACK.
    engine::GameObject* topBar = nullptr;
    TableLayer layer;
    DiceRig dice;
    HistoryPanel* history = nullptr;
    engine::Text* limit = nullptr;
    engine::GameObject* strip = nullptr;
    FacePanel faces;
    engine::GameObject* netGain = nullptr;
    engine::Text* netGainText = nullptr;
    engine::Button* back = nullptr;
    engine::Button* payout = nullptr;
    engine::Button* done = nullptr;
    engine::Button* rules = nullptr;
    engine::GameObject* rewardParent = nullptr;
    engine::GameObject* levelUpParent = nullptr;
    engine::GameObject* toasts = nullptr;
    engine::GameObject* scene = nullptr;
    DiceRollPresenter* presenter = nullptr;
};

// The steps up to the top bar; `afterFaces` adds the scene's own pieces after the face panel
// (the betting clock online), before the net gain.
TableSceneFrame beginTableScene(TableMode mode, const TableSceneLook& look,
                                const std::function<void(TableSceneFrame&)>& afterFaces = {});
// BACK leaves the table through `goBack` while `receiver` lives; the betting view, which puts
// the top bar away, gets a BACK of its own that does the same.
void connectBack(TableSceneFrame& frame, const engine::Component* receiver, std::function<void()> goBack);
// The parents of the achievement pop, the level-up pop and the toasts.
void addPopUpParents(TableSceneFrame& frame);
// The scene object `name`, hidden until endTableScene, with the voice and the roll presentation
// (`ring`: the betting clock, online only).
void addSceneObject(TableSceneFrame& frame, TableMode mode, const std::string& name, engine::GameObject* ring = nullptr);
// The table's loading screen over everything, handed to the scene handler's `loadingScreen`;
// then the scene object wakes.
void endTableScene(TableSceneFrame& frame, engine::Ref<LoadingScreenGameScene>& loadingScreen);

// The rules page: a title, the text and a close button that calls `close` while `receiver` lives.
engine::GameObject* makeRulesPage(engine::GameObject* canvas, const std::string& title, const std::string& text,
                                  const engine::Component* receiver, std::function<void()> close);

}  // namespace bs
