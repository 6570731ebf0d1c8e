// The rewards panel: the daily tasks tab, the achievements tab with its bars, the badges tab.
#include "home/daily_task_panel.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "home/daily_tasks.h"
#include "home/home_ui_handler.h"
#include "presentation/general_fx.h"
#include "presentation/ui_kit.h"
#include "profile/game_rewards.h"
#include "profile/local_player.h"
#include "profile/money_text.h"

namespace bs {
namespace {

using engine::GameObject;
using Status = RewardStatus::Status;

// May be null, so callers test the result before they play a sound or show a toast.
GeneralFX* fx() { return GeneralFX::instance; }

// Without a GeneralFX the message is dropped. Without a home screen the toast still goes out, with
// a null parent.
void toast(const std::string& message) {
    if (fx()) fx()->ShowToast(message, 2, HomeSceneUIHandler::Instance ? HomeSceneUIHandler::Instance->ToastPanel : nullptr);
}

void refreshHome() {
    if (HomeSceneUIHandler* home = HomeSceneUIHandler::Instance) home->updateUI();
}

// Plain digits with no grouping, as in "$25000". The balance labels go through ToBT instead.
std::string dollars(std::int64_t amount) { return "$" + std::to_string(amount); }

// Pads to at least two digits and never cuts: 5 gives "05" and 123 gives "123". The longest 64-bit
// value takes 20 characters with its sign, so it fits the buffer along with the terminator.
std::string twoDigits(std::int64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "%02lld", static_cast<long long>(value));
    return text;
}

// Accepts null, so callers can pass tabs and marks that were never assigned.
void show(GameObject* object, bool shown) {
    if (object) object->setActive(shown);
}

constexpr engine::Color kGold{0.86f, 0.66f, 0.19f, 1.0f};
constexpr engine::Color kSoft{0.85f, 0.88f, 0.9f, 1.0f};
constexpr engine::Color kRow{0.1f, 0.13f, 0.18f, 1.0f};
constexpr engine::Color kGrey{0.34f, 0.36f, 0.4f, 1.0f};
constexpr engine::Color kDoneGreen{0.2f, 0.62f, 0.3f, 1.0f};
// The badges, one per achievement, in the achievements' order.
constexpr int kBadgeCount = 11;
// The index is the badge number, shared with the "Badge" tile names and the picture names. The
// array's size is fixed, so leaving a name out would still compile and put a null pointer at the
// end.
constexpr std::array<const char*, kBadgeCount> kBadgeNames = {"RISING STAR", "VETERAN",    "HIGH ROLLER", "EXPLORER",
                                                              "TOP SCORER",  "LEADER",     "MAX BET",     "GENEROUS",
                                                              "HOT STREAK",  "TOURNAMENT", "PRIVATE ROOM"};
// A badge not yet earned: its picture in shadow.
constexpr engine::Color kUnearned{0.32f, 0.33f, 0.36f, 0.9f};

}  // namespace

// ---- achievement bars ----

void RewardBar::SetRewardTask(const std::string& TaskName, std::int64_t RewardAmount, const std::string& ProgressText,
                              float Fillamount, Status barStatus, int RewardIndex) {
    // Both values are kept for later: bars() sorts by the index, and GenerateRewardBar reads the
    // amount back for the collect button's listener.
    rewardIndex = RewardIndex;
    rewardAmount = RewardAmount;
    if (taskText) taskText->text = TaskName;
    if (rewardText) rewardText->text = dollars(RewardAmount);
    // "nobar" is a marker and not a text to show: it hides both the bar and its caption. An empty
    // ProgressText would leave them visible.
    const bool noBar = ProgressText == "nobar";
    if (progressText) {
        progressText->text = noBar ? std::string() : ProgressText;
        progressText->gameObject()->setActive(!noBar);
    }
    show(progressBar, !noBar);
    if (fill) fill->fillAmount = Fillamount;
    // A collected row loses its amount and fades to 35% opacity. The other branch restores both,
    // so the same bar can be filled again with another status.
    const bool collected = barStatus == Status::Collected;
    if (rewardText) rewardText->gameObject()->setActive(!collected);
    if (background) background->color.a = collected ? 0.35f : 1.0f;
}

