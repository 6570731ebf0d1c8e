// Assembly of the offline table scene.
#include "offline/offline_scene.h"

#include <string>
#include <vector>

#include "engine/settings.h"
#include "offline/offline_background_handler.h"
#include "offline/offline_controller.h"
#include "offline/offline_manager.h"
#include "presentation/ui_kit.h"
#include "rules/payout_table.h"
#include "table/craps_table.h"
#include "table/roll/callout_caption.h"
#include "table/roll/dice_presentation.h"
#include "table/roll/table_scene_frame.h"
#include "table/scene_dealer.h"
#include "table/seat_block.h"
#include "table/seat_table.h"

namespace bs {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;


// The adjacent literals join into one string, and each \n starts a new rule; the first rule spans
// two literals, so the space that ends the first of them is needed. The odds quoted here are typed
// by hand, while the payouts page reads rules::payoutTable(), so a change to the pay rules has to
// be repeated here.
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

// What every bet pays, read from the rules library's own tables, in two columns on one page.
GameObject* makePayoutsPage(GameObject* canvas) {
    GameObject* page = ui::makePanel(canvas, "PayoutsPage", {1720, 900}, ui::kPanelColour);
    page->get<engine::Image>()->modal = true;
    ui::makeText(page, "Title", "PAYOUTS", {0, 385}, {1200, 80}, ui::kTitleFont, ui::kButtonColour)->bold = true;
    const std::vector<rules::PayoutRow> rows = rules::payoutTable();
    // Rounded up, so an odd row goes to the left column: 15 rows give 8 left and 7 right. With no
    // rows this is 0, but the loop that divides by it then never runs.
    const std::size_t perColumn = (rows.size() + 1) / 2;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const float x = i < perColumn ? -420.0f : 420.0f;
        // The height restarts for the right column: with 8 per column, row 7 sits at 300 - 350 =
        // -50 and row 8 is back at 300. Rows are 46 high on a step of 50, which leaves a gap of 4.
        const float y = 300.0f - 50.0f * static_cast<float>(i % perColumn);
        // The faint stripe follows the overall index, not the place in the column, so with 7 per
        // column the right one starts on an unstriped row.
        GameObject* row = ui::makePanel(page, "Row" + std::to_string(i), {800, 46},
                                        {1, 1, 1, i % 2 == 0 ? 0.05f : 0.0f}, {x, y});
        row->get<engine::Image>()->raycastTarget = false;
        ui::makeText(row, "Bet", rows[i].bet, {-80, 0}, {620, 46}, 26, ui::kTextColour, engine::Text::Align::Left);
        ui::makeText(row, "Pays", rows[i].pays, {300, 0}, {170, 46}, 28, ui::kButtonColour, engine::Text::Align::Right)
            ->bold = true;
    }
    engine::Button* close = ui::makeCloseButton(page, "payoutsclose", {1720, 900});
    close->addListener([page] { page->setActive(false); });
    // Closing only hides the page, so its rows are built once. It starts hidden, and the listener
    // on the frame's payout button shows it again.
    page->setActive(false);
    return page;
}

// The widgets the scene builder passes on to the handler and the controller. The close button is
// left out because makeTestPanel wires it itself.
struct TestPanel {
    GameObject* panel = nullptr;
    engine::InputField* first = nullptr;
    engine::InputField* second = nullptr;
    engine::Button* roll = nullptr;
};

// Nothing here hides the panel, unlike the payouts page; the controller receives it together with
// the Istesting flag.
TestPanel makeTestPanel(GameObject* canvas) {
    TestPanel t;
    t.panel = ui::makePanel(canvas, "TestingPanel", {760, 420}, ui::kPanelColour, {0, 40});
    ui::makeText(t.panel, "Title", "TEST ROLL", {0, 150}, {700, 70}, 48, ui::kButtonColour);
    t.first = ui::makeInputField(t.panel, "Dice1Input", "die 1", {-170, 30}, {280, 90}, 2);
    t.second = ui::makeInputField(t.panel, "Dice2Input", "die 2", {170, 30}, {280, 90}, 2);
    t.roll = ui::makeButton(t.panel, "testroll", "ROLL", {-150, -130}, {240, 90});
    engine::Button* close = ui::makeButton(t.panel, "testclose", "CLOSE", {150, -130}, {240, 90}, ui::kButtonAltColour);
    // The listener outlives this function, so it takes a copy of the pointer; a reference to t
    // would dangle after the return.
    GameObject* panel = t.panel;
    close->addListener([panel] { panel->setActive(false); });
    return t;
}

}  // namespace

