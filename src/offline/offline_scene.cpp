// Assembly of the offline table scene.
#include "offline/offline_scene.h"
#include "offline/table_scene_parts.h"

#include <string>

#include "engine/render.h"
#include "engine/settings.h"
#include "offline/dice_clip_player.h"
#include "offline/dice_presentation.h"
#include "offline/die_face_view.h"
#include "offline/history_panel.h"
#include "offline/key_animation_driver.h"
#include "offline/offline_background_handler.h"
#include "offline/offline_controller.h"
#include "offline/offline_manager.h"
#include "offline/text_to_speech.h"
#include "presentation/general_fx.h"
#include "presentation/loading_screens.h"
#include "presentation/progress_screen_builders.h"
#include "presentation/ui_kit.h"
#include "table/craps_table.h"
#include "table/scene_dealer.h"
#include "table/seat_block.h"
#include "table/seat_table.h"
#include "table/table_layer_builder.h"

namespace bs {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using namespace scene_parts;

struct TestPanel {
    GameObject* panel = nullptr;
    engine::InputField* first = nullptr;
    engine::InputField* second = nullptr;
    engine::Button* roll = nullptr;
};

TestPanel makeTestPanel(GameObject* canvas) {
    TestPanel t;
    t.panel = ui::makePanel(canvas, "TestingPanel", {760, 420}, ui::kPanelColour, {0, 40});
    ui::makeText(t.panel, "Title", "TEST ROLL", {0, 150}, {700, 70}, 48, ui::kButtonColour);
    t.first = ui::makeInputField(t.panel, "Dice1Input", "die 1", {-170, 30}, {280, 90}, 2);
    t.second = ui::makeInputField(t.panel, "Dice2Input", "die 2", {170, 30}, {280, 90}, 2);
    t.roll = ui::makeButton(t.panel, "testroll", "ROLL", {-150, -130}, {240, 90});
    engine::Button* close = ui::makeButton(t.panel, "testclose", "CLOSE", {150, -130}, {240, 90}, ui::kButtonAltColour);
    GameObject* panel = t.panel;
    close->addListener([panel] { panel->setActive(false); });
    return t;
}

}  // namespace