// Finds the fields by child name under this object, so that a bar cloned from the template works
// on its own children. The names must match those given in buildBarTemplate. A child that is not
// found leaves its field null, which SetRewardTask tolerates.
void RewardBar::bind() {
    GameObject* root = gameObject();
    auto textOf = [root](const char* name) {
        GameObject* object = root->find(name);
        return object ? object->get<engine::Text>() : nullptr;
    };
    taskText = textOf("TaskText");
    rewardText = textOf("RewardText");
    progressText = textOf("ProgressText");
    progressBar = root->find("ProgressBar");
    fill = progressBar && progressBar->find("Fill") ? progressBar->find("Fill")->get<engine::Image>() : nullptr;
    background = root->get<engine::Image>();
    bullet = root->find("Bullet") ? root->find("Bullet")->get<engine::Image>() : nullptr;
    // Looked up by its plain name, so bind() has to run before GenerateRewardBar adds the index to
    // that name.
    GameObject* button = root->find("rewardcollect");
    collectButton = button ? button->get<engine::Button>() : nullptr;
}

void HomeSceneRewards::awake() { instance = this; }

// The test keeps an object that is destroyed late from clearing the pointer of a newer one that
// has already taken its place.
void HomeSceneRewards::onDestroy() {
    if (instance == this) instance = nullptr;
}

// Runs SetRewards first and then copies the status of each task, so the copy reflects what
// SetRewards left behind. It draws nothing; showReward does that.
void HomeSceneRewards::InitilizerewardData() {
    GameRewards::SetRewards();
    statuses.assign(GameRewards::kRewardCount, Status::NotComplete);
    for (std::size_t i = 0; i < statuses.size(); ++i) statuses[i] = GameRewards::RewardStatusEnum.task(i);
}

// Brings the statuses up to date before the rows are drawn. GenerateRewardBar indexes `statuses`
// without a bounds check, so the vector must hold kRewardCount entries by then, which the assign
// ensures.
void HomeSceneRewards::showReward() {
    GameRewards::CheckforRewardStatus();
    statuses.assign(GameRewards::kRewardCount, Status::NotComplete);
    for (std::size_t i = 0; i < statuses.size(); ++i) statuses[i] = GameRewards::RewardStatusEnum.task(i);
    GenerateRewardBar();
}

// Returns the bars by reward index, whatever their order under the parent. Children without a
// RewardBar are skipped, and a missing parent gives an empty list.
std::vector<RewardBar*> HomeSceneRewards::bars() const {
    std::vector<RewardBar*> out;
    if (!barParent) return out;
    for (int i = 0; i < barParent->childCount(); ++i)
        if (auto* bar = barParent->child(i)->get<RewardBar>()) out.push_back(bar);
    std::sort(out.begin(), out.end(), [](const RewardBar* a, const RewardBar* b) { return a->rewardIndex < b->rewardIndex; });
    return out;
}

