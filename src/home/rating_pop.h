// The game's own rating pop-up: five emoji, rate now, later, and never ask again.
#pragma once

#include <functional>
#include <string>

#include "engine/object.h"
#include "offline/singleplayer_lobby.h"

namespace bs {

// Added to the presentation service's rating template, so every copy wires its own buttons
// when it wakes: "rateyes", "rateno", "dontaskagain" and the emoji "emoji0" onwards under
// "Emojis".
class RatingPop : public engine::Behaviour<RatingPop> {
public:
    static constexpr double kCloseAfterYesSeconds = 3;

    SpriteLook emojiSpriteset{"emoji_on", {1.0f, 0.8f, 0.2f, 1.0f}};
    SpriteLook emojiSpriteoff{"emoji_off", {0.45f, 0.47f, 0.5f, 1.0f}};

    void awake() override;

    void onYesClick();
    void onNoClick();
    void onDontAskAgain();
    // Lights every emoji up to and including this one.
    void onEmojiClick(int EmojiIndex);

private:
    void wire(const std::string& name, std::function<void()> action);
    void close(double delaySeconds);
    bool answered_ = false;
};

}  // namespace bs
