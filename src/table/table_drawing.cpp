// What the table draws on the layout: each seat's chip stacks, the local player's bet boxes,
// the floating amount labels and the win labels.
#include <algorithm>
#include <cctype>
#include <cmath>

#include <filesystem>
#include <optional>
#include <vector>

#include "engine/engine.h"
#include "engine/render.h"
#include "engine/settings.h"
#include "profile/craps_game_var.h"
#include "profile/money_text.h"
#include "table/craps_table.h"
#include "table/felt_art.h"

namespace bs {
namespace {

// The first child's text of a bet box or label, whichever kind of text it carries.
void setFirstChildText(engine::GameObject* object, const std::string& text, bool bold = false) {
    if (!object) return;
    // The text is looked for on the first child, and on the object itself when it has no child.
    // Bold is added to what the template already has, so passing false does not turn a bold
    // template plain.
    engine::GameObject* first = object->child(0);
    engine::GameObject* target = first ? first : object;
    if (auto* mesh = target->get<engine::TextMesh>()) {
        mesh->text = text;
        mesh->bold = mesh->bold || bold;
    } else if (auto* t = target->get<engine::Text>()) {
        t->text = text;
        t->bold = t->bold || bold;
    }
}

void setText(engine::GameObject* object, const std::string& text, bool bold) {
    if (!object) return;
    // A TextMesh on the object itself wins, and here bold is assigned outright, so false does make
    // the text plain. Without one the text goes to the first child, where bold can only be
    // switched on.
    if (auto* mesh = object->get<engine::TextMesh>()) {
        mesh->text = text;
        mesh->bold = bold;
        return;
    }
    setFirstChildText(object, text, bold);
}

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// A rectangle on the felt: world x and z.
struct FeltRect {
    // World z grows towards the near side, so far is the smaller z and near the larger; every
    // rectangle built here keeps left <= right and far <= near, which both tests rely on.
    float left = 0, far = 0, right = 0, near = 0;
    // Strict comparisons: two rectangles that merely share an edge do not meet, so a tag may sit
    // flush against a word or another tag.
    bool meets(const FeltRect& o) const { return left < o.right && o.left < right && far < o.near && o.far < near; }
    bool within(const FeltRect& o) const { return left >= o.left && right <= o.right && far >= o.far && near <= o.near; }
};

// How far past the cloth's far edge, in world units, a tag may still reach.
constexpr float kFarRail = 0.25f;

// Where the felt prints its words, each word's box about as wide as its ink (a bold capital is
// about 0.7 of the line high across), and the cloth with the far rail; read once.
struct FeltPrint {
    FeltRect cloth;
    std::vector<FeltRect> words;
};
const FeltPrint& feltPrint() {
    // The static keeps the first result for the whole run, a failed load included. In that case
    // words stays empty and cloth is a zero rectangle, and replaceBetBox uses the empty word list
    // as its sign to skip the cloth test.
    static const FeltPrint print = [] {
        FeltPrint p;
        const table::FeltArtLoad load =
            table::loadFeltArt(std::filesystem::path(engine::assetsDir()) / "table" / "felt.json");
        if (!load.art) return p;
        // A tag may lie over the far rail, behind the far row of spots.
        p.cloth = {-load.art->width / 2, -load.art->depth / 2 - kFarRail, load.art->width / 2, load.art->depth / 2};
        for (const table::FeltAreaArt& area : load.art->areas)
            for (const table::FeltLabelArt& label : area.labels) {
                // Half the printed length, 0.35 being half of the 0.7 width per letter: four
                // letters of size 0.1 give 0.14, a box 0.28 long.
                const float half = 0.35f * label.size * static_cast<float>(label.text.size());
                // The remainder folds the rotation to within 90 degrees of zero, so 180 counts as
                // upright and both 90 and 270 count as turned. A turned label has its length along
                // z, hence the swapped half extents below.
                const bool across = std::abs(std::remainder(label.rotation, 180.0f)) > 45;
                const float hx = across ? label.size / 2 : half, hz = across ? half : label.size / 2;
                p.words.push_back({label.x - hx, label.y - hz, label.x + hx, label.y + hz});
            }
        return p;
    }();
    return print;
}

// The world rectangle a bet box's plate covers.
std::optional<FeltRect> plateRect(const engine::GameObject* box) {
    // Nothing is returned for a null box or one without a "Back" child; callers treat that as a
    // tag that takes up no room or cannot be measured.
    const engine::GameObject* plate = box ? box->find("Back") : nullptr;
    if (!plate) return std::nullopt;
    const engine::Mat4 m = plate->worldMatrix();
    // Starts inside out, so the first corner replaces all four limits.
    FeltRect r{1e9f, 1e9f, -1e9f, -1e9f};
    // The plate is a unit quad about its own centre. All four corners are taken through the matrix
    // because a turned plate's extremes on x and z need not come from two opposite corners.
    for (const engine::Vec3 corner : {engine::Vec3{-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}}) {
        const engine::Vec3 w = m.transformPoint(corner);
        r = {std::min(r.left, w.x), std::min(r.far, w.z), std::max(r.right, w.x), std::max(r.near, w.z)};
    }
    return r;
}

}  // namespace

// Chips and tags are children of Layer and use its local space, while spot positions are world
// positions. Without a Layer the point comes back unchanged.
engine::Vec3 CrapsTable3D::toLayer(engine::Vec3 world) const {
    const engine::GameObject* layer = Layer.get();
    return layer ? layer->worldMatrix().inverse().transformPoint(world) : world;
}

engine::Vec3 CrapsTable3D::topChipLocal(const Bet3DStruct& stack) const {
    // Searches from the top down and skips chips whose object is gone. A stack with nothing drawn
    // gives the spot's own position, so a tag can be placed before any chip is.
    for (auto it = stack.lineChips.rbegin(); it != stack.lineChips.rend(); ++it)
        if (const engine::GameObject* chip = it->get()) return chip->localPosition;
    return toLayer(stack.linePosition);
}

engine::GameObject* CrapsTable3D::replaceBetBox(Bet3DStruct& stack, const std::string& text, std::string_view lineName) {
    // The old tag goes first, so a stack holds at most one and the new tag is not tested against
    // its predecessor. With no template the stack is left without a tag and null is returned.
    if (engine::GameObject* old = stack.BetDisplayBox.get()) engine::destroy(old);
    stack.BetDisplayBox = {};
    engine::GameObject* templ = BetPlaceDisplyPrefab.get();
    if (!templ) return nullptr;
    engine::GameObject* box = templ->clone(Layer.get());
    const engine::Vec3 chip = topChipLocal(stack);
    engine::Vec3 offset = kBetBoxOffset;
    // The layout region decides which side is preferred. A name with no region of its own keeps
    // the default offset, which is why ShowBetTag translates the line to its spot beforehand.
    if (const auto regions = lineButtonList.find(lineName); regions != lineButtonList.end() && !regions->second.empty()) {
        const auto& spot = regions->second.front()->virtualRectTransform;
        const engine::GameObject* layer = Layer.get();
        // The chip is in Layer space but the region's centre is a world position, so the chip is
        // converted before the two are compared.
        const engine::Vec3 chipWorld = layer ? layer->worldMatrix().transformPoint(chip) : chip;
        if (spot.rect.height < kThinSpot) {
            // A thin row (lay, buy) has no room beside its name: the tag goes behind the chip,
            // over the rail (so lifted to its top) or the bottom of the number's box.
            offset = {0, kBetBoxBehindLift, -kBetBoxBehind};
        } else if (chipWorld.x < spot.position.x - 0.02f) {
            // A chip more than 0.02 left of the spot's centre gets the tag mirrored to its other
            // side; within that margin the default side stands.
            offset.x = -offset.x;
        }
    }
    // The first place, in order of preference, where the tag stays on the cloth and clear of
    // the felt's words and the other tags; the preferred place when none is clear.
    const engine::Vec3 side{offset.x == 0 ? kBetBoxOffset.x : offset.x, kBetBoxOffset.y, 0};
    const engine::Vec3 behind{0, kBetBoxBehindLift, -kBetBoxBehind}, front{0, kBetBoxOffset.y, kBetBoxBehind};
    std::vector<engine::Vec3> places =
        offset.x == 0 ? std::vector<engine::Vec3>{front, behind, side, {-side.x, side.y, 0}}
                      : std::vector<engine::Vec3>{side, {-side.x, side.y, 0}, front, behind};
    // The four diagonal places come last, which makes eight candidates in all.
    for (const engine::Vec3& row : {front, behind})
        for (const float x : {side.x, -side.x}) places.push_back({x, row.y, row.z});
    std::vector<FeltRect> others;
    // Tags of all other stacks count as obstacles, compared by address so that this stack is left
    // out.
    for (const auto& [key, other] : tableBets)
        if (&other != &stack)
            if (const auto r = plateRect(other.BetDisplayBox.get())) others.push_back(*r);
    const FeltPrint& print = feltPrint();
    box->localPosition = chip + offset;
    for (const engine::Vec3& place : places) {
        box->localPosition = chip + place;
        const auto r = plateRect(box);
        // Without a measurable plate no place can be judged, so the preferred offset stays.
        if (!r) break;
        // A place is accepted when the plate lies wholly on the cloth and touches neither a word
        // nor another tag. The cloth test is dropped when no words were loaded, since the cloth
        // would then be empty and refuse every place.
        const bool clear = (print.words.empty() || r->within(print.cloth)) &&
                           std::none_of(print.words.begin(), print.words.end(), [&](const FeltRect& w) { return r->meets(w); }) &&
                           std::none_of(others.begin(), others.end(), [&](const FeltRect& o) { return r->meets(o); });
        if (clear) {
            offset = place;
            break;
        }
    }
    // The trials moved the box, so it is put at the chosen offset again; when none was clear this
    // returns it to the preferred place.
    box->localPosition = chip + offset;
    setFirstChildText(box, text);
    box->setActive(true);
    stack.BetDisplayBox = box;
    return box;
}

void CrapsTable3D::SetLineBet(std::string_view lineName, std::int64_t betValue, engine::GameObject* chip,
                              std::int64_t /*chipValue*/, bool isLocal, int playerIndex, bool ShowBet,
                              bool /*addUniqChip*/) {
    // Stacks are kept under the corrected key, which also depends on the seat; a key with no stack
    // is ignored.
    const std::string key = CorrectLine(lineName, playerIndex);
    const auto it = tableBets.find(key);
    if (it == tableBets.end()) return;
    Bet3DStruct& stack = it->second;

    // Zero or less clears the drawn stack. Offline a missing chip clears it too, whereas at the
    // multiplayer table a positive bet without a chip leaves the drawn chips and just refreshes
    // the tag.
    if (betValue <= 0 || (!isMultiplayer(mode_) && !chip)) {
        if (isLocal) {
            if (engine::GameObject* box = stack.BetDisplayBox.get()) engine::destroy(box);
            stack.BetDisplayBox = {};
        }
        for (auto& drawn : stack.lineChips)
            if (engine::GameObject* c = drawn.get()) engine::destroy(c);
        stack.lineChips.clear();
        removeOffMarker(stack);
        return;
    }

    // The pile stops growing at kMaxDrawnChips, though the tag still shows the full bet. The chip
    // is added before the tag is placed, because the tag is set relative to the top chip.
    if (chip && static_cast<int>(stack.lineChips.size()) < kMaxDrawnChips) {
        const engine::Vec3 base = toLayer(stack.linePosition);
        engine::GameObject* drawn = chip->clone(Layer.get());
        // The height comes from the chips already there: the first lies on the spot, the third two
        // steps above it.
        drawn->localPosition = base + engine::Vec3{0, kChipStep * static_cast<float>(stack.lineChips.size()), 0};
        drawn->setActive(true);
        stack.lineChips.emplace_back(drawn);
    }

    if (isLocal && ShowBet) {
        if (engine::GameObject* box = replaceBetBox(stack, ToKMBT(betValue), lineName))
            BetAnimation(key, betValue, box->worldPosition(), box);
    }
}

void CrapsTable3D::ShowBetTag(std::string_view lineName, std::int64_t betValue, int playerIndex) {
    const auto it = tableBets.find(CorrectLine(lineName, playerIndex));
    // A tag is put only on a stack that has chips drawn, so this cannot bring up an amount on an
    // empty spot.
    if (it == tableBets.end() || betValue <= 0 || it->second.lineChips.empty()) return;
    replaceBetBox(it->second, ToKMBT(betValue), spotOfLine(lineName));
}

void CrapsTable3D::BetAnimation(std::string_view key, std::int64_t betValue, engine::Vec3 position,
                                engine::GameObject* box) {
    if (!tableBets.contains(key) && !contains(key, "stack") && !contains(key, "player") && !contains(key, "chipcontainer"))
        return;
    engine::GameObject* templ = BetAnimatePrefab.get();
    if (!templ || !box) return;
    // The label starts as a hidden child of the tag and is handed to AnimateBetBox, which destroys
    // it; nothing here may hold on to it.
    engine::GameObject* label = templ->clone(box);
    label->setActive(false);
    setText(label, "+$" + ToKMBT(betValue), false);
    label->setWorldPosition(position + engine::Vec3{0, 0.1f, 0});
    startTask(AnimateBetBox(label, false));
}

engine::Task CrapsTable3D::AnimateBetBox(engine::GameObject* obj, bool forwinfactor) {
    if (!obj) co_return;
    obj->setActive(true);
    // The animation runs on a copy parented to Layer, because the next chip on the line destroys
    // the tag and would take a child label with it.
    engine::GameObject* copy = obj->clone(Layer.get());
    copy->setWorldPosition(obj->worldPosition());
    engine::destroy(obj);
    engine::Ref<engine::GameObject> label(copy);
    // t gains speed per second, so a bet label lasts 1 / 0.8 = 1.25 s and a win factor label 1 /
    // 0.4 = 2.5 s.
    const float speed = forwinfactor ? 0.4f : 0.8f;
    constexpr float kStartScale = 0.01f;
    float t = 0;
    // The label shrinks away from its starting size as t runs from 0 to 1.
    while (t < 1) {
        // The label can be destroyed while the task waits for a frame, so the reference is tested
        // on each pass.
        if (!label) co_return;
        const float s = kStartScale * (1 - std::min(t, 1.0f));
        label->localScale = {s, s, s};
        t += engine::Time::deltaTime() * speed;
        co_await engine::NextFrame{};
    }
    if (label) engine::destroy(label.get());
}

void CrapsTable3D::ShowWinFactorAtLine(std::string_view lineName, const std::string& winfactor, int playerIndex) {
    const std::string key = CorrectLine(lineName, playerIndex);
    const auto it = tableBets.find(key);
    if (it == tableBets.end() || contains(key, "stack") || contains(key, "player")) return;
    // The bet tag is replaced by one with blank text; it serves as the anchor and the scale
    // reference for the win label.
    engine::GameObject* box = replaceBetBox(it->second, "", lineName);
    engine::GameObject* templ = BetAnimatePrefab.get();
    if (!box || !templ) return;

    engine::GameObject* label = templ->clone(box);
    label->setActive(false);
    const bool multiplayer = isMultiplayer(mode_);
    // An amount such as "$50" becomes "+$50" offline and "+ $50" at the multiplayer table; a push
    // has no sign.
    setText(label, winfactor == "PUSH" ? winfactor : (multiplayer ? "+ " : "+") + winfactor, true);
    label->localPosition = {0, 0, 0.27f};
    label->localScale = {3.5f, 3.5f, 3.5f};
    // Moved out of the box keeping where it is and how large it looks.
    const engine::Vec3 boxScale = box->localScale;
    // Moving to Layer keeps the label alive when the tag is replaced. The scale is then set by
    // hand to 3.5 times the tag's own, as the label no longer inherits it.
    label->setParent(Layer.get(), true);
    label->localScale = {3.5f * boxScale.x, 3.5f * boxScale.y, 3.5f * boxScale.z};
    label->localEulerAngles = {-90, 0, 0};
    label->setActive(true);
    if (multiplayer) label->setAsLastSibling();
    // Kept here so that resetTable can remove it; the label does not fade by itself.
    FactorObjects.emplace_back(label);
}

void CrapsTable3D::showProfitPop(const std::string& line, const std::string& txtInfo, int index, bool /*win*/) {
    std::string upper = txtInfo;
    // The unsigned char parameter matters: toupper is undefined for negative values, which a plain
    // char may hold.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    // "push" in any letter case becomes "PUSH"; other text gets a dollar sign, so "150" becomes
    // "$150".
    const std::string label = upper == "PUSH" ? "PUSH" : "$" + txtInfo;
    CrapsGameVar::LogString("win box called for line :" + line);
    ShowWinFactorAtLine(line, label, index);
}

void CrapsTable3D::resetTable() {
    for (auto& label : FactorObjects)
        if (engine::GameObject* g = label.get()) engine::destroy(g);
    FactorObjects.clear();
    // Offline the reset ends with the win labels. The multiplayer table also takes down active off
    // markers from stacks that have no chips left.
    if (!isMultiplayer(mode_)) return;
    for (auto& [key, stack] : tableBets)
        if (stack.lineChips.empty() && stack.Offmarker && stack.Offmarker->activeSelf()) removeOffMarker(stack);
}

}  // namespace bs