// Rebuilds the whole list from `statuses` and the GameRewards tables. Old rows are removed from
// the last to the first, so the indices still to visit stay valid. The template lives under
// another parent and survives the clearing.
void HomeSceneRewards::GenerateRewardBar() {
    if (!barParent || !barTemplate) return;
    for (int i = barParent->childCount() - 1; i >= 0; --i) engine::destroyImmediate(barParent->child(i));
    for (int index = 0; index < GameRewards::kRewardCount; ++index) {
        GameObject* object = barTemplate->clone(barParent);
        object->name = "RewardBar" + std::to_string(index);
        object->setActive(true);
        // Two columns of six rows.
        const float x = index < 6 ? -395.0f : 395.0f;
        // Index 8 lands in the right column, third row: 8 % 6 = 2, so y = 215 - 216 = -1. The step
        // of 108 leaves 8 units between rows 100 high. An index of 12 or more would fall on top of
        // a row already in the right column.
        const float y = 215.0f - 108.0f * static_cast<float>(index % 6);
        object->localPosition = {x, y, 0};
        auto* bar = object->get<RewardBar>();
        bar->bind();
        // Both tables are searched by index. A reward missing from them still gets a row, with an
        // empty text or an amount of 0.
        const auto text = GameRewards::RewardsTask.find(index);
        const auto value = GameRewards::RewardValues.find(index);
        const GameRewards::Progress progress = GameRewards::ProgressOf(index);
        const Status status = statuses[static_cast<std::size_t>(index)];
        bar->SetRewardTask(text == GameRewards::RewardsTask.end() ? std::string() : text->second,
                           value == GameRewards::RewardValues.end() ? 0 : value->second, progress.text, progress.fill,
                           status, index);
        if (bar->collectButton) {
            bar->collectButton->gameObject()->name = "rewardcollect" + std::to_string(index);
            // The numeric value of the status picks the look, so CollectBtnSprite must follow the
            // order of the Status enum.
            CollectBtnSprite[static_cast<std::size_t>(status)].applyTo(bar->collectButton->gameObject()->get<engine::Image>());
            if (auto* label = bar->collectButton->gameObject()->getInChildren<engine::Text>(true))
                label->text = status == Status::Collected ? "DONE" : "COLLECT";
            // Index and amount are captured by value, so a click hands Collect the figures this
            // row was drawn with.
            const std::int64_t amount = bar->rewardAmount;
            bar->collectButton->removeAllListeners();
            bar->collectButton->addListener(this, [this, index, amount] { onRewardsCollectClick(index, amount); });
        }
        // The counter runs on from one rebuild to the next, so a row's bullet may change colour
        // when the list is redrawn. With four bullets, a counter of 5 picks bullet 1.
        if (!bullets.empty()) bullets[bulletCounter_++ % bullets.size()].applyTo(bar->bullet);
    }
}

// GameRewards::Collect decides the outcome. The two refusals show a toast and return, leaving the
// list and the balance label alone; just a paid reward goes on to the redraw and the save.
void HomeSceneRewards::onRewardsCollectClick(int rewardsIndex, std::int64_t rewardamount) {
    switch (GameRewards::Collect(rewardsIndex, rewardamount)) {
    case GameRewards::CollectResult::AlreadyCollected: toast("You have already Completed this task"); return;
    case GameRewards::CollectResult::NotComplete: toast("This task is not yet complete"); return;
    case GameRewards::CollectResult::Paid: break;
    }
    toast("You have recieved $" + std::to_string(rewardamount) + " chips");
    // The statuses are read again after the payment, so the row just collected is redrawn as
    // "DONE" and faded.
    InitilizerewardData();
    showReward();
    // The balance label belongs to the panel around this tab, so it is reached through that
    // panel's instance and skipped when there is none.
    if (HomeSceneDailyTask* panel = HomeSceneDailyTask::instance; panel && panel->Balance)
        panel->Balance->text = "$" + ToBT(LocalPlayer::balance());
    // The collected mark is saved together with the chips, so a restart cannot pay it again.
    GameRewards::SaveRewardData();
    refreshHome();
}

// ---- daily tasks ----

void HomeSceneDailyTask::awake() { instance = this; }

void HomeSceneDailyTask::onDestroy() {
    if (instance == this) instance = nullptr;
}

// Fills the slots and the countdown on opening, since update() does nothing while the panel is
// closed. If the day ran out in the meantime, the countdown call starts the new day and draws the
// slots again. The tab chosen last stays in front, because the tabs are not touched here.
void HomeSceneDailyTask::Display() {
    isActive = true;
    LocalPlayer::MystryOnSceneload(false);
    gameObject()->setActive(true);
    SetDailyTaskfromRecord();
    UpdateDailytasktimeAndProgress();
    if (Balance) Balance->text = "$" + ToBT(LocalPlayer::balance());
    refreshHome();
}

// Whether the panel was open is noted before the flag is cleared, so hiding a closed panel makes
// no sound. Clearing isActive also stops the countdown in update().
void HomeSceneDailyTask::Hide() {
    const bool wasOpen = isActive || gameObject()->activeSelf();
    isActive = false;
    if (wasOpen && fx()) fx()->PlayClip("close_button_sound");
    gameObject()->setActive(false);
}

