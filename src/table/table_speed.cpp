// The table speed, the player's choice of it, and the hurry of a roll.
#include "table/table_speed.h"

#include <string>

#include "engine/engine.h"
#include "engine/services.h"
#include "engine/settings.h"
#include "presentation/general_fx.h"
#include "presentation/ui_kit.h"
#include "profile/craps_game_var.h"

namespace bs {
namespace {

// Empty when there is no preference store, no saved key, or saved text that parseTableSpeed does
// not know, so a stray value falls through to the setting.
std::optional<TableSpeed> chosenSpeed() {
    const engine::Preferences* p = engine::services().prefs;
    if (!p || !p->hasKey(kTableSpeedPreference)) return std::nullopt;
    return parseTableSpeed(p->getString(kTableSpeedPreference, ""));
}

// Works the scale out afresh from the saved speed and the hurry flag, so both must be updated
// before the call. Fast while hurried gives 1.5 * 6 = 9.
void setTimeScale() {
    const double factor = speedFactor(tableSpeed()) * (RollHurry::hurried() ? kHurryFactor : 1.0);
    engine::Engine::current().clock.setTimeScale(factor);
}

}  // namespace

std::optional<TableSpeed> parseTableSpeed(std::string_view text) {
    if (text == "normal") return TableSpeed::Normal;
    if (text == "fast") return TableSpeed::Fast;
    if (text == "fastest") return TableSpeed::Fastest;
    return std::nullopt;
}

// These words are what gets saved, so each must parse back to the same speed in parseTableSpeed.
const char* tableSpeedName(TableSpeed speed) {
    switch (speed) {
        case TableSpeed::Fast: return "fast";
        case TableSpeed::Fastest: return "fastest";
        case TableSpeed::Normal: break;
    }
    return "normal";
}

TableSpeed nextTableSpeed(TableSpeed speed) {
    switch (speed) {
        case TableSpeed::Normal: return TableSpeed::Fast;
        case TableSpeed::Fast: return TableSpeed::Fastest;
        case TableSpeed::Fastest: break;
    }
    return TableSpeed::Normal;
}

TableSpeed tableSpeed() {
    if (const auto chosen = chosenSpeed()) return *chosen;
    const std::string text = engine::Settings::get(kTableSpeedSetting, "normal");
    return parseTableSpeed(text).value_or(TableSpeed::Normal);
}

void chooseTableSpeed(TableSpeed speed) {
    if (engine::Preferences* p = engine::services().prefs) {
        p->setString(kTableSpeedPreference, tableSpeedName(speed));
        p->flush();
    }
    // Comes after the write because it reads the choice back through tableSpeed().
    setTimeScale();
}

double speedFactor(TableSpeed speed) {
    switch (speed) {
        case TableSpeed::Fast: return 1.5;
        case TableSpeed::Fastest: return 2.5;
        case TableSpeed::Normal: break;
    }
    return 1.0;
}

// Divides by the same factor the clock is set to: 3 seconds at fast become 2. The result is fixed
// at the call, so a hurry that starts later does not shorten it.
double tableSeconds(double seconds) {
    return seconds / (speedFactor(tableSpeed()) * (RollHurry::hurried() ? kHurryFactor : 1.0));
}

void applyTableSpeed() {
    const std::string text = engine::Settings::get(kTableSpeedSetting, "normal");
    if (!parseTableSpeed(text))
        CrapsGameVar::LogString("table.speed \"" + text + "\" is not normal, fast or fastest: the table runs at normal speed");
    setTimeScale();
}

void restoreTableSpeed() {
    // Closing a hurried roll sets the clock to the table's speed, so the reset to 1.0 has to
    // follow it.
    RollHurry::close();
    engine::Engine::current().clock.setTimeScale(1.0);
}

void RollHurry::open() { open_ = true; }

// The clock is touched only if a hurry was running, so a second close, or one after
// restoreTableSpeed, leaves the scale alone.
void RollHurry::close() {
    const bool was = hurried_;
    open_ = false;
    hurried_ = false;
    if (was) setTimeScale();
}

// Further taps in the same window also return true but change nothing; the factor does not build
// up.
bool RollHurry::hurry() {
    if (!open_) return false;
    if (!hurried_) {
        hurried_ = true;
        setTimeScale();
    }
    return true;
}

// The figures repeat those of speedFactor and must change with them.
const char* tableSpeedCaption(TableSpeed speed) {
    switch (speed) {
        case TableSpeed::Fast: return "SPEED 1.5x";
        case TableSpeed::Fastest: return "SPEED 2.5x";
        case TableSpeed::Normal: break;
    }
    return "SPEED 1x";
}

void TableSpeedControl::start() { showSpeed(); }

void TableSpeedControl::update() {
    const engine::Input& input = engine::Engine::current().input;
    if (RollHurry::isOpen() && input.pointerDown() && !input.pointerOnInterface()) RollHurry::hurry();
}

// The hurry flags are static and outlive this control, so they are cleared here.
void TableSpeedControl::onDestroy() { RollHurry::close(); }

// Steps from the speed in effect: with no choice saved and the setting at fast, the first press
// gives fastest.
void TableSpeedControl::cycle() {
    if (GeneralFX* fx = GeneralFX::instance) fx->PlayClip("buttonclick");
    chooseTableSpeed(nextTableSpeed(tableSpeed()));
    showSpeed();
}

void TableSpeedControl::showSpeed() {
    if (engine::Text* text = caption.get()) text->text = tableSpeedCaption(tableSpeed());
}

TableSpeedControl* makeTableSpeedButton(engine::GameObject* parent, engine::Vec2 at) {
    engine::Button* button = ui::makeButton(parent, "tableSpeed", tableSpeedCaption(tableSpeed()), at, {170, 80},
                                            ui::kBarBackColour);
    engine::GameObject* label = button->gameObject()->child(0);
    // Without a label the caption stays null, and showSpeed then does nothing.
    engine::Text* text = label ? label->get<engine::Text>() : nullptr;
    if (text) {
        text->fontSize = 26;
        text->bold = true;
        text->color = ui::kTextColour;
    }
    auto* control = button->gameObject()->addWith<TableSpeedControl>([&](TableSpeedControl& c) {
        c.button = button;
        c.caption = text;
    });
    button->addListener(control, [control] { control->cycle(); });
    return control;
}

}  // namespace bs
