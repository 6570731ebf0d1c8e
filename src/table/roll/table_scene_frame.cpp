// The shared steps of the two table scene builders.
#include "table/roll/table_scene_frame.h"

#include "presentation/general_fx.h"
#include "presentation/loading_screens.h"
#include "presentation/progress_screen_builders.h"
#include "presentation/ui_kit.h"
#include "table/roll/history_panel.h"
#include "table/roll/text_to_speech.h"
#include "table/seat_block.h"

namespace bs {
namespace {

using engine::GameObject;
using engine::Vec2;

constexpr Vec2 kTopButton{180, 80};
// Sized so that the longest caption ("PAYOUTS") fits a plate.
constexpr int kPlateCaptionFont = 32;

void plateCaption(GameObject* button) {
    if (GameObject* caption = button->find("Label"))
        if (auto* text = caption->get<engine::Text>()) text->fontSize = kPlateCaptionFont;
}

engine::Button* topButton(GameObject* canvas, const std::string& name, const std::string& label, Vec2 at,
                          engine::Color colour, const std::string& plate, bool plated) {
    engine::Button* button = ui::makeButton(canvas, name, label, at, kTopButton, colour);
    if (plated) {
        button->gameObject()->get<engine::Image>()->sprite = plate;
        plateCaption(button->gameObject());
    }
    return button;
}

}  // namespace

TableSceneFrame beginTableScene(TableMode mode, const TableSceneLook& look,
                                const std::function<void(TableSceneFrame&)>& afterFaces) {
    TableSceneFrame f;
    f.camera = makeCamera();
    f.canvas = ui::makeCanvas();
    makeGeneralFX();
    // First on the canvas, so that everything of the top bar lies on it.
    f.topBar = makeTopBarBackdrop(f.canvas);

    // The table layer first: the table, the seats and the dealer exist before the scene classes.
    TableLayerOptions options;
    options.canvas = f.canvas;
    f.layer = buildTableLayer(nullptr, mode, options);
    makeDealerSide(f.layer.root);
    f.dice = makeDiceRig(f.layer.root);

    // The history starts before the scene handler, which empties its face list; its toggles
    // join the top bar.
    f.history = buildHistoryPanel(f.canvas);
    for (GameObject* toggle : {f.history->HistoryBtnOn, f.history->HistoryBtnOff})
        if (toggle) {
            toggle->localPosition = {450, 480, 0};
            toggle->size = kTopButton;
            if (look.platedButtons) plateCaption(toggle);
        }

    // A dark plate behind the limit, so it reads over the dealer's rack on the far rail, which
    // the betting view shows right under it.
    engine::GameObject* limitPlate = ui::makePanel(f.canvas, "TableLimitPlate", {look.limitFont * 11.0f, look.limitSize.y},
                                                   {0.02f, 0.03f, 0.05f, 0.8f}, {0, 505});
    limitPlate->get<engine::Image>()->raycastTarget = false;
    f.limit = ui::makeText(f.canvas, "TableMaxBetLimit", "", {0, 505}, look.limitSize, look.limitFont, ui::kButtonColour);
    f.limit->bold = true;
    f.strip = makeLastRollsStrip(f.canvas);
    f.faces = makeFacePanel(f.canvas);
    if (afterFaces) afterFaces(f);

    f.netGain = ui::makePanel(f.canvas, "NetGain", look.netGainSize, {0, 0, 0, 0.6f}, look.netGainAt);
    f.netGainText = ui::makeText(f.netGain, "NetGainText", "", {}, {look.netGainSize.x - 20, look.netGainSize.y - 4},
                                 look.netGainFont);
    f.netGainText->bold = true;
    f.netGain->setActive(false);

    const bool plated = look.platedButtons;
    f.back = topButton(f.canvas, "back", "BACK", {-850, 480}, ui::kButtonAltColour, "table/button_back", plated);
    f.payout = topButton(f.canvas, "payout", "PAYOUTS", {-650, 480}, ui::kButtonColour, "table/button_payouts", plated);
    f.done = topButton(f.canvas, "done", "DONE", {650, 480}, ui::kButtonColour, "table/button_done", plated);
    addViewSwitchIcon(f.done);
    f.rules = topButton(f.canvas, "rules", "RULES", {850, 480}, ui::kButtonColour, "table/button_rules", plated);
    return f;
}

void connectBack(TableSceneFrame& f, const engine::Component* receiver, std::function<void()> goBack) {
    f.back->addListener(receiver, goBack);
    // The betting view's own BACK lives and goes with the table's interface, as the receiver does.
    makeBetViewBack(f.canvas, f.back->gameObject(), std::move(goBack));
    showTopBarBackdropWith(f.topBar, f.back->gameObject());
}

void addPopUpParents(TableSceneFrame& f) {
    f.rewardParent = GameObject::create("RewardToastParent", f.canvas);
    ui::place(f.rewardParent, {0, 380}, {900, 200});
    f.levelUpParent = GameObject::create("LevelUpParent", f.canvas);
    ui::place(f.levelUpParent, {0, 0}, {700, 500});
    f.toasts = GameObject::create("toastpanel", f.canvas);
    ui::place(f.toasts, {0, -250}, {1000, 200});
}

void addSceneObject(TableSceneFrame& f, TableMode mode, const std::string& name, GameObject* ring) {
    f.scene = GameObject::create(name);
    f.scene->setActive(false);
    f.scene->add<TextToSpeech>();
    f.presenter = makeRollPresenter(f.scene, mode, f.dice, f.faces, f.levelUpParent, f.layer.seats[0], ring);
}

void endTableScene(TableSceneFrame& f, engine::Ref<LoadingScreenGameScene>& loadingScreen) {
    loadingScreen = makeLoadingScreenGameScene(f.canvas);
    f.scene->setActive(true);
}

GameObject* makeRulesPage(GameObject* canvas, const std::string& title, const std::string& text,
                          const engine::Component* receiver, std::function<void()> close) {
    GameObject* page = ui::makePanel(canvas, "RulesPage", {1300, 860}, ui::kPanelColour);
    ui::makeText(page, "Title", title, {0, 370}, {1200, 80}, ui::kTitleFont, ui::kButtonColour)->bold = true;
    ui::makeText(page, "RulesText", text, {0, -10}, {1180, 640}, 32, ui::kTextColour, engine::Text::Align::Left);
    ui::makeCloseButton(page, "rulesclose", {1300, 860})->addListener(receiver, std::move(close));
    page->setActive(false);
    return page;
}

}  // namespace bs