// Works in stages whose order matters: the shared frame first, then the offline widgets, then the
// handler, manager and controller on the frame's scene object, and last the button listeners,
// which need those three. The scene argument is unused, since the objects are reached through the
// frame.
void buildOfflineTableScene(engine::Scene& /*scene*/) {
    TableSceneLook look;
    // In the top bar, between the last-rolls strip and HISTORY: clear of the felt's numbers and
    // of the chips' amount tags.
    look.netGainSize = {540, 70};
    // Centred at 70 with a width of 540, the net gain spans x from -200 to 340; a wider box needs
    // both neighbours in the bar checked.
    look.netGainAt = {70, 425};
    look.netGainFont = 44;
    TableSceneFrame frame = beginTableScene(TableMode::Offline, look);
    makeAnimationRig("cameraAnim", KeyAnimationDriver::Rig::Camera, frame.camera);
    GameObject* canvas = frame.canvas;
    const TableLayer& layer = frame.layer;

    engine::Button* roll = ui::makeButton(canvas, "roll", "ROLL", {850, -455}, {190, 140}, {0.2f, 0.62f, 0.3f, 1});
    roll->gameObject()->get<engine::Image>()->sprite = "table/button_roll";
    // The caption is found by its child name, "Label"; if the child or its text is absent, the
    // button simply keeps its default look.
    if (auto* label = roll->gameObject()->find("Label"))
        if (auto* text = label->get<engine::Text>()) {
            text->fontSize = 54;
            text->bold = true;
        }

    buildCalloutCaption(canvas);
    GameObject* payouts = makePayoutsPage(canvas);
    frame.payout->addListener([payouts] { payouts->setActive(true); });
    const TestPanel test = makeTestPanel(canvas);
    addPopUpParents(frame);
    GameObject* toastsCentre = GameObject::create("toastpanelcenter", canvas);
    ui::place(toastsCentre, {0, 0}, {1000, 200});
    GameObject* toastsTop = GameObject::create("toastpaneltop", canvas);
    ui::place(toastsTop, {0, 400}, {1000, 120});

    addSceneObject(frame, TableMode::Offline, "OfflineScene");
    GameObject* scene = frame.scene;

    // Made after the table layer and before the round driver, which starts last.
    auto* handler = scene->addWith<Craps_Offline3DBackgroundHandler>([&](Craps_Offline3DBackgroundHandler& h) {
        // Both buttons that can start a roll go in together, the table's own and the test panel's.
        h.buttonsToSwitch = {roll, test.roll};
        h.TableMaxBetLimit = frame.limit;
        h.last5Parent = frame.strip;
        h.toastpanel = frame.toasts;
        h.toastpanelcenter = toastsCentre;
        h.toastpaneltop = toastsTop;
        h.presenter = frame.presenter;
    });
    auto* manager = scene->addWith<Craps_Offline3DManager>([&](Craps_Offline3DManager& m) {
        m.BackBtn = frame.back->gameObject();
        m.PayOutBtn = frame.payout->gameObject();
        m.RewardToastParent = frame.rewardParent;
        // Seat 0 is the local player's. The controller's settlement relies on the same index when
        // it presents the result and when exitMoney reads the model.
        m.player = layer.seats[0];
        m.cameraObject = frame.camera;
    });
    // Set after the manager exists, because the page takes the manager and a callback to it;
    // RulesPage is therefore still null while the setup above runs. The callback and the rules
    // button both end in OnRulesBtnClick.
    manager->RulesPage = makeRulesPage(canvas, "HOW TO PLAY", kRulesText, manager, [manager] { manager->OnRulesBtnClick(); });
    auto* controller = scene->addWith<Craps_Offline3DController>([&](Craps_Offline3DController& c) {
        // Only the value 1 turns testing on; the default of 0 and any other number leave it off.
        c.Istesting = engine::Settings::getInt("offline.test_panel", 0) == 1;
        c.TestingPanel = test.panel;
        c.Dice1Input = test.first;
        c.Dice2Input = test.second;
        c.NetGain = frame.netGain;
        c.NetGainText = frame.netGainText;
        // These casts are unchecked. They hold only if the layer was built with the offline
        // classes, which is why the frame must be begun with TableMode::Offline.
        c.table = static_cast<Craps_Offline3DTable*>(layer.table);
        c.seats = static_cast<Craps_Offline3DSceneVar*>(layer.seatTable);
        c.dealer = static_cast<Craps_Offline3DDealer*>(layer.dealer);
        // The controller points at the handler and the manager, so both have to be made before it.
        c.handler = handler;
        c.manager = manager;
    });

    // Listeners run after this function has returned, so they capture pointers by value, whereas
    // the setup lambdas above borrow its locals by reference.
    roll->addListener(controller, [controller] { controller->RollDice(); });
    test.roll->addListener(controller, [controller] { controller->CallFromtestPanel(); });
    frame.done->addListener(manager, [manager] { manager->OnDoneBtnClick(); });
    frame.rules->addListener(manager, [manager] { manager->OnRulesBtnClick(); });
    connectBack(frame, handler, [handler] { handler->goBack(); });

    // The table's own loading screen covers everything until the table model is up.
    endTableScene(frame, handler->loadingScreen);
}

}  // namespace bs
