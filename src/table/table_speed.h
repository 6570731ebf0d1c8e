// The table speed: normal, fast or fastest. It scales the table's game time (chip flights, the
// throw, the waits of a settlement) while a table scene runs; normal keeps every timing as it
// is. The operator's setting "table.speed" is the default; the player's choice on the table's
// speed button is kept in the profile and wins over it.
//
// A roll being shown can also be hurried: a tap on the table (anywhere but on a button) while
// the round driver holds the hurry window open runs the table's time kHurryFactor times faster
// until the window closes. Only time runs faster: every wait, chip and event happens as it
// would, in the same order.
#pragma once

#include <optional>
#include <string_view>

#include "engine/object.h"
#include "engine/widgets.h"

namespace bs {

enum class TableSpeed { Normal, Fast, Fastest };

inline constexpr const char* kTableSpeedSetting = "table.speed";
// The profile key of the player's own choice ("normal", "fast" or "fastest").
inline constexpr const char* kTableSpeedPreference = "_tablespeed";
inline constexpr double kHurryFactor = 6;

std::optional<TableSpeed> parseTableSpeed(std::string_view text);
const char* tableSpeedName(TableSpeed speed);
// The next speed of the button's cycle: normal, fast, fastest, normal ...
TableSpeed nextTableSpeed(TableSpeed speed);
// The player's choice when there is one, else the setting; normal when neither names a speed.
TableSpeed tableSpeed();
// Keeps the player's choice in the profile and runs the table at it from now on.
void chooseTableSpeed(TableSpeed speed);
// How many times faster than normal the table runs.
double speedFactor(TableSpeed speed);
// A wait of the table's, `seconds` long at normal speed.
double tableSeconds(double seconds);

// Sets the current engine's game time to the table's speed (hurried when a hurry is under way);
// restoreTableSpeed puts it back and ends any hurry.
void applyTableSpeed();
void restoreTableSpeed();

// The hurry window of a roll.
class RollHurry {
public:
    // The roll's presentation begins: a tap may hurry it from now on.
    static void open();
    // The roll has reached the point the hurry runs to: back to the table's own speed.
    static void close();
    static bool isOpen() { return open_; }
    static bool hurried() { return hurried_; }
    // Hurries the open window; false (and nothing changes) when no window is open.
    static bool hurry();

private:
    static inline bool open_ = false;
    static inline bool hurried_ = false;
};

// On the table's canvas: the speed button and the hurry tap. The button shows the table's speed
// and steps it on each press; a press on the table outside the interface during an open hurry
// window hurries the roll.
class TableSpeedControl : public engine::Behaviour<TableSpeedControl> {
public:
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Text> caption;

    void start() override;
    void update() override;
    void onDestroy() override;
    // The button's press: the next speed, kept and shown.
    void cycle();
    void showSpeed();
};

// The button's caption for a speed ("SPEED 1x" ...).
const char* tableSpeedCaption(TableSpeed speed);

// Makes the speed button under `parent` at `at` (reference pixels) with its control.
TableSpeedControl* makeTableSpeedButton(engine::GameObject* parent, engine::Vec2 at);

}  // namespace bs
