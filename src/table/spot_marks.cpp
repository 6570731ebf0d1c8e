// The marks a settled roll leaves on the felt: every spot on which the player's bet won glows
// green and every spot on which it lost glows red for a moment, then fades, so the player sees
// what each bet did. The win labels are not touched.
#include <algorithm>

#include "engine/engine.h"
#include "engine/render.h"
#include "rules/line_keys.h"
#include "table/craps_table.h"
#include "table/table_gui.h"

namespace bs {
namespace {

// How long a mark stays at full strength and how long it takes to fade, in the table's time.
constexpr double kMarkHoldSeconds = 1.2;
constexpr float kMarkFadeSeconds = 0.4f;

engine::Color markColour(SpotMark kind) {
    return kind == SpotMark::Won ? engine::Color{0.25f, 0.95f, 0.35f, 0.45f} : engine::Color{1.0f, 0.12f, 0.1f, 0.6f};
}

void setAlpha(engine::GameObject* mark, float alpha) {
    if (auto* image = mark->get<engine::Image>()) image->color.a = alpha;
    if (auto* mesh = mark->getInChildren<engine::MeshRenderer>(true)) mesh->color.a = alpha;
}

}  // namespace

std::string CrapsTable3D::spotOfLine(std::string_view line) const {
    if (lineButtonList.contains(line)) return std::string(line);
    // A number's come and don't-come bets sit in the box their odds are tapped on; a line's odds
    // ride on the line.
    for (int n : rules::kPointNumbers) {
        if (line == rules::comeKey(n)) return rules::comeOddsKey(n);
        if (line == rules::dontComeKey(n)) return rules::dontComeOddsKey(n);
    }
    if (line == "passlineodds") return "passline";
    if (line == "dontpasslineodds") return "dontpassline";
    return {};
}

void CrapsTable3D::markSpots(const std::vector<std::string>& lines, SpotMark kind) {
    std::erase_if(SpotMarks, [](const engine::Ref<engine::GameObject>& m) { return !m || m->destroyed(); });
    Quillmarsh::Scripts::Craps_TableGUI* gui = tableGUI();
    if (!gui) return;
    for (const std::string& line : lines) {
        const auto regions = lineButtonList.find(spotOfLine(line));
        if (regions == lineButtonList.end()) continue;
        for (const Region* region : regions->second) {
            engine::GameObject* mark = gui->InstantiateImage(*region, false);
            if (!mark) continue;
            mark->name = kind == SpotMark::Won ? "SpotWon" : "SpotLost";
            const engine::Color colour = markColour(kind);
            if (auto* image = mark->get<engine::Image>()) image->color = colour;
            if (auto* mesh = mark->getInChildren<engine::MeshRenderer>(true)) mesh->color = colour;
            SpotMarks.emplace_back(mark);
            startTask(fadeSpotMark(mark));
        }
    }
}

engine::Task CrapsTable3D::fadeSpotMark(engine::Ref<engine::GameObject> mark) {
    if (!mark) co_return;
    const auto* image = mark->get<engine::Image>();
    const float full = image ? image->color.a : 1.0f;
    co_await engine::WaitSeconds{kMarkHoldSeconds};
    for (float left = kMarkFadeSeconds; mark && left > 0;) {
        setAlpha(mark.get(), full * left / kMarkFadeSeconds);
        co_await engine::NextFrame{};
        left -= static_cast<float>(engine::Time::deltaTime());
    }
    if (mark) engine::destroy(mark.get());
}

}  // namespace bs
