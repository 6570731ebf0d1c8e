// Hit-testing from the front, press-and-release clicks and keyboard focus.
#include "platform/gl/ui_pointer.h"

#include <cmath>

namespace bs::platform {
namespace {

// The element's picture, when it is one that catches presses.
const engine::Image* catchingImage(const UiNode& node) {
    const auto* image = node.object->get<engine::Image>();
    return image && image->enabled() && image->raycastTarget ? image : nullptr;
}

bool catchesPresses(const UiNode& node) {
    if (!node.blocksRaycasts) return false;
    const engine::GameObject* g = node.object;
    if (catchingImage(node)) return true;
    if (const auto* b = g->get<engine::Button>(); b && b->enabled()) return true;
    if (const auto* f = g->get<engine::InputField>(); f && f->enabled()) return true;
    return false;
}

bool isModal(const UiNode& node) {
    const engine::Image* image = catchingImage(node);
    return image && image->modal;
}

// Screen pixels a press must travel before it drags a list rather than clicking.
constexpr float kDragThreshold = 12;

// The scroll list that holds the hit element, and its node; null when there is none.
const UiNode* listAt(const std::vector<UiNode>& nodes, const UiHit& hit, engine::ScrollRect*& list) {
    list = nullptr;
    if (!hit.node) return nullptr;
    for (engine::GameObject* g = hit.node->object; g; g = g->parent()) {
        if (g->get<engine::Canvas>()) break;
        if (auto* l = g->get<engine::ScrollRect>(); l && l->isActiveAndEnabled()) {
            for (const UiNode& n : nodes)
                if (n.object == g) {
                    list = l;
                    return &n;
                }
            return nullptr;
        }
    }
    return nullptr;
}

float verticalScale(const UiNode& node) {
    const engine::Vec3 a = node.toScreen.transformPoint({0, 0, 0});
    const engine::Vec3 b = node.toScreen.transformPoint({0, 1, 0});
    const float s = std::hypot(b.x - a.x, b.y - a.y);
    return s > 0 ? s : 1;
}

}  // namespace

UiHit hitTest(const std::vector<UiNode>& nodes, engine::Vec2 p) {
    UiHit hit;
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        if (!catchesPresses(*it)) continue;
        if (!nodeContains(*it, p)) {
            if (isModal(*it)) {
                hit.node = &*it;  // a dialog is up: the press stops here, and clicks nothing
                return hit;
            }
            continue;
        }
        hit.node = &*it;
        // The press belongs to the nearest button or field on the element or above it,
        // within its own interface.
        for (engine::GameObject* g = it->object; g; g = g->parent()) {
            if (auto* b = g->get<engine::Button>(); b && b->enabled() && !hit.button && !hit.field) hit.button = b;
            if (auto* f = g->get<engine::InputField>(); f && f->enabled() && !hit.button && !hit.field) hit.field = f;
            if (g->get<engine::Canvas>()) break;
        }
        return hit;
    }
    return hit;
}

engine::InputField* UiPointer::focused() const { return focused_.get(); }

void UiPointer::setFocus(engine::InputField* field) {
    engine::InputField* current = focused_.get();
    if (current == field) return;
    if (current && current->focused) {
        current->focused = false;
        current->onEndEdit.emit(current->text);
    }
    focused_ = field;
    if (field) field->focused = true;
}

bool UiPointer::press(const std::vector<UiNode>& nodes, engine::Vec2 p) {
    const UiHit hit = hitTest(nodes, p);
    pressed_ = hit.button && hit.button->canBePressed() ? hit.button : nullptr;
    setFocus(hit.field && hit.field->interactable && hit.node->interactable ? hit.field : nullptr);
    hovered_ = hit.button;
    engine::ScrollRect* list = nullptr;
    const UiNode* listNode = listAt(nodes, hit, list);
    dragList_ = list;
    dragFrom_ = p;
    dragScale_ = listNode ? verticalScale(*listNode) : 1;
    dragging_ = false;
    return hit.node != nullptr;
}

bool UiPointer::release(const std::vector<UiNode>& nodes, engine::Vec2 p) {
    const UiHit hit = hitTest(nodes, p);
    engine::Button* pressed = pressed_.get();
    pressed_ = nullptr;
    hovered_ = hit.button;
    const bool dragged = dragging_;
    dragList_ = nullptr;
    dragging_ = false;
    if (pressed && hit.button == pressed && !dragged) pressed->click();
    return hit.node != nullptr;
}

void UiPointer::move(const std::vector<UiNode>& nodes, engine::Vec2 p) {
    hovered_ = hitTest(nodes, p).button;
    if (engine::ScrollRect* list = dragList_.get()) {
        if (!dragging_ && std::fabs(p.y - dragFrom_.y) > kDragThreshold) {
            dragging_ = true;
            pressed_ = nullptr;  // the press was a drag: no button clicks at its end
        }
        if (dragging_) {
            // Content follows the finger: dragging up shows what lies further down.
            list->scrollBy((p.y - dragFrom_.y) / dragScale_);
            dragFrom_ = p;
        }
    }
    // A field that became inactive or was switched off no longer has the keyboard.
    if (engine::InputField* f = focused_.get(); f && (!f->isActiveAndEnabled() || !f->focused)) {
        f->focused = false;
        focused_ = nullptr;
    }
}

bool UiPointer::wheel(const std::vector<UiNode>& nodes, engine::Vec2 p, float notches) {
    engine::ScrollRect* list = nullptr;
    listAt(nodes, hitTest(nodes, p), list);
    if (!list) return false;
    list->scrollBy(-notches * list->wheelStep);
    return true;
}

}  // namespace bs::platform
