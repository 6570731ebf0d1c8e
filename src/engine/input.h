// Keys and pointer of the current frame, fed by the window back end or by tests.
#pragma once

#include <set>
#include <string>

#include "engine/math.h"

namespace bs::engine {

enum class Key { Escape, Space, Q, LeftControl, Return, Backspace, Tab, Left, Right, Up, Down, Num1, Num2, Num3, F12 };

class Input {
public:
    bool getKeyDown(Key key) const { return down_.count(key) > 0; }
    bool getKey(Key key) const { return held_.count(key) > 0; }
    bool getKeyUp(Key key) const { return up_.count(key) > 0; }

    bool pointerDown() const { return pointerDown_; }
    bool pointerUp() const { return pointerUp_; }
    bool pointerHeld() const { return pointerHeld_; }
    // Screen pixels, origin at the bottom-left corner.
    Vec2 pointerPosition() const { return pointer_; }
    // Whether this frame's press landed on an interface widget (the window's hit-testing says
    // so); layers under the interface then leave the press alone.
    bool pointerOnInterface() const { return pointerOnInterface_; }
    void markPointerOnInterface() { pointerOnInterface_ = true; }
    // Text typed this frame (UTF-8), for the focused input field.
    const std::string& typedText() const { return typed_; }

    void pressKey(Key key) {
        if (!held_.count(key)) down_.insert(key);
        held_.insert(key);
    }
    void releaseKey(Key key) {
        if (held_.erase(key)) up_.insert(key);
    }
    void pointerPress(Vec2 at) {
        pointer_ = at;
        pointerDown_ = true;
        pointerHeld_ = true;
    }
    void pointerRelease(Vec2 at) {
        pointer_ = at;
        pointerUp_ = pointerHeld_;
        pointerHeld_ = false;
    }
    void pointerMove(Vec2 at) { pointer_ = at; }
    void type(const std::string& text) { typed_ += text; }
    // Notches of the wheel turned this frame: positive away from the player (up the page).
    float wheel() const { return wheel_; }
    void turnWheel(float notches) { wheel_ += notches; }

    // Clears what lasts one frame only.
    void endFrame() {
        down_.clear();
        up_.clear();
        pointerDown_ = false;
        pointerUp_ = false;
        pointerOnInterface_ = false;
        typed_.clear();
        wheel_ = 0;
    }

private:
    std::set<Key> down_, held_, up_;
    bool pointerDown_ = false, pointerUp_ = false, pointerHeld_ = false, pointerOnInterface_ = false;
    Vec2 pointer_;
    std::string typed_;
    float wheel_ = 0;
};

}  // namespace bs::engine
