// Key presses into animation triggers and parameters.
#include "table/roll/key_animation_driver.h"

#include "engine/engine.h"

namespace bs {

// Plays short reactions on an Animator: awake puts the rig in its rest state, and a key press seen
// by update starts a task that changes the Animator, waits, then changes it back. The Animator is
// looked up again at each use instead of being kept, so both halves of a task test for null on
// their own. Triggers go through fire, which leaves just the newest one pending.
engine::Animator* KeyAnimationDriver::animator() const { return gameObject()->get<engine::Animator>(); }

namespace {

// A trigger is taken by the state it leads to; the newest one replaces whatever was pending.
void fire(engine::Animator* a, const char* trigger) {
    if (!a) return;
    a->triggers.clear();
    a->setTrigger(trigger);
}

}  // namespace

// The rig and the Animator must be in place by now, which is why makeAnimationRig adds the
// Animator first and sets the rig in the addWith callback.
void KeyAnimationDriver::awake() {
    engine::Animator* a = animator();
    if (!a) return;
    switch (rig) {
        case Rig::Camera: fire(a, "0"); break;
        case Rig::Dealer: fire(a, "Idle"); break;
        case Rig::Hands: a->setInteger("Active", 0); break;
    }
}

void KeyAnimationDriver::update() {
    const engine::Input& input = engine::Engine::current().input;
    switch (rig) {
        case Rig::Camera:
            if (input.getKeyDown(engine::Key::Space)) startTask(triggerThen("1", "0", 0.5));
            break;
        case Rig::Dealer:
            if (input.getKeyDown(engine::Key::Q)) startTask(triggerThen("Collect", "Idle", 0.3));
            break;
        case Rig::Hands:
            if (input.getKeyDown(engine::Key::Space)) startTask(activeThenIdle(1));
            if (input.getKeyDown(engine::Key::LeftControl)) startTask(activeThenIdle(2));
            break;
    }
}

// Both bare pointers are held across the wait, so the text must outlive the task; update passes
// string literals.
engine::Task KeyAnimationDriver::triggerThen(const char* now, const char* after, double seconds) {
    fire(animator(), now);
    co_await engine::WaitSeconds{seconds};
    fire(animator(), after);
}

engine::Task KeyAnimationDriver::activeThenIdle(int value) {
    if (engine::Animator* a = animator()) a->setInteger("Active", value);
    co_await engine::WaitSeconds{0.5};
    if (engine::Animator* a = animator()) a->setInteger("Active", 0);
}

}  // namespace bs
