// The table-speed setting: normal, fast or fastest. It scales the table's game time (chip
// flights, the throw, the waits of a settlement) while a table scene runs; normal keeps every
// timing as it is.
#pragma once

#include <optional>
#include <string_view>

namespace bs {

enum class TableSpeed { Normal, Fast, Fastest };

inline constexpr const char* kTableSpeedSetting = "table.speed";

std::optional<TableSpeed> parseTableSpeed(std::string_view text);
// The setting's speed; normal when it is unset or names no speed (logged once per table).
TableSpeed tableSpeed();
// How many times faster than normal the table runs.
double speedFactor(TableSpeed speed);
// A wait of the table's, `seconds` long at normal speed.
double tableSeconds(double seconds);

// Sets the current engine's game time to the setting's speed; restoreTableSpeed puts it back.
void applyTableSpeed();
void restoreTableSpeed();

}  // namespace bs
