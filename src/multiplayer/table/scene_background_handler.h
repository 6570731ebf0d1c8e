// The multiplayer table's scene handler: the loading screen and its watchdog, the betting clock,
// the hand-off of each roll to the roll presentation, the last-rolls strip, the way out by the
// exit dialog with the credit-back of the bets, and the watchdogs that leave the table when the
// game server or the network is gone.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/task.h"
#include "engine/widgets.h"

namespace bs {

class DiceRollPresenter;
class LoadingScreenGameScene;

class Craps_SceneBackgroundHandler3D : public engine::Behaviour<Craps_SceneBackgroundHandler3D> {
public:
    static inline Craps_SceneBackgroundHandler3D* instance = nullptr;

    static constexpr const char* kExitQuestion = "Are you sure you want to exit?";
    static constexpr const char* kConnectionLost = "Connection lost with server,quitting back to lobby.";
    static constexpr const char* kNoInternet = "Unable to connect to Inernet!,exiting back to lobby";
    static constexpr double kLoadWatchdogSeconds = 30;
    static constexpr double kCreditBackSeconds = 2;

    // The backend's session upload; set by the app once that service exists.
    static inline std::function<void()> UpdateUserSeesion;

    std::int32_t CLOCK = 4;
    std::int32_t CLOCK_TOTAL = 15;
    bool flag = true;
    engine::Ref<LoadingScreenGameScene> loadingScreen;
    engine::TaskHandle LoadingCheckRoutine;
    bool IsTableLoaded = false;
    bool ExitpanelOpen = false;
    bool openrules = true;
    engine::Ref<engine::Text> clockText, TableMaxBetLimit;
    engine::Ref<engine::Image> ring;
    engine::Ref<engine::GameObject> Timer, toastpanel, historypanel;
    std::vector<engine::Ref<engine::Button>> buttonsToSwitch;
    engine::Ref<engine::GameObject> last5Parent;
    int currentHistoryIndex = 0;
    std::array<std::string, 6> Dice2DSprite{"dice/red_1", "dice/red_2", "dice/red_3",
                                            "dice/red_4", "dice/red_5", "dice/red_6"};
    engine::Ref<DiceRollPresenter> presenter;

    void SetActiveLoadingScreen(bool active);
    bool loadingScreenShowing() const;
    void ExitOnloadError();
    void EnableButtons();
    void DisableButtons();
    void DiceColorSelect();
    void updateLastRolls(int die1, int die2);
    void clearLastRollHistory();
    void hideFaces();
    void showRing(bool shown);
    void OnClockUpdate(const std::string& raw);
    void OnDiceRolled(const std::string& raw);
    void goBack();
    // True once the player has chosen to leave (or a forced exit has begun).
    bool leaving() const { return leaving_; }

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    friend class Craps_MultiplayerScene3DManager;
    engine::Task clock();
    engine::Task loadWatchdog();
    engine::Task closeLoading();
    engine::Task connectionWatchdog();
    engine::Task networkWatchdog();
    engine::Task leaveAfter(double seconds);
    void onExitConfirmed();
    engine::Image* slotImage(int slot, bool upper) const;
    int slotCount() const;
    void toast(const std::string& text, float seconds) const;
    bool leaving_ = false;
    bool watchdogFired_ = false;
};

}  // namespace bs
