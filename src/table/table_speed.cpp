// The table-speed setting and the engine's game time at a table.
#include "table/table_speed.h"

#include <string>

#include "engine/engine.h"
#include "engine/settings.h"
#include "profile/craps_game_var.h"

namespace bs {

// The match is exact and case-sensitive, so "Fast" or " fast" gives nullopt, which lets a caller
// tell a bad name from a real "normal".
std::optional<TableSpeed> parseTableSpeed(std::string_view text) {
    if (text == "normal") return TableSpeed::Normal;
    if (text == "fast") return TableSpeed::Fast;
    if (text == "fastest") return TableSpeed::Fastest;
    return std::nullopt;
}

TableSpeed tableSpeed() {
    const std::string text = engine::Settings::get(kTableSpeedSetting, "normal");
    return parseTableSpeed(text).value_or(TableSpeed::Normal);
}

double speedFactor(TableSpeed speed) {
    switch (speed) {
        case TableSpeed::Fast: return 1.5;
        case TableSpeed::Fastest: return 2.5;
        case TableSpeed::Normal: break;
    }
    // Normal breaks out to here, as would a value outside the enum, so tableSeconds never divides
    // by zero.
    return 1.0;
}

// At Fastest, 5 seconds become 5 / 2.5 = 2. The setting is read on each call, while the clock's
// scale changes only in applyTableSpeed and restoreTableSpeed.
double tableSeconds(double seconds) { return seconds / speedFactor(tableSpeed()); }

void applyTableSpeed() {
    const std::string text = engine::Settings::get(kTableSpeedSetting, "normal");
    // Reported here because tableSpeed falls back silently, however often tableSeconds calls it.
    if (!parseTableSpeed(text))
        CrapsGameVar::LogString("table.speed \"" + text + "\" is not normal, fast or fastest: the table runs at normal speed");
    engine::Engine::current().clock.setTimeScale(speedFactor(tableSpeed()));
}

// Sets plain 1.0; a different scale set before applyTableSpeed does not come back.
void restoreTableSpeed() { engine::Engine::current().clock.setTimeScale(1.0); }

}  // namespace bs
