// A dialog's buttons, its placement in front of the interface, and what closing it runs.
#include "presentation/exit_dialog.h"

#include "engine/engine.h"
#include "engine/widgets.h"
#include "presentation/general_fx.h"
#include "presentation/ui_kit.h"

namespace bs {
namespace {
constexpr int kYes = 1, kNo = 2, kOk = 3;
}

engine::GameObject* ExitDialog::button(int index) const { return gameObject()->child(index); }

void ExitDialog::awake() {
    // Wired here, not in the template: a copy's buttons must call the copy.
    const std::pair<int, const char*> wiring[] = {{kYes, "yes"}, {kNo, "no"}, {kOk, "yes"}};
    for (const auto& [index, answer] : wiring) {
        engine::GameObject* b = button(index);
        auto* widget = b ? b->get<engine::Button>() : nullptr;
        if (!widget) continue;
        widget->removeAllListeners();
        widget->addListener(this, [this, answer = answer] { OnButtonClick(answer); });
    }
}

void ExitDialog::start() {
    // In front of everything on the first interface root, at its centre.
    engine::GameObject* canvas = engine::Engine::current().findWithTag(ui::kCanvasTag);
    if (!canvas) return;
    gameObject()->setParent(canvas);
    gameObject()->localPosition = {0, 0, 0};
    gameObject()->setAsLastSibling();
}

void ExitDialog::connect(const engine::Component* receiver, std::function<void()> onYes,
                         std::function<void()> onNo) {
    onYesClicked.disconnectAll();
    onNoClicked.disconnectAll();
    asksNo_ = static_cast<bool>(onNo);
    for (auto [signal, action] : {std::pair{&onYesClicked, &onYes}, std::pair{&onNoClicked, &onNo}}) {
        if (!*action) continue;
        if (receiver)
            signal->connect(receiver, std::move(*action));
        else
            signal->connectUnbound(std::move(*action));
    }
}

void ExitDialog::SetCallbacks(std::function<void()> onYes) { SetCallbacks(nullptr, std::move(onYes)); }

void ExitDialog::SetCallbacks(const engine::Component* receiver, std::function<void()> onYes) {
    connect(receiver, std::move(onYes), nullptr);
    engine::GameObject* yes = button(kYes);
    if (yes) yes->setActive(false);
    if (engine::GameObject* no = button(kNo)) no->setActive(false);
    if (engine::GameObject* ok = button(kOk)) {
        ok->setActive(true);
        if (yes) ok->localPosition = {0, yes->localPosition.y, yes->localPosition.z};
    }
}

void ExitDialog::SetCallbacks(std::function<void()> onYes, std::function<void()> onNo) {
    SetCallbacks(nullptr, std::move(onYes), std::move(onNo));
}

void ExitDialog::SetCallbacks(const engine::Component* receiver, std::function<void()> onYes,
                              std::function<void()> onNo) {
    connect(receiver, std::move(onYes), std::move(onNo));
    if (engine::GameObject* yes = button(kYes)) yes->setActive(true);
    if (engine::GameObject* no = button(kNo)) no->setActive(true);
    if (engine::GameObject* ok = button(kOk)) ok->setActive(false);
}

void ExitDialog::OnButtonClick(std::string_view btn) {
    if (answered_) return;
    engine::Signal<>* action = nullptr;
    if (btn == "yes")
        action = &onYesClicked;
    else if (btn == "no")
        action = &onNoClicked;
    else
        return;
    answered_ = true;
    // The dialog is closed first: an action may change scenes or destroy what it likes.
    engine::destroy(gameObject());
    action->emit();
}

void ExitDialog::onDestroy() {
    // Closing without an answer (time-out, or the scene going) counts as no.
    if (!answered_) {
        answered_ = true;
        if (asksNo_) onNoClicked.emit();
    }
    if (asksNo_ && GeneralFX::instance) GeneralFX::instance->PlayClip("close_button_sound");
}

}  // namespace bs
