// The three small animation drivers of the table scenes that react to keys: the camera rig,
// the dealer and the hands.
#pragma once

#include "engine/object.h"
#include "engine/task.h"
#include "engine/widgets.h"

namespace bs {

// Lives next to an Animator. The camera rig fires "0" when created, and on the space bar "1"
// and half a second later "0". The dealer fires "Idle" when created, and on Q "Collect" and
// 0.3 seconds later "Idle". The hands set the integer "Active" to 0 when created, to 1 on the
// space bar and to 2 on the left control key, each time back to 0 after half a second.
class KeyAnimationDriver : public engine::Behaviour<KeyAnimationDriver> {
public:
    enum class Rig { Camera, Dealer, Hands };
    Rig rig = Rig::Camera;

    void awake() override;
    void update() override;

private:
    engine::Task triggerThen(const char* now, const char* after, double seconds);
    engine::Task activeThenIdle(int value);
    engine::Animator* animator() const;
};

}  // namespace bs
