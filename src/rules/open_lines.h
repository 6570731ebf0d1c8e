// The three groups of lines whose state the table sets for each phase, in the order it walks them.
#pragma once

#include <array>
#include <string_view>

namespace bs::rules {

// Open in both phases.
inline constexpr std::array<std::string_view, 19> kAlwaysOpenLines = {
    "passline", "dontpassline", "passlineside", "dontpasslineside", "field", "big6", "big8",
    "prop0", "prop2", "prop3", "prop7", "prop11", "prop12",
    "lay4", "lay5", "lay6", "lay8", "lay9", "lay10",
};

// Open only while a point is on; their chips stand but do not work on the come-out.
inline constexpr std::array<std::string_view, 12> kPointOnlyLines = {
    "come", "dontcome", "hard4", "hard6", "hard8", "hard10",
    "buy4", "buy5", "buy6", "buy8", "buy9", "buy10",
};

// Odds on standing come and don't-come bets; open in the point phase while their base bet stands.
inline constexpr std::array<std::string_view, 12> kOddsLines = {
    "comeodds4", "comeodds5", "comeodds6", "comeodds8", "comeodds9", "comeodds10",
    "dontcomeodds4", "dontcomeodds5", "dontcomeodds6", "dontcomeodds8", "dontcomeodds9", "dontcomeodds10",
};

}  // namespace bs::rules
