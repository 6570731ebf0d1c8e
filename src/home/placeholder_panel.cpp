// The "coming soon" panels of the home screen.
#include "home/placeholder_panel.h"

#include "presentation/general_fx.h"
#include "presentation/ui_kit.h"

namespace bs {

// Opens and closes a card that says its content is still to come; makePlaceholderPanel builds it
// hidden and ties its back button to Hide, while Display and Hide change isActive together with
// the object's visibility.
void HomePlaceholderPanel::Display() {
    isActive = true;
    gameObject()->setActive(true);
}

void HomePlaceholderPanel::Hide() {
    // Read before either is changed. A visible object counts as open even if isActive was not set,
    // so the sound also plays for a panel shown without Display.
    const bool wasOpen = isActive || gameObject()->activeSelf();
    isActive = false;
    if (wasOpen && GeneralFX::instance) GeneralFX::instance->PlayClip("close_button_sound");
    gameObject()->setActive(false);
}

HomePlaceholderPanel* makePlaceholderPanel(engine::GameObject* canvas, const std::string& objectName,
                                           const std::string& title, const std::string& blurb) {
    engine::GameObject* panel = ui::makeScreen(canvas, objectName, {0, 0, 0, 0.72f});
    panel->setActive(false);
    engine::GameObject* card = ui::makePanel(panel, "Card", {1100, 620}, ui::kPanelColour);
    ui::makeImage(card, "Ribbon", "", {0, 250}, {1100, 120}, ui::kButtonAltColour);
    ui::makeText(card, "Title", title, {0, 250}, {1000, 110}, ui::kTitleFont)->bold = true;
    ui::makeText(card, "ComingSoon", "COMING SOON", {0, 90}, {1000, 100}, 56, ui::kButtonColour)->bold = true;
    ui::makeText(card, "Blurb", blurb, {0, -20}, {980, 120}, 36);
    engine::Button* back = ui::makeButton(card, "back", "BACK", {0, -220});
    auto* behaviour = panel->add<HomePlaceholderPanel>();
    back->addListener(behaviour, [behaviour] { behaviour->Hide(); });
    return behaviour;
}

}  // namespace bs
