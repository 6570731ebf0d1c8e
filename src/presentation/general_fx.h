// The presentation service of a scene: message dialogs, toasts, pop-ups, sound effects and music.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/services.h"

namespace bs {

// One per scene, reached through `instance`, which the newest one takes when it is created.
// Every pop-up is a copy of one of the templates below; the templates sit under an inactive
// holder, so they never run themselves. A scene may swap a template for its own object of
// the same layout (the dialog layout is in ExitDialog).
class GeneralFX : public engine::Behaviour<GeneralFX> {
public:
    static inline GeneralFX* instance = nullptr;

    static constexpr double kDialogSeconds = 7;
    static constexpr double kRewardPopSeconds = 4.5;
    static constexpr double kLevelUpSeconds = 5;
    static constexpr double kRatingPopSeconds = 10;

    // Dialog templates: 0 message text, 1 "yes", 2 "no", 3 "OK".
    engine::GameObject* popDialog = nullptr;
    engine::GameObject* StaticDialogpop = nullptr;
    engine::GameObject* FacebookPop = nullptr;
    // Toast and achievement pop: their text is the first child.
    engine::GameObject* popToast = nullptr;
    engine::GameObject* RewardPop = nullptr;
    // Level-up pop: 0 the level text, 1 the bonus text.
    engine::GameObject* levelUnlockPopUp = nullptr;
    // The rating pop-up's look; the home screen adds its behaviour to the template.
    engine::GameObject* RatingPop = nullptr;

    // The game's sound clips by name; one audio source each, in this order.
    std::vector<std::string> audioClips = defaultClips();
    static std::vector<std::string> defaultClips();

    // A dialog that closes by itself after 7 seconds. With a no action it has two buttons;
    // without one a single OK that counts as yes. Returns the dialog, or null without template.
    engine::GameObject* ShowDialog(const std::string& message, std::function<void()> onYesClicked = {},
                                   std::function<void()> onNoClicked = {});
    // The same without the time-out: it stays until answered or until its scene ends.
    engine::GameObject* ShowNonDestroyDialog(const std::string& message, std::function<void()> onYesClicked = {},
                                             std::function<void()> onNoClicked = {});
    // The social-login variant, closing after 7 seconds.
    engine::GameObject* ShowFacebookDialog(const std::string& message, std::function<void()> onYesClicked = {},
                                           std::function<void()> onNoClicked = {});
    // The same three with actions that end with `receiver` (the component whose state they
    // touch): a dialog still open when the receiver goes calls nothing.
    engine::GameObject* ShowDialog(const std::string& message, const engine::Component* receiver,
                                   std::function<void()> onYesClicked, std::function<void()> onNoClicked = {});
    engine::GameObject* ShowNonDestroyDialog(const std::string& message, const engine::Component* receiver,
                                             std::function<void()> onYesClicked,
                                             std::function<void()> onNoClicked = {});
    engine::GameObject* ShowFacebookDialog(const std::string& message, const engine::Component* receiver,
                                           std::function<void()> onYesClicked,
                                           std::function<void()> onNoClicked = {});

    // A toast for `duration` seconds at the origin of `parentPanel` (the interface root when null).
    engine::GameObject* ShowToast(const std::string& message, float duration, engine::GameObject* parentPanel);
    // Achievement complete, 4.5 seconds.
    engine::GameObject* ShowRewarCompletePop(engine::GameObject* parentobject, const std::string& RewarMsg);
    // Level up: the level and "+$<bonus> CHIPS", 5 seconds.
    engine::GameObject* LevelUnlockPop(std::int64_t bonusAmount, std::int64_t level, engine::GameObject* parentobject);
    // The rating pop-up, 10 seconds.
    engine::GameObject* ShowRatingPopUp(engine::GameObject* parentobject);

    // Effects obey the profile's sound switch; names are matched without regard to case.
    void PlayClip(std::string_view clipName);
    void PlayClip(int clipIndex);
    // Stops whatever the sound switch says.
    void StopClip(std::string_view clipName);
    void StopClip(int clipIndex);
    // Loops the clip, when the profile's music switch is on.
    void Playmusic(std::string_view clipName);

    // Index of the first clip of that name (any case), or -1.
    int clipIndex(std::string_view clipName) const;

    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    static constexpr float kToastMargin = 40;
    // The narrowest and the widest a toast's box becomes.
    static constexpr engine::Vec2 kToastWidths{280, 1000};
    static void fitToText(engine::GameObject* toast, const std::string& message);
    // Sources are made per service and never copied with it.
    struct Sources {
        std::vector<std::unique_ptr<engine::AudioSource>> list;
        bool made = false;
        Sources() = default;
        Sources(const Sources&) {}
        Sources& operator=(const Sources&) { return *this; }
    };

    void makeSources();
    engine::AudioSource* source(int index);
    engine::GameObject* openDialog(engine::GameObject* templ, const std::string& message,
                                   const engine::Component* receiver, std::function<void()> onYes,
                                   std::function<void()> onNo, double lifetime);
    engine::GameObject* openPop(engine::GameObject* templ, engine::GameObject* parent, const char* what);

    Sources sources_;
};

// Makes the service's object at the root of the active scene: the default templates under an
// inactive "Templates" holder and the GeneralFX component, which becomes `instance`.
GeneralFX* makeGeneralFX();

}  // namespace bs
