// Assembly of the offline table scene.
#include "offline/offline_scene.h"

#include <string>
#include <vector>

#include "engine/render.h"
#include "engine/settings.h"
#include "offline/offline_background_handler.h"
#include "offline/offline_controller.h"
#include "offline/offline_manager.h"
#include "presentation/general_fx.h"
#include "presentation/loading_screens.h"
#include "presentation/progress_screen_builders.h"
#include "presentation/ui_kit.h"
#include "rules/payout_table.h"
#include "table/craps_table.h"
#include "table/roll/callout_caption.h"
#include "table/roll/dice_clip_player.h"
#include "table/roll/dice_presentation.h"
#include "table/roll/history_panel.h"
#include "table/roll/roll_scene_parts.h"
#include "table/roll/text_to_speech.h"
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

constexpr Vec2 kTopButton{180, 80};

const char* kRulesText =
    "PASS LINE wins on 7 or 11 on the come-out and loses on 2, 3 or 12; any other total is the point, "
    "which must come again before a 7.\n"
    "DON'T PASS is the opposite bet; 12 on the come-out pushes.\n"
    "COME and DON'T COME work like the pass lines for the rolls after the point is set.\n"
    "ODDS behind a line bet pay true odds: 2 to 1 on 4 and 10, 3 to 2 on 5 and 9, 6 to 5 on 6 and 8.\n"
    "FIELD is one roll: 3, 4, 9, 10 and 11 pay even money, 2 pays double and 12 pays triple.\n"
    "BIG 6 and BIG 8 win when that number comes before a 7.\n"
    "HARDWAYS win when the number comes as a pair before a 7 or the easy way.\n"
    "PROPOSITIONS in the centre are one-roll bets.\n"
    "Tap a chip, then tap the layout to bet; tap CLEAR, then a bet, to take it back.";

// A button of the top bar on its plate picture, tinted with its colour.
engine::Button* topButton(GameObject* canvas, const std::string& name, const std::string& label, Vec2 at,
                          const std::string& plate, Color colour = ui::kButtonColour) {
    engine::Button* button = ui::makeButton(canvas, name, label, at, kTopButton, colour);
    button->gameObject()->get<engine::Image>()->sprite = plate;
    // Sized so that the longest caption ("PAYOUTS") fits the plate.
    if (GameObject* caption = button->gameObject()->find("Label"))
        if (auto* text = caption->get<engine::Text>()) text->fontSize = 32;
    return button;
}

GameObject* makeRulesPage(GameObject* canvas, Craps_Offline3DManager* manager) {
    GameObject* page = ui::makePanel(canvas, "RulesPage", {1300, 860}, ui::kPanelColour);
    ui::makeText(page, "Title", "HOW TO PLAY", {0, 370}, {1200, 80}, ui::kTitleFont, ui::kButtonColour)->bold = true;
    ui::makeText(page, "RulesText", kRulesText, {0, -10}, {1180, 640}, 32, ui::kTextColour, engine::Text::Align::Left);
    ui::makeCloseButton(page, "rulesclose", {1300, 860})->addListener([manager] {
        manager->OnRulesBtnClick();
    });
    page->setActive(false);
    return page;
}

