// The player's statistics screen: the lifetime record with the profile (name, level, balance,
// rank, picture), and the edit box where the player changes the name and the avatar.
#pragma once

#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/task.h"
#include "engine/widgets.h"
#include "home/home_panel.h"

namespace bs {

class HomeScreenStatistcs : public engine::Behaviour<HomeScreenStatistcs>, public HomePanel {
public:
    static inline HomeScreenStatistcs* instance = nullptr;
    static constexpr int kAvatarCells = 7;  // five built-in, no picture, the social picture

    engine::Text *TotalRoundsNo = nullptr, *TableSP = nullptr, *TableMP = nullptr, *MaxBetNo = nullptr,
                 *MaxWinNo = nullptr, *WinRate = nullptr, *TotalBets = nullptr, *TotalWIns = nullptr,
                 *TournmentBalance = nullptr, *RewardsCompleteNotext = nullptr, *Playername = nullptr,
                 *PlayerLevel = nullptr, *PlayerBalance = nullptr, *playerrank = nullptr, *TaskCompleteText = nullptr;
    engine::Image* playerimage = nullptr;
    engine::Image* playerlevelprogress = nullptr;

    engine::GameObject* EditBox = nullptr;
    engine::Text* PlayernameEditbox = nullptr;
    engine::InputField* NameInput = nullptr;
    engine::Button* NameEditBtn = nullptr;
    engine::GameObject* ImageGridParent = nullptr;
    engine::GameObject* ImageSelector = nullptr;
    engine::Image* previewImage = nullptr;

    int AvatarIndex = -1;

    void awake() override;
    void onDestroy() override;

    void Display() override;
    void Hide() override;
    void DisplayStatistics();
    void setWinRate();
    void onEditBoxDIsplay();
    void HideEditBox();
    void OnNameEditClick();
    void SaveEditChanges();
    void onAvatarClick(int cell);
    void onTaskbuttonClick();
    void OnButtonclick(const std::string& name);

    // Whether a display name may be taken: 1 to 12 letters a-z, A-Z and digits.
    static bool validName(const std::string& name);

private:
    void showAvatar();
    void previewSocialPicture();
    engine::Task retryAfterLogin(int cell);
};

HomeScreenStatistcs* buildStatisticsPanel(engine::GameObject* canvas);

}  // namespace bs
