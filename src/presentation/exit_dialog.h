// The behaviour of one message dialog: its yes / no / OK buttons and their actions.
#pragma once

#include <functional>
#include <string_view>

#include "engine/object.h"
#include "engine/signal.h"

namespace bs {

// Lives on the root of a dialog made from a dialog template, whose children are by position:
// 0 the message text, 1 the "yes" button, 2 the "no" button, 3 the single "OK" button.
class ExitDialog : public engine::Behaviour<ExitDialog> {
public:
    // The answers. A copy of a dialog starts with none.
    engine::Signal<> onYesClicked;
    engine::Signal<> onNoClicked;

    // The one-button form: yes and no are hidden, OK is shown where yes was (centred) and
    // counts as yes. With a receiver, the actions end with it: a dialog outliving the object
    // that asked (the scene going) calls nothing.
    void SetCallbacks(std::function<void()> onYes);
    void SetCallbacks(const engine::Component* receiver, std::function<void()> onYes);
    // The two-button form.
    void SetCallbacks(std::function<void()> onYes, std::function<void()> onNo);
    void SetCallbacks(const engine::Component* receiver, std::function<void()> onYes, std::function<void()> onNo);

    // "yes" and "no" run their action (when set) and close the dialog; anything else does
    // nothing and leaves the dialog open.
    void OnButtonClick(std::string_view btn);

    // True once the dialog was answered (or is closing): further presses are ignored.
    bool answered() const { return answered_; }

    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    engine::GameObject* button(int index) const;

    void connect(const engine::Component* receiver, std::function<void()> onYes, std::function<void()> onNo);

    bool answered_ = false;
    bool asksNo_ = false;  // the two-button form
};

}  // namespace bs
