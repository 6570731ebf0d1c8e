// The rating pop-up's answers.
#include "home/rating_pop.h"

#include "engine/services.h"
#include "engine/widgets.h"
#include "home/home_links.h"
#include "presentation/general_fx.h"
#include "profile/local_player.h"

namespace bs {
namespace {

// Handles the answers to a rating pop-up. On waking it wires the buttons it finds by name; yes, no
// and don't-ask-again each end in close, which sets answered_ so that later answers are ignored
// and has the object destroyed. Yes also opens the store link, don't-ask-again saves the refusal,
// and the emoji change nothing but their own look.
void clickSound() {
    if (GeneralFX::instance) GeneralFX::instance->PlayClip("click_button_sound");
}

}  // namespace

void RatingPop::wire(const std::string& name, std::function<void()> action) {
    engine::GameObject* object = gameObject()->findDeep(name);
    auto* button = object ? object->get<engine::Button>() : nullptr;
    if (!button) return;
    // Old listeners go first, so that one press runs the action once.
    button->removeAllListeners();
    button->addListener(this, std::move(action));
}

void RatingPop::awake() {
    wire("rateyes", [this] { onYesClick(); });
    wire("rateno", [this] { onNoClick(); });
    wire("dontaskagain", [this] { onDontAskAgain(); });
    if (engine::GameObject* emojis = gameObject()->findDeep("Emojis"))
        for (int i = 0; i < emojis->childCount(); ++i) {
            wire(emojis->child(i)->name, [this, i] { onEmojiClick(i); });
            emojiSpriteoff.applyTo(emojis->child(i)->get<engine::Image>());
        }
}

void RatingPop::close(double delaySeconds) {
    // After yes the object stays for three more seconds; without this flag a second press in that
    // time would open the link again.
    answered_ = true;
    engine::destroy(gameObject(), delaySeconds);
}

void RatingPop::onYesClick() {
    if (answered_) return;
    clickSound();
    close(kCloseAfterYesSeconds);
    if (engine::DeviceServices* device = engine::services().device) device->openUrl(ratingStoreLink());
}

void RatingPop::onNoClick() {
    if (answered_) return;
    clickSound();
    close(0);
}

void RatingPop::onDontAskAgain() {
    if (answered_) return;
    clickSound();
    LocalPlayer::WillNotRateApp(true);
    // Written through at once: the refusal must hold even if the game ends before a save.
    LocalPlayer::SaveLocalPlayer();
    close(0);
}

void RatingPop::onEmojiClick(int EmojiIndex) {
    engine::GameObject* emojis = gameObject()->findDeep("Emojis");
    if (!emojis) return;
    // An index of 2 lights children 0 to 2 and dims the rest, so a lower choice made later takes
    // lights back.
    for (int i = 0; i < emojis->childCount(); ++i)
        (i <= EmojiIndex ? emojiSpriteset : emojiSpriteoff).applyTo(emojis->child(i)->get<engine::Image>());
}

}  // namespace bs
