// The default looks of the service's pop-ups, built with the interface kit.
#include <string>

#include "engine/widgets.h"
#include "presentation/exit_dialog.h"
#include "presentation/general_fx.h"
#include "presentation/toast.h"
#include "presentation/ui_kit.h"

namespace bs {
namespace {

using engine::GameObject;
using engine::Vec2;

constexpr float kDialogButtonsY = -170;

// A dialog: 0 the message, 1 "yes", 2 "no", 3 "OK" (hidden until the one-button form asks).
GameObject* makeDialogTemplate(GameObject* holder, const std::string& name, engine::Color face) {
    GameObject* dialog = ui::makePanel(holder, name, ui::kDialogSize, face);
    // While a dialog shows, the rest of the interface waits for its answer.
    dialog->get<engine::Image>()->modal = true;
    ui::makeText(dialog, "Message", "", {0, 70}, {900, 300}, ui::kBodyFont);
    ui::makeButton(dialog, "yes", "YES", {-220, kDialogButtonsY});
    ui::makeButton(dialog, "no", "NO", {220, kDialogButtonsY}, ui::kButtonSize, ui::kButtonAltColour);
    ui::makeButton(dialog, "OK", "OK", {0, kDialogButtonsY})->gameObject()->setActive(false);
    dialog->add<ExitDialog>();
    return dialog;
}

GameObject* makeToastTemplate(GameObject* holder) {
    GameObject* toast = ui::makePanel(holder, "Toast", {900, 110}, {0, 0, 0, 0.8f});
    ui::makeText(toast, "Message", "", {}, {860, 100}, 36);
    // A tap on the toast fades it out early.
    toast->add<engine::Button>();
    toast->add<Toast>();
    return toast;
}

GameObject* makeRewardTemplate(GameObject* holder) {
    GameObject* pop = ui::makePanel(holder, "RewardPop", {820, 150}, ui::kPanelColour, {0, 380});
    ui::makeText(pop, "RewardMessage", "", {0, 0}, {780, 130}, 38);
    return pop;
}

GameObject* makeLevelUpTemplate(GameObject* holder) {
    GameObject* pop = ui::makePanel(holder, "LevelUnlockPop", {640, 420}, ui::kPanelColour);
    ui::makeText(pop, "LevelText", "", {0, 70}, {600, 180}, 120, ui::kButtonColour);
    ui::makeText(pop, "BonusText", "", {0, -90}, {600, 90}, 48);
    ui::makeText(pop, "Title", "LEVEL UP!", {0, 175}, {600, 60}, 44);
    return pop;
}

// The rating pop-up's look: the question, five emoji and three answers. The behaviour of the
// answers belongs to the home screen, which adds it to this template.
GameObject* makeRatingTemplate(GameObject* holder) {
    GameObject* pop = ui::makePanel(holder, "RatingPop", {1100, 640}, ui::kPanelColour);
    pop->get<engine::Image>()->modal = true;
    ui::makeText(pop, "Question", "Enjoying the game? Tell us how you like it!", {0, 230}, {1000, 100}, 44);
    GameObject* emojis = GameObject::create("Emojis", pop);
    ui::place(emojis, {0, 70}, {1000, 160});
    for (int i = 0; i < 5; ++i)
        ui::makeImage(emojis, "emoji" + std::to_string(i), "emoji_off", {-400.0f + 200.0f * static_cast<float>(i), 0},
                      {150, 150});
    ui::makeButton(pop, "rateyes", "RATE NOW", {-300, -170}, {300, 96});
    ui::makeButton(pop, "rateno", "LATER", {60, -170}, {300, 96}, ui::kButtonAltColour);
    ui::makeButton(pop, "dontaskagain", "NEVER", {380, -170}, {240, 96}, ui::kBarBackColour);
    return pop;
}

}  // namespace

GeneralFX* makeGeneralFX() {
    GameObject* root = GameObject::create("GeneralFX");
    GameObject* holder = GameObject::create("Templates", root);
    holder->setActive(false);
    GameObject* dialog = makeDialogTemplate(holder, "PopDialog", ui::kPanelColour);
    GameObject* staticDialog = makeDialogTemplate(holder, "StaticDialog", ui::kPanelColour);
    GameObject* facebook = makeDialogTemplate(holder, "FacebookDialog", {0.1f, 0.18f, 0.38f, 0.96f});
    GameObject* toast = makeToastTemplate(holder);
    GameObject* reward = makeRewardTemplate(holder);
    GameObject* levelUp = makeLevelUpTemplate(holder);
    GameObject* rating = makeRatingTemplate(holder);
    return root->addWith<GeneralFX>([&](GeneralFX& fx) {
        fx.popDialog = dialog;
        fx.StaticDialogpop = staticDialog;
        fx.FacebookPop = facebook;
        fx.popToast = toast;
        fx.RewardPop = reward;
        fx.levelUnlockPopUp = levelUp;
        fx.RatingPop = rating;
    });
}

}  // namespace bs
