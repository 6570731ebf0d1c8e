// The two-hourly bonus: a slot machine whose reel rolls and pays the cell it stops on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/task.h"
#include "engine/widgets.h"
#include "home/home_panel.h"
#include "offline/singleplayer_lobby.h"

namespace bs {

// Sits on the bonus panel's object, hidden until Display().
class HomeSceneBouns : public engine::Behaviour<HomeSceneBouns>, public HomePanel {
public:
    static constexpr int kReelCells = 100;
    static constexpr float kReelSpeed = 1400;
    static constexpr float kReelStop = 4000;
    static constexpr double kFrameSeconds = 0.1;
    static constexpr double kCloseAfterSeconds = 3;
    // The cell whose amount is paid: the middle of the three that the window shows.
    static constexpr int kPrizeCell = 2;

    bool canRoll = false;
    // The reel: its first child is the template cell, the rest are the cells that roll.
    engine::GameObject* contentPage = nullptr;
    float cellHeight = 120;
    engine::Image* SlotImage = nullptr;
    std::vector<SpriteLook> frames;
    // The lever's knob, which travels down the slot as the frames play.
    engine::GameObject* lever = nullptr;
    engine::Text* BalanceText = nullptr;

    void Display() override;
    // Ignored while a roll is under way: the roll closes the panel once it has paid.
    void Hide() override;
    void OnUIButtonClick(std::string_view btnName);

    bool rolling() const { return rolling_; }
    // The prize of the last roll.
    std::int64_t lastPrize() const { return lastPrize_; }
    // The reel cells in order (the template excluded).
    std::vector<engine::Text*> cells() const;

    void update() override;

private:
    engine::Task BounsPlayProcess();
    void showFrame(std::size_t index);
    bool rolling_ = false;
    std::int64_t lastPrize_ = 0;
};

// Builds the bonus panel under the interface root.
HomeSceneBouns* buildBonusPanel(engine::GameObject* canvas);

}  // namespace bs