// What every bet pays, read from the rules library's own tables, in two columns on one page.
GameObject* makePayoutsPage(GameObject* canvas) {
    GameObject* page = ui::makePanel(canvas, "PayoutsPage", {1720, 900}, ui::kPanelColour);
    page->get<engine::Image>()->modal = true;
    ui::makeText(page, "Title", "PAYOUTS", {0, 385}, {1200, 80}, ui::kTitleFont, ui::kButtonColour)->bold = true;
    const std::vector<rules::PayoutRow> rows = rules::payoutTable();
    const std::size_t perColumn = (rows.size() + 1) / 2;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const float x = i < perColumn ? -420.0f : 420.0f;
        const float y = 300.0f - 50.0f * static_cast<float>(i % perColumn);
        GameObject* row = ui::makePanel(page, "Row" + std::to_string(i), {800, 46},
                                        {1, 1, 1, i % 2 == 0 ? 0.05f : 0.0f}, {x, y});
        row->get<engine::Image>()->raycastTarget = false;
        ui::makeText(row, "Bet", rows[i].bet, {-80, 0}, {620, 46}, 26, ui::kTextColour, engine::Text::Align::Left);
        ui::makeText(row, "Pays", rows[i].pays, {300, 0}, {170, 46}, 28, ui::kButtonColour, engine::Text::Align::Right)
            ->bold = true;
    }
    engine::Button* close = ui::makeCloseButton(page, "payoutsclose", {1720, 900});
    close->addListener([page] { page->setActive(false); });
    page->setActive(false);
    return page;
}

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
    // First on the canvas, so that everything of the top bar lies on it.
    GameObject* topBar = makeTopBarBackdrop(canvas);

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
            if (GameObject* caption = toggle->find("Label"))
                if (auto* text = caption->get<engine::Text>()) text->fontSize = 32;
        }

    engine::Text* limit = ui::makeText(canvas, "TableMaxBetLimit", "", {0, 505}, {700, 60}, 38, ui::kButtonColour);
    limit->bold = true;
    GameObject* strip = makeLastRollsStrip(canvas);
    const FacePanel faces = makeFacePanel(canvas);
    // In the top bar, between the last-rolls strip and HISTORY: clear of the felt's numbers and
    // of the chips' amount tags.
    GameObject* netGain = ui::makePanel(canvas, "NetGain", {540, 70}, {0, 0, 0, 0.6f}, {70, 425});
    engine::Text* netGainText = ui::makeText(netGain, "NetGainText", "", {}, {520, 66}, 44);
    netGainText->bold = true;
    netGain->setActive(false);

    engine::Button* back = topButton(canvas, "back", "BACK", {-850, 480}, "table/button_back", ui::kButtonAltColour);
    engine::Button* payout = topButton(canvas, "payout", "PAYOUTS", {-650, 480}, "table/button_payouts");
    engine::Button* done = topButton(canvas, "done", "DONE", {650, 480}, "table/button_done");
    addViewSwitchIcon(done);
    engine::Button* rules = topButton(canvas, "rules", "RULES", {850, 480}, "table/button_rules");
    engine::Button* roll = ui::makeButton(canvas, "roll", "ROLL", {850, -455}, {190, 140}, {0.2f, 0.62f, 0.3f, 1});
    roll->gameObject()->get<engine::Image>()->sprite = "table/button_roll";
    if (auto* label = roll->gameObject()->find("Label"))
        if (auto* text = label->get<engine::Text>()) {
            text->fontSize = 54;
            text->bold = true;
        }

    buildCalloutCaption(canvas);
    GameObject* payouts = makePayoutsPage(canvas);
    payout->addListener([payouts] { payouts->setActive(true); });
    const TestPanel test = makeTestPanel(canvas);
    GameObject* rewardParent = GameObject::create("RewardToastParent", canvas);
    ui::place(rewardParent, {0, 380}, {900, 200});
    GameObject* levelUpParent = GameObject::create("LevelUpParent", canvas);
    ui::place(levelUpParent, {0, 0}, {700, 500});
    GameObject* toasts = GameObject::create("toastpanel", canvas);
    ui::place(toasts, {0, -250}, {1000, 200});
    GameObject* toastsCentre = GameObject::create("toastpanelcenter", canvas);
    ui::place(toastsCentre, {0, 0}, {1000, 200});
    GameObject* toastsTop = GameObject::create("toastpaneltop", canvas);
    ui::place(toastsTop, {0, 400}, {1000, 120});

    GameObject* scene = GameObject::create("OfflineScene");
    scene->setActive(false);
    scene->add<TextToSpeech>();
    auto* presenter = makeRollPresenter(scene, TableMode::Offline, dice, faces, levelUpParent, layer.seats[0]);

    // Made after the table layer and before the round driver, which starts last.
    auto* handler = scene->addWith<Craps_Offline3DBackgroundHandler>([&](Craps_Offline3DBackgroundHandler& h) {
        h.buttonsToSwitch = {roll, test.roll};
        h.TableMaxBetLimit = limit;
        h.last5Parent = strip;
        h.toastpanel = toasts;
        h.toastpanelcenter = toastsCentre;
        h.toastpaneltop = toastsTop;
        h.presenter = presenter;
    });
    auto* manager = scene->addWith<Craps_Offline3DManager>([&](Craps_Offline3DManager& m) {
        m.BackBtn = back->gameObject();
        m.PayOutBtn = payout->gameObject();
        m.RewardToastParent = rewardParent;
        m.player = layer.seats[0];
        m.cameraObject = camera;
    });
    manager->RulesPage = makeRulesPage(canvas, manager);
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
    back->addListener([handler] { handler->goBack(); });
    makeBetViewBack(canvas, back->gameObject(), [handler] { handler->goBack(); });
    showTopBarBackdropWith(topBar, back->gameObject());

    // The table's own loading screen covers everything until the table model is up.
    LoadingScreenGameScene* loading = makeLoadingScreenGameScene(canvas);
    handler->loadingScreen = loading;
    scene->setActive(true);
}

}  // namespace bs
