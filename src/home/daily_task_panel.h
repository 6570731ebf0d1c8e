// The rewards panel: the day's four tasks, the achievements and the badges, one tab at a time.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/object.h"
#include "engine/widgets.h"
#include "home/home_panel.h"
#include "offline/singleplayer_lobby.h"
#include "profile/play_records.h"

namespace bs {

// One achievement's row in the achievements tab.
class RewardBar : public engine::Behaviour<RewardBar> {
public:
    engine::Text* taskText = nullptr;
    engine::Text* rewardText = nullptr;
    engine::Text* progressText = nullptr;
    engine::GameObject* progressBar = nullptr;
    engine::Image* fill = nullptr;
    engine::Image* background = nullptr;
    engine::Image* bullet = nullptr;
    engine::Button* collectButton = nullptr;
    int rewardIndex = -1;
    std::int64_t rewardAmount = 0;

    // Finds its parts among its own children (a copy of the template must not point at the
    // template's).
    void bind();
    void SetRewardTask(const std::string& TaskName, std::int64_t RewardAmount, const std::string& ProgressText,
                       float Fillamount, RewardStatus::Status barStatus, int RewardIndex);
};

// The achievements tab: bars made from a template, collecting.
class HomeSceneRewards : public engine::Behaviour<HomeSceneRewards> {
public:
    static inline HomeSceneRewards* instance = nullptr;

    engine::GameObject* barTemplate = nullptr;
    engine::GameObject* barParent = nullptr;
    std::array<SpriteLook, 3> CollectBtnSprite;
    std::vector<SpriteLook> bullets;
    std::vector<RewardStatus::Status> statuses;

    void awake() override;
    void onDestroy() override;

    void InitilizerewardData();
    void showReward();
    void onRewardsCollectClick(int rewardsIndex, std::int64_t rewardamount);
    std::vector<RewardBar*> bars() const;

private:
    void GenerateRewardBar();
    std::size_t bulletCounter_ = 0;
};

// Sits on the rewards panel's object, hidden until Display().
class HomeSceneDailyTask : public engine::Behaviour<HomeSceneDailyTask>, public HomePanel {
public:
    static inline HomeSceneDailyTask* instance = nullptr;

    struct Slot {
        engine::Text* task = nullptr;
        engine::Text* reward = nullptr;
        engine::Button* collect = nullptr;
        engine::GameObject* collectedMark = nullptr;
    };
    std::array<Slot, 4> slots;
    std::array<SpriteLook, 2> collect;  // 0 not completed, 1 completed
    engine::Image* progressFill = nullptr;
    engine::Text* progressText = nullptr;
    engine::Text* DailyTaskTimeleftHR = nullptr;
    engine::Text* DailyTaskTimeleftMIN = nullptr;
    engine::Text* DailyTaskTimeleftSEC = nullptr;
    engine::Text* Balance = nullptr;
    engine::GameObject* DailytaskTab = nullptr;
    engine::GameObject* RewardTab = nullptr;
    engine::GameObject* BadgesTab = nullptr;
    std::array<engine::Image*, 3> tabButtons{};
    std::array<SpriteLook, 3> TabsSprite;
    HomeSceneRewards* rewards = nullptr;
    int currentTab = 0;

    void awake() override;
    void onDestroy() override;
    void update() override;

    void Display() override;
    void Hide() override;
    void ChoseTab(int TabIndex);
    // The chosen tab in its picture, the others plain.
    void styleTabs(int TabIndex);
    void onCollectButton(int index);
    // Shows the four slots as the profile holds them.
    void SetDailyTaskfromRecord();
    void UpdateDailytasktimeAndProgress();
};

// Builds the rewards panel under the interface root.
HomeSceneDailyTask* buildDailyTaskPanel(engine::GameObject* canvas);

}  // namespace bs