// Gives the chosen tab its own look and the others the idle one. It changes looks alone; ChoseTab
// switches the contents. An index that matches no tab leaves them all idle.
void HomeSceneDailyTask::styleTabs(int TabIndex) {
    for (std::size_t i = 0; i < tabButtons.size(); ++i) {
        const bool chosen = static_cast<int>(i) == TabIndex;
        (chosen ? TabsSprite[i] : SpriteLook{"tab_idle", ui::kBarBackColour}).applyTo(tabButtons[i]);
        if (!tabButtons[i]) continue;
        if (auto* label = tabButtons[i]->gameObject()->getInChildren<engine::Text>(true))
            label->color = chosen ? ui::kButtonTextColour : kSoft;
    }
}

// The click sounds before the range check, so an index outside 0 to 2 is heard but changes
// nothing.
void HomeSceneDailyTask::ChoseTab(int TabIndex) {
    if (fx()) fx()->PlayClip("buttonclick");
    if (TabIndex < 0 || TabIndex > 2) return;
    currentTab = TabIndex;
    styleTabs(TabIndex);
    // The badges are refreshed when their tab is chosen, not while it stays open. They light up by
    // count from the first tile: a BadgesNo of 3 colours tiles 0 to 2 and leaves 3 to 10 dim.
    if (TabIndex == 2 && BadgesTab) {
        if (GameObject* caption = BadgesTab->find("Caption"))
            caption->get<engine::Text>()->text = "Badges earned: " + std::to_string(GameRewards::playerStats.BadgesNo);
        // The earned badges in their colours, the others dim.
        for (int i = 0; i < kBadgeCount; ++i)
            if (GameObject* tile = BadgesTab->find("Badge" + std::to_string(i)))
                if (GameObject* medal = tile->find("Medal"))
                    medal->get<engine::Image>()->color =
                        i < GameRewards::playerStats.BadgesNo ? engine::Color::white() : kUnearned;
    }
    show(DailytaskTab, TabIndex == 0);
    show(RewardTab, TabIndex == 1);
    show(BadgesTab, TabIndex == 2);
    // Each visit to the achievements tab checks the statuses again and rebuilds the rows, so
    // progress made since the last visit shows up.
    if (TabIndex == 1 && rewards) rewards->showReward();
}

// Redraws the slots from the daily_tasks record and keeps no copy of its own, so it must be called
// after anything that changes the record. Slots count from 1 there and from 0 in the `slots`
// array.
void HomeSceneDailyTask::SetDailyTaskfromRecord() {
    for (int slot = 1; slot <= daily_tasks::kSlots; ++slot) {
        Slot& s = slots[static_cast<std::size_t>(slot - 1)];
        if (s.task) s.task->text = daily_tasks::taskText(daily_tasks::activeTask(slot));
        if (s.reward) s.reward->text = dollars(daily_tasks::reward(slot));
        const bool collected = daily_tasks::collected(slot);
        // The mark and the collect button occupy the same place, so exactly one of them is
        // switched on.
        show(s.collectedMark, collected);
        if (s.collect) {
            s.collect->gameObject()->setActive(!collected);
            // Look 1, gold, means completed and ready to collect; look 0, grey, means not
            // completed yet.
            collect[daily_tasks::completed(slot) ? 1 : 0].applyTo(s.collect->gameObject()->get<engine::Image>());
        }
    }
}

// Takes the button's zero-based index. The slots are redrawn before the result is examined, so the
// row matches the record on both paths. An empty result means nothing was paid, and the function
// returns before the amount is read.
void HomeSceneDailyTask::onCollectButton(int index) {
    const int slot = index + 1;
    const auto paid = daily_tasks::collect(slot);
    SetDailyTaskfromRecord();
    if (!paid) {
        toast("Task is not yet completed");
        return;
    }
    toast("You have recieved $" + std::to_string(*paid) + "Chips");
    if (Balance) Balance->text = "$" + ToBT(LocalPlayer::balance());
    LocalPlayer::SaveLocalPlayer();
    refreshHome();
}

