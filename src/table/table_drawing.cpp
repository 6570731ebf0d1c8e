// What the table draws on the layout: each seat's chip stacks, the local player's bet boxes,
// the floating amount labels and the win labels.
#include <algorithm>
#include <cctype>

#include "engine/engine.h"
#include "engine/render.h"
#include "profile/craps_game_var.h"
#include "profile/money_text.h"
#include "table/craps_table.h"

namespace bs {
namespace {

// The first child's text of a bet box or label, whichever kind of text it carries.
void setFirstChildText(engine::GameObject* object, const std::string& text, bool bold = false) {
    if (!object) return;
    // The text goes to the first child, or to the object itself when child(0) gives nothing. An
    // object that carries neither kind of text is left unchanged.
    engine::GameObject* first = object->child(0);
    engine::GameObject* target = first ? first : object;
    if (auto* mesh = target->get<engine::TextMesh>()) {
        mesh->text = text;
        // Bold can only be switched on here: passing false keeps whatever weight the template
        // already has.
        mesh->bold = mesh->bold || bold;
    } else if (auto* t = target->get<engine::Text>()) {
        t->text = text;
        t->bold = t->bold || bold;
    }
}

// A TextMesh on the object itself wins, and its bold flag is set exactly as given. Otherwise the
// text falls through to setFirstChildText, where false does not clear bold.
void setText(engine::GameObject* object, const std::string& text, bool bold) {
    if (!object) return;
    if (auto* mesh = object->get<engine::TextMesh>()) {
        mesh->text = text;
        mesh->bold = bold;
        return;
    }
    setFirstChildText(object, text, bold);
}

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

}  // namespace

// Converts a world point to the local space of Layer, the parent of the drawn chips and bet boxes.
// Without a layer the point is returned unchanged.
engine::Vec3 CrapsTable3D::toLayer(engine::Vec3 world) const {
    const engine::GameObject* layer = Layer.get();
    return layer ? layer->worldMatrix().inverse().transformPoint(world) : world;
}

// Walks from the newest chip down and takes the first whose reference is still alive. Chips are
// cloned under Layer, so localPosition is already in layer space. An empty stack falls back to the
// line's own position, converted from world space.
engine::Vec3 CrapsTable3D::topChipLocal(const Bet3DStruct& stack) const {
    for (auto it = stack.lineChips.rbegin(); it != stack.lineChips.rend(); ++it)
        if (const engine::GameObject* chip = it->get()) return chip->localPosition;
    return toLayer(stack.linePosition);
}

// Keeps at most one box per stack by destroying the old one before cloning the template. Without a
// template the result is null and the old box is already gone, so callers must check it.
engine::GameObject* CrapsTable3D::replaceBetBox(Bet3DStruct& stack, const std::string& text, std::string_view lineName) {
    if (engine::GameObject* old = stack.BetDisplayBox.get()) engine::destroy(old);
    stack.BetDisplayBox = {};
    engine::GameObject* templ = BetPlaceDisplyPrefab.get();
    if (!templ) return nullptr;
    engine::GameObject* box = templ->clone(Layer.get());
    const engine::Vec3 chip = topChipLocal(stack);
    engine::Vec3 offset = kBetBoxOffset;
    // The line's first region decides on which side of the chip the box goes. A line with no
    // regions keeps the default offset.
    if (const auto regions = lineButtonList.find(lineName); regions != lineButtonList.end() && !regions->second.empty()) {
        const auto& spot = regions->second.front()->virtualRectTransform;
        const engine::GameObject* layer = Layer.get();
        // Region positions are world coordinates, so the chip is taken back out of layer space
        // before the two are compared.
        const engine::Vec3 chipWorld = layer ? layer->worldMatrix().transformPoint(chip) : chip;
        if (spot.rect.height < kThinSpot) {
            // A thin row (lay, buy) has no room beside its name: the tag goes behind the chip,
            // over the rail (so lifted to its top) or the bottom of the number's box.
            offset = {0, kBetBoxBehindLift, -kBetBoxBehind};
        } else if (chipWorld.x < spot.position.x - 0.02f) {
            // The offset is mirrored once the chip sits more than 0.02 left of the region's
            // centre. With the centre at 0.50, a chip at 0.47 mirrors it and one at 0.49 does not.
            offset.x = -offset.x;
        }
    }
    box->localPosition = chip + offset;
    setFirstChildText(box, text);
    box->setActive(true);
    // This reference is what lets the next call, or a cleared bet, find and destroy the box.
    stack.BetDisplayBox = box;
    return box;
}

// Each call adds at most one chip and rewrites the box with betValue, so betValue is the figure to
// show and not an increase. Zero or less clears the line.
void CrapsTable3D::SetLineBet(std::string_view lineName, std::int64_t betValue, engine::GameObject* chip,
                              std::int64_t /*chipValue*/, bool isLocal, int playerIndex, bool ShowBet,
                              bool /*addUniqChip*/) {
    const std::string key = CorrectLine(lineName, playerIndex);
    const auto it = tableBets.find(key);
    if (it == tableBets.end()) return;
    Bet3DStruct& stack = it->second;

    // Outside multiplayer a missing chip also clears the line. In multiplayer it leaves the drawn
    // chips alone and goes on to refresh the box.
    if (betValue <= 0 || (!isMultiplayer(mode_) && !chip)) {
        if (isLocal) {
            // The box is removed only for the local player, while the chips below go for whichever
            // seat the key names.
            if (engine::GameObject* box = stack.BetDisplayBox.get()) engine::destroy(box);
            stack.BetDisplayBox = {};
        }
        for (auto& drawn : stack.lineChips)
            if (engine::GameObject* c = drawn.get()) engine::destroy(c);
        stack.lineChips.clear();
        removeOffMarker(stack);
        return;
    }

    // Past kMaxDrawnChips no further chip is drawn, but the box below still shows the full amount.
    if (chip && static_cast<int>(stack.lineChips.size()) < kMaxDrawnChips) {
        const engine::Vec3 base = toLayer(stack.linePosition);
        engine::GameObject* drawn = chip->clone(Layer.get());
        // The height comes from the count before this chip is added: the first lies at the base,
        // and the fourth is 3 * kChipStep above it.
        drawn->localPosition = base + engine::Vec3{0, kChipStep * static_cast<float>(stack.lineChips.size()), 0};
        drawn->setActive(true);
        stack.lineChips.emplace_back(drawn);
    }

    // Runs after the chip is added, because replaceBetBox places the box beside the top chip.
    if (isLocal && ShowBet) {
        if (engine::GameObject* box = replaceBetBox(stack, ToKMBT(betValue), lineName))
            BetAnimation(key, betValue, box->worldPosition(), box);
    }
}

// Redraws the box without adding a chip or starting the floating label. It needs a positive bet
// and at least one entry in lineChips. The region is looked up through spotOfLine, while the stack
// is found by the line name itself.
void CrapsTable3D::ShowBetTag(std::string_view lineName, std::int64_t betValue, int playerIndex) {
    const auto it = tableBets.find(CorrectLine(lineName, playerIndex));
    if (it == tableBets.end() || betValue <= 0 || it->second.lineChips.empty()) return;
    replaceBetBox(it->second, ToKMBT(betValue), spotOfLine(lineName));
}

void CrapsTable3D::BetAnimation(std::string_view key, std::int64_t betValue, engine::Vec3 position,
                                engine::GameObject* box) {
    // Accepts a key of tableBets or one containing any of these three words; other keys get no
    // label.
    if (!tableBets.contains(key) && !contains(key, "stack") && !contains(key, "player") && !contains(key, "chipcontainer"))
        return;
    engine::GameObject* templ = BetAnimatePrefab.get();
    if (!templ || !box) return;
    engine::GameObject* label = templ->clone(box);
    label->setActive(false);
    setText(label, "+$" + ToKMBT(betValue), false);
    label->setWorldPosition(position + engine::Vec3{0, 0.1f, 0});
    startTask(AnimateBetBox(label, false));
}

// Plays on a copy parented to Layer and destroys the original, so the animation does not hang on
// the box the label was made in.
engine::Task CrapsTable3D::AnimateBetBox(engine::GameObject* obj, bool forwinfactor) {
    if (!obj) co_return;
    obj->setActive(true);
    engine::GameObject* copy = obj->clone(Layer.get());
    copy->setWorldPosition(obj->worldPosition());
    engine::destroy(obj);
    engine::Ref<engine::GameObject> label(copy);
    // The duration is 1 / speed: 0.8 gives 1.25 seconds and 0.4 gives 2.5.
    const float speed = forwinfactor ? 0.4f : 0.8f;
    constexpr float kStartScale = 0.01f;
    float t = 0;
    // The label shrinks away from its starting size as t runs from 0 to 1.
    while (t < 1) {
        // The label may be destroyed between frames, so the reference is tested again after each
        // wait.
        if (!label) co_return;
        const float s = kStartScale * (1 - std::min(t, 1.0f));
        label->localScale = {s, s, s};
        t += engine::Time::deltaTime() * speed;
        co_await engine::NextFrame{};
    }
    if (label) engine::destroy(label.get());
}

// Replaces the line's box with one that has empty text and uses it to place the win label. The
// label goes into FactorObjects and stays until resetTable.
void CrapsTable3D::ShowWinFactorAtLine(std::string_view lineName, const std::string& winfactor, int playerIndex) {
    const std::string key = CorrectLine(lineName, playerIndex);
    const auto it = tableBets.find(key);
    if (it == tableBets.end() || contains(key, "stack") || contains(key, "player")) return;
    engine::GameObject* box = replaceBetBox(it->second, "", lineName);
    engine::GameObject* templ = BetAnimatePrefab.get();
    if (!box || !templ) return;

    engine::GameObject* label = templ->clone(box);
    label->setActive(false);
    const bool multiplayer = isMultiplayer(mode_);
    // "$25" becomes "+$25", or "+ $25" in multiplayer; "PUSH" gets no sign.
    setText(label, winfactor == "PUSH" ? winfactor : (multiplayer ? "+ " : "+") + winfactor, true);
    label->localPosition = {0, 0, 0.27f};
    label->localScale = {3.5f, 3.5f, 3.5f};
    // Moved out of the box keeping where it is and how large it looks.
    const engine::Vec3 boxScale = box->localScale;
    label->setParent(Layer.get(), true);
    // Set after the move because the label no longer inherits the box's scale: a box scaled by 2
    // gives 7.
    label->localScale = {3.5f * boxScale.x, 3.5f * boxScale.y, 3.5f * boxScale.z};
    label->localEulerAngles = {-90, 0, 0};
    label->setActive(true);
    if (multiplayer) label->setAsLastSibling();
    FactorObjects.emplace_back(label);
}

// Any casing of "push" becomes the exact "PUSH" that ShowWinFactorAtLine tests for. Other text
// gets a dollar sign, so "25" ends up as "+$25" outside multiplayer.
void CrapsTable3D::showProfitPop(const std::string& line, const std::string& txtInfo, int index, bool /*win*/) {
    std::string upper = txtInfo;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    const std::string label = upper == "PUSH" ? "PUSH" : "$" + txtInfo;
    CrapsGameVar::LogString("win box called for line :" + line);
    ShowWinFactorAtLine(line, label, index);
}

// Removes the win labels in every mode. In multiplayer it also takes the visible off markers from
// lines without chips; lines that still hold chips keep theirs.
void CrapsTable3D::resetTable() {
    for (auto& label : FactorObjects)
        if (engine::GameObject* g = label.get()) engine::destroy(g);
    FactorObjects.clear();
    if (!isMultiplayer(mode_)) return;
    for (auto& [key, stack] : tableBets)
        if (stack.lineChips.empty() && stack.Offmarker && stack.Offmarker->activeSelf()) removeOffMarker(stack);
}

}  // namespace bs
