// The offline table's scene handler: the scene's start, the loading screen, the buttons switched
// off during a roll, the last-rolls strip, the win and push labels, the keys, and the way out of
// the table with the return of the chips still on it.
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

class Craps_Offline3DBackgroundHandler : public engine::Behaviour<Craps_Offline3DBackgroundHandler> {
public:
    static inline Craps_Offline3DBackgroundHandler* instance = nullptr;

    static constexpr const char* kExitQuestion = "Are you sure you want to exit?";
    static constexpr const char* kHomeScene = "HomeScene";
    static constexpr double kCreditBackSeconds = 2;

    // The backend's session upload and the game-server connection's close; set by the app once
    // those services exist.
    static inline std::function<void()> UpdateUserSeesion;
    static inline std::function<void()> DestroyCoreSocket;

    engine::Ref<LoadingScreenGameScene> loadingScreen;
    bool IsTableLoaded = false;
    std::vector<engine::Ref<engine::Button>> buttonsToSwitch;
    engine::Ref<engine::Text> TableMaxBetLimit;
    // The strip: each slot child holds the upper (first die) and the lower (second die) picture.
    engine::Ref<engine::GameObject> last5Parent;
    int currentHistoryIndex = 0;
    std::array<std::string, 6> Dice2DSprite{"dice/white_1", "dice/white_2", "dice/white_3",
                                            "dice/white_4", "dice/white_5", "dice/white_6"};
    bool ExitpanelOpen = false;
    engine::Ref<engine::GameObject> toastpanel, toastpanelcenter;
    // Above the felt, where the net gain shows after a roll: the round's own notices, clear of
    // the spots.
    engine::Ref<engine::GameObject> toastpaneltop;
    // The roll presentation of this scene.
    engine::Ref<DiceRollPresenter> presenter;

    void EnableButtons();
    void DisableButtons();
    void SetActiveLoadingScreen(bool active);
    engine::Task CloseLoading();
    void updateLastRolls(int die1Value, int die2Value);
    void clearLastRollHistory();
    void showProfitPop(const std::string& line, const std::string& txtInfo, int index, bool win);
    void DiceColorSelect();

    void goBack();
    void ForceExitGame();
    engine::Task CreditBackChips(double t, std::int64_t bet);
    // True once "Yes" was chosen: the table is closing.
    bool leaving() const { return leaving_; }

    // The strip's slot count and the pictures of one slot.
    int slotCount() const;
    engine::Image* slotImage(int slot, bool upper) const;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    void onExitConfirmed();
    void leaveTable(std::int64_t& balanceOut, std::int64_t& onTableOut);
    bool leaving_ = false;
};

}  // namespace bs
