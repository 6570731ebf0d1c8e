// The presentation of one roll, shared by both tables: the recorded throw of the decided faces,
// the dice camera, the face panel, the call-out, the last-rolls strip and the history, and the
// level progress with its level-up bonus.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/task.h"
#include "engine/widgets.h"
#include "table/roll/camera_views.h"
#include "table/roll/dice_throws.h"
#include "table/table_mode.h"

namespace bs {

class DiceClipPlayer;

// What a presentation asks of the scene around it. The scene handler of each table sets these
// when its scene starts; an unset hook is skipped.
struct RollPresentationHooks {
    // Starts a camera switch without waiting for it.
    std::function<void(CameraViews)> startCameraSwitch;
    // The scene's Done button may (true) or may not (false) switch views.
    std::function<void(bool)> setCanDone;
    // Enters a roll in the scene's last-rolls strip.
    std::function<void(int, int)> updateLastRolls;
    // Hands the chosen dice pictures to the strip.
    std::function<void(const std::array<std::string, 6>&)> setStripSprites;
    // Whether the table's loading screen still shows (the multiplayer call-out waits for it).
    std::function<bool()> loadingScreenShowing;
    // Told of every level-up bonus: offline it is already in the seat's money, online it is not.
    std::function<void(std::int64_t bonus, std::int64_t level)> onLevelUpBonus;
};

// One per table scene, on the scene handler's object. Offline the presentation is awaited by
// the round driver; at the multiplayer table a new roll stops the one still running
// (startPresentation). The twin differences: the offline table plays a random recording of the
// pair and waits for the dice camera and the call-out; the multiplayer table plays the first
// recording, does not wait for the dice camera, and starts the call-out only once the loading
// screen has gone.
class DiceRollPresenter : public engine::Behaviour<DiceRollPresenter> {
public:
    TableMode mode = TableMode::Offline;

    // ---- scene pieces ----
    engine::Ref<engine::GameObject> DiceposParent, Dice1Object, Dice2Object;
    engine::Ref<DiceClipPlayer> clipPlayer;
    // The face panel and its two pictures (first die, second die).
    engine::Ref<engine::GameObject> DiceFaces;
    engine::Ref<engine::Image> faceImage1, faceImage2;
    engine::Ref<engine::GameObject> ring, LevelUpParent;
    // The seat's level bar, filled to the level progress.
    engine::Ref<engine::Image> levelBar;
    // Face panel pictures, and those of the strip and the history, index face - 1.
    std::array<std::string, 6> yellow2DSprite{"dice/yellow_1", "dice/yellow_2", "dice/yellow_3",
                                              "dice/yellow_4", "dice/yellow_5", "dice/yellow_6"};
    std::array<std::string, 6> red2DSprite{"dice/red_1", "dice/red_2", "dice/red_3",
                                           "dice/red_4", "dice/red_5", "dice/red_6"};
    // Camera values of the throw.
    double waitbeforeThrow = 0.3;
    engine::Vec3 DiceCamViewDeltaPos{0, 1.35f, 0.95f};
    float DiceCamSpeed = 1.6f;
    double diceCamWait = 0.4;
    float DiceCamDistenceHightRatio = 1.1f;
    // The throw library; the game's asset when null.
    const DiceThrowSO* library = nullptr;

    RollPresentationHooks hooks;

    // ---- the roll ----
    engine::Task PerformDiceRoll(int dice1, int dice2);
    // Offline: a random recording of the pair (never the last of several).
    engine::Task PerformDiceRoll2(int dice1, int dice2);
    // Multiplayer: the pair's first recording, the same on every client.
    engine::Task ThrowRBDice(int dice1, int dice2);
    // Moves the camera to look down at the dice.
    engine::Task DiceCamView();
    engine::Vec3 GetDiceMiddlePoint() const;
    // The strip and the history show the red set, whatever colour the table announces.
    void DiceColorSelect();
    // Multiplayer: stops a presentation still running and starts this one.
    engine::TaskHandle startPresentation(int dice1, int dice2);

    // ---- the face panel ----
    void showFaces(int dice1, int dice2);
    // Hidden, both pictures fully transparent.
    void hideFaces();

    // ---- level progress ----
    // Adds the round's bet weight to the level progress, with the level-up action on a new level.
    void addLevelProgress();
    // The level-up action: the bonus to seat 0, the pop, the daily unlock flag, the level text.
    void OnLevelUp();
    // (a draw from [1, L)) x 500 + 2000 for the new level L.
    static std::int64_t levelUpBonus(std::int64_t newLevel, const std::function<int(int, int)>& random);

    void awake() override;

private:
    engine::Task throwRecord(const DiceRB* record, int dice1, int dice2);
    const DiceThrowSO* throws() const;
    engine::TaskHandle running_;
};

}  // namespace bs
