// The behaviour of one message dialog: its yes / no / OK buttons and their actions.
#pragma once

#include <functional>
#include <string_view>

#include "engine/object.h"

namespace bs {

// Lives on the root of a dialog made from a dialog template, whose children are by position:
// 0 the message text, 1 the "yes" button, 2 the "no" button, 3 the single "OK" button.
class ExitDialog : public engine::Behaviour<ExitDialog> {
public:
    std::function<void()> onYesClicked;
    std::function<void()> onNoClicked;

    // The one-button form: yes and no are hidden, OK is shown where yes was (centred) and
    // counts as yes.
    void SetCallbacks(std::function<void()> onYes);
    // The two-button form.
    void SetCallbacks(std::function<void()> onYes, std::function<void()> onNo);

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

    bool answered_ = false;
};

}  // namespace bs
