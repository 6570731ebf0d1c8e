// Formatting run results as text and as JSON.
#include "sim/run_report.h"

#include <cstdio>

#include <nlohmann/json.hpp>

namespace bs::sim {
namespace {

// Renders a RunResult as aligned text or as a single JSON object, and lists the strategy
// catalogue. Both reports share the speed calculation, which gives 0 when no time was measured.
// They differ in the edge and interval: JSON carries plain fractions, or null when absent, while
// the text shows percentages or says why there is no figure.
double rollsPerSecond(const RunResult& result) {
    return result.seconds > 0 ? static_cast<double>(result.rolls) / result.seconds : 0.0;
}

std::string percent(double fraction) {
    char text[32];
    // A fraction of 0.0141 prints as 1.4100%.
    std::snprintf(text, sizeof text, "%.4f%%", fraction * 100.0);
    return text;
}

}  // namespace

std::string formatRunJson(std::string_view strategy, const RunResult& result) {
    // The ordered type keeps the keys in the order they are assigned here; the plain json type
    // would sort them by name.
    nlohmann::ordered_json out;
    out["strategy"] = strategy;
    out["rolls"] = result.rolls;
    out["shooters"] = result.shooters;
    out["staked"] = result.staked;
    out["returned"] = result.returned;
    out["edge"] = result.edge ? nlohmann::ordered_json(*result.edge) : nlohmann::ordered_json(nullptr);
    out["ci95"] = result.ci95 ? nlohmann::ordered_json::array({result.ci95->first, result.ci95->second})
                              : nlohmann::ordered_json(nullptr);
    out["come_out_rolls"] = result.comeOutRolls;
    out["point_rolls"] = result.pointRolls;
    out["rolls_per_second"] = rollsPerSecond(result);
    out["bankroll_change"] = result.bankrollChange;
    out["threads"] = result.threads;
    // Without an indent argument the dump holds no line breaks, so the report stays on one line;
    // the caller adds the ending newline.
    return out.dump();
}

std::string formatRunText(std::string_view strategy, const RunResult& result) {
    std::string text;
    auto line = [&text](std::string_view label, const std::string& value) {
        text += label;
        // Values start at column 18: 'rolls' has 5 letters and gets 13 spaces. A label of 18 or
        // more still gets one space.
        text.append(label.size() < 18 ? 18 - label.size() : 1, ' ');
        text += value;
        text += '\n';
    };
    line("strategy", std::string(strategy));
    line("rolls", std::to_string(result.rolls));
    line("shooters", std::to_string(result.shooters));
    line("come-out rolls", std::to_string(result.comeOutRolls));
    line("point rolls", std::to_string(result.pointRolls));
    line("staked", std::to_string(result.staked));
    line("returned", std::to_string(result.returned));
    line("bankroll change", std::to_string(result.bankrollChange));
    line("house edge", result.edge ? percent(*result.edge) + " of every chip staked" : "n/a (nothing staked)");
    line("95% interval",
         result.ci95 ? percent(result.ci95->first) + " to " + percent(result.ci95->second) + " (from per-shooter spread)"
                     : "n/a (fewer than two shooters)");
    char speed[32];
    std::snprintf(speed, sizeof speed, "%.0f", rollsPerSecond(result));
    line("rolls per second", speed);
    line("threads", std::to_string(result.threads));
    return text;
}

std::string formatStrategyList() {
    std::string text;
    for (const StrategyInfo& info : kStrategies) {
        text += info.name;
        // The subtraction is unsigned, so names have to stay within 16 characters, and below 16 to
        // keep a gap before the description.
        text.append(16 - info.name.size(), ' ');
        text += info.description;
        text += '\n';
    }
    return text;
}

}  // namespace bs::sim