void buildOfflineTableScene(engine::Scene& /*scene*/) {
    GameObject* camera = makeCamera();
    makeAnimationRig("cameraAnim", KeyAnimationDriver::Rig::Camera, camera);
    GameObject* canvas = ui::makeCanvas();
    makeGeneralFX();

    // The table layer first: the table, the seat and the dealer exist before the scene classes.
    TableLayerOptions options;
    options.canvas = canvas;
    const TableLayer layer = buildTableLayer(nullptr, TableMode::Offline, options);
    makeDealerSide(layer.root);
    const DiceRig dice = makeDiceRig(layer.root);

    // The history starts before the scene handler, which empties its face list.
    HistoryPanel* history = buildHistoryPanel(canvas);
    // The toggles join the top bar.
    for (GameObject* toggle : {history->HistoryBtnOn, history->HistoryBtnOff})
        if (toggle) {
            toggle->localPosition = {450, 480, 0};
            toggle->size = kTopButton;
        }
    if (GameObject* row = history->duplicateHistory)
        for (const char* name : {"Die1", "Die2"})
            if (GameObject* die = row->findDeep(name)) addDieFaceView(die);

    engine::Text* limit = ui::makeText(canvas, "TableMaxBetLimit", "", {0, 505}, {700, 60}, 38, ui::kButtonColour);
    limit->bold = true;
    GameObject* strip = makeLastRollsStrip(canvas);
    const FacePanel faces = makeFacePanel(canvas);
    GameObject* netGain = ui::makePanel(canvas, "NetGain", {640, 90}, {0, 0, 0, 0.6f}, {0, 385});
    engine::Text* netGainText = ui::makeText(netGain, "NetGainText", "", {}, {620, 80}, 52);
    netGainText->bold = true;
    netGain->setActive(false);

    engine::Button* back = topButton(canvas, "back", "BACK", {-850, 480}, ui::kButtonAltColour);
    engine::Button* payout = topButton(canvas, "payout", "PAYOUTS", {-650, 480}, ui::kBarBackColour);
    engine::Button* done = topButton(canvas, "done", "DONE", {650, 480});
    engine::Button* rules = topButton(canvas, "rules", "RULES", {850, 480}, ui::kBarBackColour);
    engine::Button* roll = ui::makeButton(canvas, "roll", "ROLL", {850, -455}, {190, 140}, {0.2f, 0.62f, 0.3f, 1});
    if (auto* label = roll->gameObject()->find("Label"))
        if (auto* text = label->get<engine::Text>()) {
            text->fontSize = 54;
            text->bold = true;
        }

    const TestPanel test = makeTestPanel(canvas);
    GameObject* rewardParent = GameObject::create("RewardToastParent", canvas);
    ui::place(rewardParent, {0, 380}, {900, 200});
    GameObject* levelUpParent = GameObject::create("LevelUpParent", canvas);
    ui::place(levelUpParent, {0, 0}, {700, 500});
    GameObject* toasts = GameObject::create("toastpanel", canvas);
    ui::place(toasts, {0, -250}, {1000, 200});
    GameObject* toastsCentre = GameObject::create("toastpanelcenter", canvas);
    ui::place(toastsCentre, {0, 0}, {1000, 200});

    GameObject* scene = GameObject::create("OfflineScene");
    scene->setActive(false);
    scene->add<TextToSpeech>();
    auto* presenter = scene->addWith<DiceRollPresenter>([&](DiceRollPresenter& p) {
        p.mode = TableMode::Offline;
        p.DiceposParent = dice.parent;
        p.Dice1Object = dice.die1;
        p.Dice2Object = dice.die2;
        p.clipPlayer = dice.player;
        p.DiceFaces = faces.panel;
        p.faceImage1 = faces.first;
        p.faceImage2 = faces.second;
        p.LevelUpParent = levelUpParent;
    });
    makeLevelBar(layer.seats[0], presenter);

    // Made after the table layer and before the round driver, which starts last.
    auto* handler = scene->addWith<Craps_Offline3DBackgroundHandler>([&](Craps_Offline3DBackgroundHandler& h) {
        h.buttonsToSwitch = {roll, test.roll};
        h.TableMaxBetLimit = limit;
        h.last5Parent = strip;
        h.toastpanel = toasts;
        h.toastpanelcenter = toastsCentre;
        h.presenter = presenter;
    });
    auto* manager = scene->addWith<Craps_Offline3DManager>([&](Craps_Offline3DManager& m) {
        m.BackBtn = back->gameObject();
        m.PayOutBtn = payout->gameObject();
        m.RewardToastParent = rewardParent;
        m.player = layer.seats[0];
        m.cameraObject = camera;
    });
    manager->RulesPage = makeRulesPage(canvas, [manager] { manager->OnRulesBtnClick(); });
    auto* controller = scene->addWith<Craps_Offline3DController>([&](Craps_Offline3DController& c) {
        c.Istesting = engine::Settings::getInt("offline.test_panel", 0) == 1;
        c.TestingPanel = test.panel;
        c.Dice1Input = test.first;
        c.Dice2Input = test.second;
        c.NetGain = netGain;
        c.NetGainText = netGainText;
        c.table = static_cast<Craps_Offline3DTable*>(layer.table);
        c.seats = static_cast<Craps_Offline3DSceneVar*>(layer.seatTable);
        c.dealer = static_cast<Craps_Offline3DDealer*>(layer.dealer);
        c.handler = handler;
        c.manager = manager;
    });

    roll->addListener([controller] { controller->RollDice(); });
    test.roll->addListener([controller] { controller->CallFromtestPanel(); });
    done->addListener([manager] { manager->OnDoneBtnClick(); });
    rules->addListener([manager] { manager->OnRulesBtnClick(); });
    payout->addListener([manager] { manager->OnRulesBtnClick(); });
    back->addListener([handler] { handler->goBack(); });

    // The table's own loading screen covers everything until the table model is up.
    LoadingScreenGameScene* loading = makeLoadingScreenGameScene(canvas);
    handler->loadingScreen = loading;
    scene->setActive(true);
}

}  // namespace bs
