// The free-chips panel: the daily spin wheel and the mystery gift, one of the two at a time.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/datetime.h"
#include "engine/object.h"
#include "engine/task.h"
#include "engine/widgets.h"
#include "home/home_panel.h"
#include "offline/singleplayer_lobby.h"

namespace bs {

// The three countdown texts of a panel that is not available yet.
struct CountdownTexts {
    engine::Text* hours = nullptr;
    engine::Text* minutes = nullptr;
    engine::Text* seconds = nullptr;
    // Writes the time left until `due` as "{0:00}" each.
    void show(engine::DateTime due) const;
};

class SpinWheelAnimation : public engine::Behaviour<SpinWheelAnimation> {
public:
    static inline SpinWheelAnimation* instance = nullptr;

    engine::GameObject* spinWheel = nullptr;
    std::vector<engine::Text*> SpinWheelText;
    bool Allow = true;
    int RandomVal = 0;
    float TimeInterval = 0.001f;
    engine::GameObject* availablePanel = nullptr;
    engine::GameObject* notAvailablePanel = nullptr;
    engine::GameObject* congratsPanel = nullptr;
    engine::Text* congratsText = nullptr;
    CountdownTexts timeLeft;
    engine::GameObject* SpinWheelButtonEnable = nullptr;

    void awake() override;
    void onDestroy() override;
    void onEnable() override;
    void update() override;

    void Display();
    void OnSpinButtonClicked();
    void HideCongratsPanel();
    void CheckAndSetMysteryGift();

    bool available() const;
    bool spinning() const { return spinning_; }
    int lastSlot() const { return lastSlot_; }

private:
    engine::Task spin();
    bool spinning_ = false;
    int lastSlot_ = -1;
};

class MysteryGiftAnimation : public engine::Behaviour<MysteryGiftAnimation> {
public:
    static constexpr int kShownFrames = 7;

    std::vector<SpriteLook> MystryGift;
    engine::Image* MystryGiftSingleFrame = nullptr;
    // The chest's lid, raised a little with every frame.
    engine::GameObject* lid = nullptr;
    engine::GameObject* availablePanel = nullptr;
    engine::GameObject* notAvailablePanel = nullptr;
    engine::GameObject* congratsPanel = nullptr;
    engine::Text* amount = nullptr;
    CountdownTexts timeLeft;

    void start() override;
    void onEnable() override;
    void update() override;

    // Opens the chest (its button lies in the available panel).
    void Display();
    void HideCongratsPanel();
    void CheckAndSetMysteryGift();

    bool available() const;
    bool opening() const { return opening_; }
    std::int64_t lastPrize() const { return lastPrize_; }

private:
    engine::Task open();
    void showFrame(int index);
    bool opening_ = false;
    std::int64_t lastPrize_ = 0;
};

// Sits on the free-chips panel's object, hidden until Display().
class GiftsPanel : public engine::Behaviour<GiftsPanel>, public HomePanel {
public:
    static inline GiftsPanel* instance = nullptr;

    engine::GameObject* MysteryPanel = nullptr;
    engine::GameObject* SpinPanel = nullptr;
    bool spinActive = true;
    bool canToggle = true;
    engine::Text* balance = nullptr;
    engine::Text* toggleLabel = nullptr;

    void awake() override;
    void onDestroy() override;
    void update() override;

    void Display() override;
    void Hide() override;
    void Toggle();
};

// Builds the free-chips panel under the interface root.
GiftsPanel* buildFreeChipsPanel(engine::GameObject* canvas);

}  // namespace bs
