// Walking the interfaces: canvases in order, objects depth first, transforms and groups
// carried down from parent to child.
#include "platform/gl/ui_layout.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/widgets.h"

namespace bs::platform {
namespace {

using engine::GameObject;

struct CanvasRoot {
    GameObject* object;
    int order;
    int sequence;
};

// Canvases at the top of their branch; a canvas inside another belongs to the outer one.
void findCanvases(GameObject* g, std::vector<CanvasRoot>& out, int& sequence) {
    if (!g->activeInHierarchy()) return;
    if (auto* canvas = g->get<engine::Canvas>(); canvas && canvas->enabled()) {
        out.push_back({g, canvas->sortingOrder, sequence++});
        return;
    }
    for (const auto& c : g->children()) findCanvases(c.get(), out, sequence);
}

// The object's local matrix flattened to the screen plane: position and scale in x and y,
// the turn about z. Tilts about x and y have no meaning for a flat interface.
engine::Mat4 flatLocal(const GameObject& g) {
    const engine::Vec3 p = g.localPosition;
    const engine::Vec3 s = g.localScale;
    return engine::Mat4::trs({p.x, p.y, 0}, engine::Quat::axisAngle({0, 0, 1}, g.localEulerAngles.z), {s.x, s.y, 1});
}

// The screen rectangle around the node (its own rectangle transformed, for a scroll viewport).
void screenBounds(const UiNode& node, float (&r)[4]) {
    r[0] = r[1] = 1e30f;
    r[2] = r[3] = -1e30f;
    for (const float sx : {-1.0f, 1.0f})
        for (const float sy : {-1.0f, 1.0f}) {
            const engine::Vec3 p = node.toScreen.transformPoint({sx * node.size.x / 2, sy * node.size.y / 2, 0});
            r[0] = std::min(r[0], p.x);
            r[1] = std::min(r[1], p.y);
            r[2] = std::max(r[2], p.x);
            r[3] = std::max(r[3], p.y);
        }
}

void walk(GameObject* g, const engine::Mat4& parent, float alpha, bool interactable, bool blocks, int canvas,
          const UiNode* clipFrom, std::vector<UiNode>& out) {
    if (!g->activeInHierarchy()) return;
    UiNode node;
    node.object = g;
    node.toScreen = parent * flatLocal(*g);
    node.size = g->size;
    node.alpha = alpha;
    node.interactable = interactable;
    node.blocksRaycasts = blocks;
    node.canvas = canvas;
    if (clipFrom && clipFrom->clipped) {
        node.clipped = true;
        std::copy(std::begin(clipFrom->clip), std::end(clipFrom->clip), std::begin(node.clip));
    }
    if (auto* group = g->get<engine::CanvasGroup>(); group && group->enabled()) {
        node.alpha *= group->alpha;
        node.interactable = node.interactable && group->interactable;
        node.blocksRaycasts = node.blocksRaycasts && group->blocksRaycasts;
    }
    out.push_back(node);
    UiNode copy = node;  // `out` may move while the children are added
    // A scroll list's viewport clips everything below it (within any outer clip).
    if (auto* list = g->get<engine::ScrollRect>(); list && list->enabled()) {
        float r[4];
        screenBounds(copy, r);
        if (copy.clipped) {
            r[0] = std::max(r[0], copy.clip[0]);
            r[1] = std::max(r[1], copy.clip[1]);
            r[2] = std::min(r[2], copy.clip[2]);
            r[3] = std::min(r[3], copy.clip[3]);
        }
        copy.clipped = true;
        std::copy(std::begin(r), std::end(r), std::begin(copy.clip));
    }
    for (const auto& c : g->children())
        walk(c.get(), copy.toScreen, copy.alpha, copy.interactable, copy.blocksRaycasts, canvas, &copy, out);
}

bool isDialogFace(const UiNode& node) {
    const auto* image = node.object->get<engine::Image>();
    return image && image->enabled() && image->modal;
}

// An open dialog (a modal Image) is drawn above, and hit before, everything on the interfaces
// before it and on every other canvas: it moves to the end of the order together with what
// follows it on its own canvas (what was opened over it, such as a toast), so nothing made
// earlier or on a later canvas shows through the dialog's shade.
void raiseDialogs(std::vector<UiNode>& nodes) {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (!isDialogFace(nodes[i])) continue;
        std::size_t end = i + 1;
        while (end < nodes.size() && nodes[end].canvas == nodes[i].canvas) ++end;
        if (end == nodes.size()) return;  // already last
        std::rotate(nodes.begin() + static_cast<std::ptrdiff_t>(i), nodes.begin() + static_cast<std::ptrdiff_t>(end),
                    nodes.end());
        return;  // one raised dialog covers the rest; a dialog over it lies inside the moved range
    }
}

}  // namespace

float canvasScale(const GameObject& canvasObject, engine::Vec2 screen) {
    const auto* scaler = canvasObject.get<engine::CanvasScaler>();
    if (!scaler || !scaler->enabled() || screen.x <= 0 || screen.y <= 0) return 1;
    const float s = scaler->scaleFor(screen);
    return s > 0 ? s : 1;
}

void collectInterface(engine::Engine& engine, engine::Vec2 screen, std::vector<UiNode>& out) {
    out.clear();
    std::vector<CanvasRoot> roots;
    int sequence = 0;
    for (engine::Scene* scene : {&engine.activeScene(), &engine.persistentScene()})
        for (const auto& r : scene->roots()) findCanvases(r.get(), roots, sequence);
    std::stable_sort(roots.begin(), roots.end(), [](const CanvasRoot& a, const CanvasRoot& b) { return a.order < b.order; });
    for (std::size_t i = 0; i < roots.size(); ++i) {
        GameObject* root = roots[i].object;
        const float s = canvasScale(*root, screen);
        // The canvas's own position does not matter: it always covers the screen.
        const engine::Mat4 canvasMatrix = engine::Mat4::trs({screen.x / 2, screen.y / 2, 0}, {}, {s, s, 1});
        const std::size_t first = out.size();
        walk(root, canvasMatrix * flatLocal(*root).inverse(), 1, true, true, static_cast<int>(i), nullptr, out);
        if (out.size() > first) {
            out[first].toScreen = canvasMatrix;
            out[first].size = {screen.x / s, screen.y / s};
        }
    }
    raiseDialogs(out);
}

bool nodeContains(const UiNode& node, engine::Vec2 p) {
    if (node.clipped && (p.x < node.clip[0] || p.y < node.clip[1] || p.x > node.clip[2] || p.y > node.clip[3]))
        return false;
    const engine::Vec3 local = node.toScreen.inverse().transformPoint({p.x, p.y, 0});
    return std::fabs(local.x) < node.size.x / 2 && std::fabs(local.y) < node.size.y / 2;
}

}  // namespace bs::platform
