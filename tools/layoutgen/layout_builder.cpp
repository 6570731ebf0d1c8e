// Felt description -> table layout asset, and the checks every generated layout must pass.
#include "layout_builder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "rules/line_id.h"
#include "rules/line_keys.h"
#include "rules/open_lines.h"

namespace bs::layoutgen {
namespace {

// Reference-space units per felt unit (the reference rectangle's scale is the inverse).
constexpr double kLocalPerFelt = 500.0;

// Layout values are narrowed to float only here, after the arithmetic in double, so that rounding
// happens once per stored number.
float f(double v) { return static_cast<float>(v); }

std::string feltText(double x, double y) {
    std::ostringstream out;
    out << "(" << x << ", " << y << ")";
    return out.str();
}

// Felt y grows towards the player and local y away from the player, hence the minus; height goes
// to local z. Felt (1, -0.5) at height 0.1 becomes (500, 250, 50).
qs::Vector3 localOf(double x, double y, double up) {
    return {f(x * kLocalPerFelt), f(-y * kLocalPerFelt), f(up * kLocalPerFelt)};
}

// Turns an area's edges into a centre plus a rectangle around it. The world position keeps felt
// units, while the local position and the rectangle are in reference units. An area from -1 to 1
// across gets a rectangle starting at -500 with a width of 1000.
qs::Craps_VirtualButtonObject regionOf(const FeltArea& area, const FeltDescription& felt, const qs::Quaternion& flat) {
    const FeltPoint c = area.centre();
    const double cx = c.x, cy = c.y, w = area.width(), h = area.depth();
    qs::Craps_VirtualButtonObject region;
    qs::Craps_VirtualRectTransform& t = region.virtualRectTransform;
    t.name = area.line;
    t.position = {f(cx), 0, f(cy)};
    t.localPosition = localOf(cx, cy, 0);
    t.Rotation = flat;
    t.rect = {f(-w * kLocalPerFelt / 2), f(-h * kLocalPerFelt / 2), f(w * kLocalPerFelt), f(h * kLocalPerFelt)};
    // An area without a fill takes the cloth's colour, so the region still has a definite colour.
    region.virtualImage.Color = area.fill.value_or(felt.cloth);
    region.interactable = true;
    return region;
}

qs::Craps_VirtualRectTransform chipSpotOf(const std::string& key, FeltPoint at, double up, const qs::Quaternion& flat) {
    qs::Craps_VirtualRectTransform t;
    t.name = key;
    // Stored at a fifth of the world position: the table scales chip positions by 5 when it reads them.
    t.position = {f(at.x / double{kChipPositionScale}), f(up / double{kChipPositionScale}),
                  f(at.y / double{kChipPositionScale})};
    // Only the world position above is stored scaled down. The local one keeps the full distance,
    // so the two must not be converted alike.
    t.localPosition = localOf(at.x, at.y, up);
    t.Rotation = flat;
    // The spot is a square as wide as one chip, centred on its position.
    const double size = double{kChipFootprint} * kLocalPerFelt;
    t.rect = {f(-size / 2), f(-size / 2), f(size), f(size)};
    return t;
}

// A prefix test, because the seat index is appended to the key. validateLayout uses it to let
// these spots lie beyond the felt's edge.
bool isPlayerKey(std::string_view key) { return key.starts_with("player"); }

}  // namespace

std::vector<std::string> tappableLines() {
    std::vector<std::string> lines;
    // The lines whose state the table sets for each phase are exactly the ones taps reach.
    for (std::string_view line : rules::kAlwaysOpenLines) lines.emplace_back(line);
    for (std::string_view line : rules::kPointOnlyLines) lines.emplace_back(line);
    for (std::string_view line : rules::kOddsLines) lines.emplace_back(line);
    return lines;
}

std::vector<std::string> requiredPositionKeys() {
    // Every line a bet book can hold stacks somewhere; the side regions stack on their main
    // lines, which CorrectLine takes care of. "player" is the seat's own place at the rail.
    std::vector<std::string> keys;
    // Several lines can share one key after CorrectLine, so the set drops repeats while the vector
    // keeps the order of first appearance.
    std::set<std::string> seen;
    for (int seat = 0; seat < kSeatCount; ++seat) {
        for (std::size_t i = 0; i < rules::kLineCount; ++i) {
            std::string key = rules::CorrectLine(rules::lineKey(static_cast<rules::LineId>(i)), seat);
            if (seen.insert(key).second) keys.push_back(std::move(key));
        }
        // Added once per seat outside the set, since this key does not come from the list of
        // lines.
        keys.push_back(rules::CorrectLine("player", seat));
    }
    return keys;
}

// Converts the description into the asset in one go: tappable areas become regions, stacks become
// chip spots, one for each seat, and the puck gets its marks. Problems are collected and do not
// stop the work, so one run can report several. The finished asset then goes through
// validateLayout, and its findings are added after those found here. The result always carries an
// asset, so a caller has to look at the problems before using it.
BuildResult buildLayout(const FeltDescription& felt) {
    BuildResult result;
    TableLayoutAsset& asset = result.asset;
    asset.canvasRefParentRectTransform = feltReferenceRect();
    // Regions and chip spots share the reference rectangle's rotation, so they lie in the same
    // plane.
    const qs::Quaternion flat = asset.canvasRefParentRectTransform.Rotation;

    qs::Craps_TableGUIScriptableObject layout;
    for (const FeltArea& area : felt.areas)
        if (!area.line.empty()) layout.LinesButtonLayer.push_back(regionOf(area, felt, flat));

    std::set<std::string> stackLines;
    for (const FeltStack& stack : felt.stacks) {
        // Compared in the form for seat 0, so two spellings that CorrectLine maps to one key are
        // caught as well. The repeated stack is still added, and validateLayout then reports its
        // keys too.
        if (!stackLines.insert(rules::CorrectLine(stack.line, 0)).second)
            result.problems.push_back("stacks: \"" + stack.line + "\" is given twice");
        for (int seat = 0; seat < kSeatCount; ++seat)
            layout.BetChipsLayer.push_back(chipSpotOf(rules::CorrectLine(stack.line, seat),
                                                      stack.seats[static_cast<std::size_t>(seat)],
                                                      felt.stackHeight + stack.height, flat));
    }

    // The puck positions in point order, whatever order the description gives them in.
    for (int number : rules::kPointNumbers) {
        const std::string name = rules::layKey(number);
        const auto it = std::find_if(felt.puck.on.begin(), felt.puck.on.end(), [&](const auto& p) { return p.first == name; });
        if (it != felt.puck.on.end())
            asset.onMarkPositions.push_back({name, {f(it->second.x), f(felt.puck.height), f(it->second.y)}});
    }
    // The loop above only looks up known points, so a mistyped name would vanish unnoticed without
    // this second pass.
    for (const auto& spot : felt.puck.on) {
        const std::string& name = spot.first;
        const bool known = std::any_of(rules::kPointNumbers.begin(), rules::kPointNumbers.end(),
                                       [&](int number) { return rules::layKey(number) == name; });
        if (!known) result.problems.push_back("puck.on: \"" + name + "\" names no point (lay4 ... lay10)");
    }
    asset.offMarkPosition = {f(felt.puck.off.x), f(felt.puck.height), f(felt.puck.off.y)};

    // A single entry serves the scenes in kTableScenes, with the filter switched on so that the
    // list of names takes effect.
    qs::Craps_TableGUIType entry;
    entry.ScriptableObjectRef = std::move(layout);
    entry.FilterByScene = true;
    for (std::string_view scene : kTableScenes) entry.SceneName.emplace_back(scene);
    asset.database._tableGUIType.push_back(std::move(entry));

    // The checks run on the stored floats and not on the description, so mistakes in the
    // conversion show up as well.
    for (std::string& problem : validateLayout(asset, f(felt.width), f(felt.depth))) result.problems.push_back(std::move(problem));
    return result;
}

// Returns one message per finding, and an empty list when all checks pass. It works from the asset
// alone plus the felt's size, and goes on after a finding instead of stopping at the first.
std::vector<std::string> validateLayout(const TableLayoutAsset& asset, float feltWidth, float feltDepth) {
    std::vector<std::string> problems;
    for (std::string_view scene : kTableScenes)
        if (!asset.database.LayoutForScene(scene)) problems.push_back("no layout for the scene \"" + std::string(scene) + "\"");
    for (const auto& entry : asset.database._tableGUIType) {
        // An entry without a layout has nothing to measure; the scene check above covers a scene
        // left without one.
        if (!entry.ScriptableObjectRef) continue;
        const qs::Craps_TableGUIScriptableObject& layout = *entry.ScriptableObjectRef;
        const double halfW = feltWidth / 2.0, halfD = feltDepth / 2.0;

        // Regions: known names, every tappable line present, on the felt, no two overlapping.
        const std::vector<std::string> tappable = tappableLines();
        std::set<std::string> regionNames;
        struct Box { double left, top, right, bottom; };
        std::vector<Box> boxes;
        for (const auto& region : layout.LinesButtonLayer) {
            const auto& t = region.virtualRectTransform;
            regionNames.insert(t.name);
            if (std::find(tappable.begin(), tappable.end(), t.name) == tappable.end())
                problems.push_back("region \"" + t.name + "\" is no tappable line");
            // Back to felt units: local y runs away from the player.
            const double cx = t.localPosition.x / kLocalPerFelt, cy = -t.localPosition.y / kLocalPerFelt;
            // Undoes the conversion to reference units and halves the size: a width of 1000 at
            // scale 1 is 1000 / 500 / 2 = 1 felt unit on each side of the centre.
            const double hw = t.rect.width * t.localScale.x / kLocalPerFelt / 2;
            const double hh = t.rect.height * t.localScale.y / kLocalPerFelt / 2;
            const Box box{cx - hw, cy - hh, cx + hw, cy + hh};
            constexpr double kSlack = 1e-4;   // float rounding of edges that sit on the felt's edge
            if (box.left < -halfW - kSlack || box.right > halfW + kSlack || box.top < -halfD - kSlack ||
                box.bottom > halfD + kSlack)
                problems.push_back("region \"" + t.name + "\" reaches off the felt: " + feltText(box.left, box.top) +
                                   " to " + feltText(box.right, box.bottom));
            // Compares only with earlier regions, so a pair is reported once. Each region adds a
            // box even after a failed check, which keeps boxes[i] in step with
            // LinesButtonLayer[i].
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                const Box& o = boxes[i];
                const double overlapX = std::min(box.right, o.right) - std::max(box.left, o.left);
                const double overlapY = std::min(box.bottom, o.bottom) - std::max(box.top, o.top);
                // Regions overlap only if they do so on both axes. Neighbours sharing an edge give
                // 0 and separate ones a negative value, and the slack keeps rounding on a shared
                // edge from counting.
                if (overlapX > kSlack && overlapY > kSlack)
                    problems.push_back("regions \"" + layout.LinesButtonLayer[i].name() + "\" and \"" + t.name + "\" overlap");
            }
            boxes.push_back(box);
        }
        for (const std::string& line : tappable)
            if (!regionNames.count(line)) problems.push_back("no region for the line \"" + line + "\"");

        // Chip spots: every position key once, on the felt (the rail spots excepted), apart.
        const std::vector<std::string> required = requiredPositionKeys();
        std::map<std::string, int> seen;
        for (const auto& spot : layout.BetChipsLayer) {
            // Testing for exactly 2 reports a key once, however many further copies follow.
            if (++seen[spot.name] == 2) problems.push_back("chip position \"" + spot.name + "\" is given twice");
            if (std::find(required.begin(), required.end(), spot.name) == required.end())
                problems.push_back("chip position \"" + spot.name + "\" is no position key");
        }
        for (const std::string& key : required)
            if (!seen.count(key)) problems.push_back("no chip position \"" + key + "\"");
        for (std::size_t i = 0; i < layout.BetChipsLayer.size(); ++i) {
            const auto& a = layout.BetChipsLayer[i];
            // Chip positions are stored scaled down, so they are multiplied back before being
            // compared with the felt's size. The x and z axes span the felt; y is the height.
            const double ax = a.position.x * double{kChipPositionScale}, az = a.position.z * double{kChipPositionScale};
            if (!isPlayerKey(a.name) && (std::fabs(ax) > halfW || std::fabs(az) > halfD))
                problems.push_back("chip position \"" + a.name + "\" lies off the felt at " + feltText(ax, az));
            for (std::size_t j = 0; j < i; ++j) {
                const auto& b = layout.BetChipsLayer[j];
                const double dx = ax - b.position.x * double{kChipPositionScale};
                const double dz = az - b.position.z * double{kChipPositionScale};
                // Spots exactly one footprint apart are allowed, with a small margin for float
                // rounding. Spots of the same name are left out because they were reported as
                // duplicates above. Rail spots are exempt from the felt's edge but not from this
                // check.
                if (std::sqrt(dx * dx + dz * dz) < kChipFootprint - 1e-4 && a.name != b.name)
                    problems.push_back("chips of \"" + b.name + "\" and \"" + a.name + "\" would touch");
            }
        }
    }

    // The puck: one position per point, on the felt.
    for (int number : rules::kPointNumbers) {
        const std::string name = rules::layKey(number);
        // Counting catches both a missing position (0) and a repeated one (2 or more) with a
        // single message.
        const auto n = std::count_if(asset.onMarkPositions.begin(), asset.onMarkPositions.end(),
                                     [&](const OnMarkPosition& m) { return m.name == name; });
        if (n != 1) problems.push_back("puck position \"" + name + "\" is given " + std::to_string(n) + " times");
    }
    for (const OnMarkPosition& m : asset.onMarkPositions)
        if (std::fabs(m.localPosition.x) > feltWidth / 2 || std::fabs(m.localPosition.z) > feltDepth / 2)
            problems.push_back("puck position \"" + m.name + "\" lies off the felt");
    return problems;
}

}  // namespace bs::layoutgen