// Splits the seconds left into three labels: 7384 gives "02", "03" and "04", since 7384 % 3600 =
// 184 and 184 / 60 = 3.
void HomeSceneDailyTask::UpdateDailytasktimeAndProgress() {
    const std::int64_t left = daily_tasks::secondsLeft();
    if (DailyTaskTimeleftHR) DailyTaskTimeleftHR->text = twoDigits(left / 3600);
    if (DailyTaskTimeleftMIN) DailyTaskTimeleftMIN->text = twoDigits(left % 3600 / 60);
    if (DailyTaskTimeleftSEC) DailyTaskTimeleftSEC->text = twoDigits(left % 60);
    // The day has run out. The home screen's check is preferred and dayCheck stands in when there
    // is no home screen. The slots are redrawn afterwards, while the countdown labels show the new
    // time from the next call on.
    if (left <= 0) {
        if (HomeSceneUIHandler* home = HomeSceneUIHandler::Instance)
            home->DailytaskCheckAndSet();
        else
            daily_tasks::dayCheck();
        SetDailyTaskfromRecord();
    }
    // When there is no progress to report, the bar and its text keep what they showed before.
    if (const auto progress = daily_tasks::slot4Progress()) {
        if (progressFill) progressFill->fillAmount = progress->fill;
        if (progressText) progressText->text = progress->text;
    }
}

// Runs every frame while open, which also lets the day change under the player's eyes. While
// closed, that check waits for Display().
void HomeSceneDailyTask::update() {
    if (isActive) UpdateDailytasktimeAndProgress();
}

// ---- building ----

