// The pointer over the interface: which element is under it, which button it is pressing,
// and which input field has the keyboard.
//
// An element catches presses when it has an enabled Image with `raycastTarget`, a Button or
// an InputField, and no CanvasGroup above it lets presses through (`blocksRaycasts` off).
// The topmost such element under the pointer takes the press; the press goes to the first
// Button on it or above it. A button clicks when the pointer is let go over the same button
// it was pressed on, so a player can slide off a button to take the press back. A modal
// image (a dialog) catches every press that nothing in front of it took. A press
// on an input field gives it the keyboard; a press anywhere else takes the keyboard away
// and ends the edit. A press inside a scroll list that moves more than a few pixels drags the
// list instead of clicking, and the wheel scrolls the list under the pointer.
#pragma once

#include <vector>

#include "engine/engine.h"
#include "engine/widgets.h"
#include "platform/gl/ui_layout.h"

namespace bs::platform {

struct UiHit {
    const UiNode* node = nullptr;           // the element that caught the point; null if none
    engine::Button* button = nullptr;       // the button it belongs to, if any
    engine::InputField* field = nullptr;    // the input field it belongs to, if any
};

// The topmost element at the point, from nodes in drawing order.
UiHit hitTest(const std::vector<UiNode>& nodes, engine::Vec2 screenPoint);

class UiPointer {
public:
    // Each returns whether the interface caught the pointer (so the world under it did not).
    bool press(const std::vector<UiNode>& nodes, engine::Vec2 screenPoint);
    bool release(const std::vector<UiNode>& nodes, engine::Vec2 screenPoint);
    void move(const std::vector<UiNode>& nodes, engine::Vec2 screenPoint);
    // The wheel over a scroll list scrolls it; true when one took it.
    bool wheel(const std::vector<UiNode>& nodes, engine::Vec2 screenPoint, float notches);
    // Whether the press under way has become a drag of a scroll list (it clicks nothing).
    bool dragging() const { return dragging_; }

    // For drawing: the button under the pointer and the one held down, if any.
    engine::Button* hovered() const { return hovered_.get(); }
    engine::Button* pressed() const { return pressed_.get(); }
    engine::InputField* focused() const;

private:
    void setFocus(engine::InputField* field);

    engine::Ref<engine::Button> hovered_;
    engine::Ref<engine::Button> pressed_;
    engine::Ref<engine::InputField> focused_;
    // A press inside a scroll list may turn into a drag of it once it has moved far enough.
    engine::Ref<engine::ScrollRect> dragList_;
    engine::Vec2 dragFrom_;
    float dragScale_ = 1;  // screen pixels per reference pixel of the list
    bool dragging_ = false;
};

}  // namespace bs::platform