namespace {

// The label carries the given name and its box the name with "Box" added. The "00" stays until the
// first countdown update.
engine::Text* countdownBox(GameObject* parent, const char* name, float x) {
    GameObject* box = ui::makePanel(parent, std::string(name) + "Box", {96, 70}, ui::kBarBackColour, {x, 0});
    engine::Text* text = ui::makeText(box, name, "00", {}, {96, 70}, 48, kGold);
    text->bold = true;
    return text;
}

void buildDailyTab(GameObject* tab, HomeSceneDailyTask* panel) {
    GameObject* timer = GameObject::create("Timer", tab);
    ui::place(timer, {0, 235}, {1500, 80});
    ui::makeText(timer, "Caption", "New tasks in", {-250, 0}, {400, 70}, 40, kSoft, engine::Text::Align::Right);
    panel->DailyTaskTimeleftHR = countdownBox(timer, "DailyTaskTimeleftHR", 0);
    ui::makeText(timer, "Colon1", ":", {64, 0}, {30, 70}, 48, kGold);
    panel->DailyTaskTimeleftMIN = countdownBox(timer, "DailyTaskTimeleftMIN", 128);
    ui::makeText(timer, "Colon2", ":", {192, 0}, {30, 70}, 48, kGold);
    panel->DailyTaskTimeleftSEC = countdownBox(timer, "DailyTaskTimeleftSEC", 256);

    for (int slot = 1; slot <= 4; ++slot) {
        // Rows sit at 105, -45, -195 and -345. The step of 150 leaves 18 units between rows 132
        // high.
        const float y = 105.0f - 150.0f * static_cast<float>(slot - 1);
        GameObject* row = ui::makePanel(tab, "Slot" + std::to_string(slot), {1500, 132}, kRow, {0, y});
        GameObject* badge = ui::makePanel(row, "Number", {90, 90}, kGold, {-680, 0});
        ui::makeText(badge, "Digit", std::to_string(slot), {}, {90, 90}, 52, ui::kButtonTextColour)->bold = true;
        HomeSceneDailyTask::Slot& s = panel->slots[static_cast<std::size_t>(slot - 1)];
        // The fourth row's text is raised to make room for the progress bar beneath it.
        const float textY = slot == 4 ? 28.0f : 0.0f;
        s.task = ui::makeText(row, "TaskText", "", {-200, textY}, {820, 64}, 42, ui::kTextColour, engine::Text::Align::Left);
        s.reward = ui::makeText(row, "RewardText", "", {355, 0}, {260, 64}, 44, kGold);
        s.reward->bold = true;
        s.collect = ui::makeButton(row, "collect" + std::to_string(slot), "COLLECT", {610, 0}, {230, 90}, kGrey);
        const int index = slot - 1;
        s.collect->addListener(panel, [panel, index] { panel->onCollectButton(index); });
        // Same size and position as the collect button, which it replaces once the reward is
        // taken. It starts hidden until SetDailyTaskfromRecord reads the record.
        GameObject* mark = ui::makePanel(row, "CollectedMark", {230, 90}, kDoneGreen, {610, 0});
        ui::makeText(mark, "Label", "COLLECTED", {}, {230, 90}, 36)->bold = true;
        mark->setActive(false);
        s.collectedMark = mark;
        // Progress is reported for slot 4 alone, through slot4Progress, so no other row gets a
        // bar.
        if (slot == 4) {
            const ui::FillBar bar = ui::makeFillBar(row, "ProgressBar", {-290, -32}, {640, 26});
            panel->progressFill = bar.fill;
            panel->progressText = ui::makeText(row, "ProgressText", "", {150, -32}, {220, 40}, 30, kSoft,
                                               engine::Text::Align::Left);
        }
    }
}

// Builds the one row that GenerateRewardBar clones. bind() finds the children of each clone by the
// names given here, so a name changed in one place must be changed in the other.
GameObject* buildBarTemplate(GameObject* holder) {
    GameObject* bar = ui::makePanel(holder, "RewardBar", {770, 100}, kRow);
    auto* behaviour = bar->add<RewardBar>();
    behaviour->background = bar->get<engine::Image>();
    behaviour->bullet = ui::makeImage(bar, "Bullet", "", {-368, 0}, {16, 84}, kGold);
    behaviour->taskText = ui::makeText(bar, "TaskText", "", {-115, 18}, {470, 60}, 25, ui::kTextColour,
                                       engine::Text::Align::Left);
    const ui::FillBar progress = ui::makeFillBar(bar, "ProgressBar", {-190, -30}, {320, 18});
    behaviour->progressBar = progress.root;
    behaviour->fill = progress.fill;
    behaviour->progressText = ui::makeText(bar, "ProgressText", "", {45, -30}, {130, 30}, 22, kSoft,
                                           engine::Text::Align::Left);
    behaviour->rewardText = ui::makeText(bar, "RewardText", "", {265, 24}, {210, 44}, 30, kGold);
    behaviour->rewardText->bold = true;
    engine::Button* button = ui::makeButton(bar, "rewardcollect", "COLLECT", {265, -22}, {200, 46}, kGrey);
    button->gameObject()->find("Label")->get<engine::Text>()->fontSize = 26;
    behaviour->collectButton = button;
    return bar;
}

// ChoseTab later finds "Caption", the "Badge" tiles and their "Medal" by name to fill in the count
// and the colours.
void buildBadgesTab(GameObject* tab) {
    ui::makeText(tab, "Caption", "Badges earned: " + std::to_string(0), {0, 250}, {900, 60}, 40, kSoft);
    // One badge per achievement, in the achievements' order: four, four and three to a row.
    for (int i = 0; i < kBadgeCount; ++i) {
        // Rows 0 and 1 hold four tiles and the last row the remaining 11 - 8 = 3. This split works
        // for 9 to 12 badges; a thirteenth would start a row 3 and be centred with the wrong
        // count.
        const int row = i / 4, inRow = row < 2 ? 4 : kBadgeCount - 8;
        // Centres each row around 0: four tiles stand at -570, -190, 190 and 570, three at -380, 0
        // and 380.
        const float x = 380.0f * (static_cast<float>(i % 4) - static_cast<float>(inRow - 1) / 2);
        const float y = 110.0f - 205.0f * static_cast<float>(row);
        GameObject* tile = ui::makePanel(tab, std::string("Badge") + std::to_string(i), {350, 185}, kRow, {x, y});
        // Drawn dim until earned (see ChoseTab).
        ui::makeImage(tile, "Medal", "badges/badge" + std::to_string(i), {0, 22}, {115, 115}, kUnearned)->raycastTarget =
            false;
        ui::makeText(tile, "Name", kBadgeNames[static_cast<std::size_t>(i)], {0, -62}, {330, 44}, 28, kSoft)->bold = true;
    }
}

}  // namespace

// Builds the panel hidden, with the daily tab in front and the other two switched off. The widget
// pointers that the two behaviours use are assigned here.
HomeSceneDailyTask* buildDailyTaskPanel(GameObject* canvas) {
    GameObject* panel = ui::makeScreen(canvas, "DailyTaskPanel", {0, 0, 0, 0.72f});
    panel->setActive(false);
    GameObject* card = ui::makePanel(panel, "Card", {1640, 960}, ui::kPanelColour);
    ui::makeImage(card, "Ribbon", "", {0, 420}, {1640, 120}, ui::kButtonAltColour);
    ui::makeText(card, "Title", "REWARDS", {0, 420}, {700, 110}, ui::kTitleFont)->bold = true;
    GameObject* wallet = ui::makePanel(card, "Wallet", {320, 76}, ui::kBarBackColour, {-600, 420});
    engine::Text* balance = ui::makeText(wallet, "Balance", "", {}, {310, 70}, 42, kGold);
    balance->bold = true;

    auto* daily = panel->add<HomeSceneDailyTask>();
    daily->Balance = balance;
    // Indexed by completion: 0 while the task is open, 1 once it is completed.
    daily->collect = {SpriteLook{"collect_0", kGrey}, SpriteLook{"collect_1", kGold}};
    daily->TabsSprite = {SpriteLook{"tab_daily", kGold}, SpriteLook{"tab_rewards", kGold}, SpriteLook{"tab_badges", kGold}};

    // The tab strip.
    const char* tabNames[3] = {"dailytasktab", "achievementstab", "badgestab"};
    const char* tabLabels[3] = {"DAILY TASKS", "ACHIEVEMENTS", "BADGES"};
    for (int i = 0; i < 3; ++i) {
        // The tabs stand at -420, 0 and 420, 20 units apart. Their order must match ChoseTab's
        // indices and TabsSprite.
        engine::Button* tab = ui::makeButton(card, tabNames[i], tabLabels[i], {-420.0f + 420.0f * static_cast<float>(i), 310},
                                             {400, 84}, ui::kBarBackColour);
        tab->addListener(daily, [daily, i] { daily->ChoseTab(i); });
        daily->tabButtons[static_cast<std::size_t>(i)] = tab->gameObject()->get<engine::Image>();
    }
    engine::Button* close = ui::makeCloseButton(card, "dailytaskback", {1640, 960}, {80, 60});
    close->addListener(daily, [daily] { daily->Hide(); });

    GameObject* content = GameObject::create("Content", card);
    ui::place(content, {0, -60}, {1600, 760});

    GameObject* dailyTab = GameObject::create("DailytaskTab", content);
    ui::place(dailyTab, {}, {1600, 760});
    buildDailyTab(dailyTab, daily);
    daily->DailytaskTab = dailyTab;

    GameObject* rewardTab = GameObject::create("RewardTab", content);
    ui::place(rewardTab, {}, {1600, 760});
    auto* rewards = rewardTab->add<HomeSceneRewards>();
    // The inactive holder keeps the template out of sight. It sits beside "RewardBars" and not
    // inside it, so clearing the list does not destroy the template.
    GameObject* holder = GameObject::create("BarTemplates", rewardTab);
    holder->setActive(false);
    rewards->barTemplate = buildBarTemplate(holder);
    GameObject* list = GameObject::create("RewardBars", rewardTab);
    ui::place(list, {0, -15}, {1600, 700});
    rewards->barParent = list;
    rewards->CollectBtnSprite = {SpriteLook{"reward_collect_0", kGrey}, SpriteLook{"reward_collect_1", kGold},
                                 SpriteLook{"reward_collect_2", kDoneGreen}};
    rewards->bullets = {SpriteLook{"bullet_0", kGold}, SpriteLook{"bullet_1", {0.3f, 0.6f, 0.85f, 1}},
                        SpriteLook{"bullet_2", {0.62f, 0.12f, 0.12f, 1}}, SpriteLook{"bullet_3", kDoneGreen}};
    // The list is still empty here; its rows are made by showReward when the tab is first chosen.
    rewardTab->setActive(false);
    daily->RewardTab = rewardTab;
    daily->rewards = rewards;

    GameObject* badgesTab = GameObject::create("BadgesTab", content);
    ui::place(badgesTab, {}, {1600, 760});
    buildBadgesTab(badgesTab);
    badgesTab->setActive(false);
    daily->BadgesTab = badgesTab;

    // Styles the strip directly, because ChoseTab would also play the click sound.
    daily->styleTabs(0);
    return daily;
}

}  // namespace bs
