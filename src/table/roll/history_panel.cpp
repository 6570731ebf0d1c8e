// The roll history: filling rows, keeping the newest nineteen and naming the hot and cold faces.
#include "table/roll/history_panel.h"

#include <algorithm>
#include <utility>

#include "presentation/general_fx.h"
#include "presentation/ui_kit.h"
#include "profile/craps_game_var.h"
#include "profile/local_player.h"

namespace bs {
namespace {

using engine::GameObject;

// These positions follow the order in which buildHistoryPanel adds the children of "Cells": Number
// 0, Divider 1, Die1 2, Die2 3, Equals 4, Divider2 5, Total 6. A cell added or moved there shifts
// them, and rolls would then be written into the wrong cells.
constexpr int kNumberChild = 0, kFirstDieChild = 2, kSecondDieChild = 3, kTotalChild = 6;

// A missing row, child or text component is passed over, so a template with fewer cells still
// fills the ones it has.
void setText(GameObject* row, int index, const std::string& text) {
    GameObject* child = row ? row->child(index) : nullptr;
    if (auto* t = child ? child->get<engine::Text>() : nullptr) t->text = text;
}

// The die's picture; a caption under it, when the row has one, names the face as well.
void setDie(GameObject* row, int index, const std::string& sprite, int face) {
    GameObject* child = row ? row->child(index) : nullptr;
    if (!child) return;
    if (auto* image = child->get<engine::Image>()) image->sprite = sprite;
    if (auto* caption = child->getInChildren<engine::Text>(true)) caption->text = std::to_string(face);
}

void playButtonClick() {
    if (GeneralFX::instance) GeneralFX::instance->PlayClip("buttonclick");
}

void show(GameObject* object, bool shown) {
    if (object) object->setActive(shown);
}

}  // namespace

void HistoryPanel::awake() {
    Instance = this;
    addtoscroll();
}

// Seeds every face with one count, so a face that has not been rolled can still be named cold.
// After a first roll of 3 and 3, face 3 stands at three and the others at one; the tie for cold
// goes to face 1, the earliest in the list.
void HistoryPanel::start() {
    for (int face = 1; face <= 6; ++face) HotAndColdNo.push_back(face);
}

// The check keeps a panel that has since taken over Instance from being unregistered when an older
// one goes.
void HistoryPanel::onDestroy() {
    if (Instance == this) Instance = nullptr;
}

void HistoryPanel::DuplicateHistoryObject(int dice1, int dice2) {
    // A failed face read-out must not pick a picture outside the set or count as a face.
    if (dice1 < 1 || dice1 > 6 || dice2 < 1 || dice2 > 6) {
        CrapsGameVar::LogString("history: roll " + std::to_string(dice1) + "," + std::to_string(dice2) +
                                " is not two dice faces; not listed");
        return;
    }
    if (!duplicateHistory) {
        CrapsGameVar::LogString("history: no row template");
        return;
    }
    // Made outside the list, so that the list's last child is still the oldest row below.
    GameObject* row = SetDiceHistorySprite(dice1, dice2, duplicateHistory->clone(nullptr));
    // The row only waits here: addtoscroll moves it into the list and empties the queue straight
    // away.
    history.emplace_back(row);
    addtoscroll();
}

// Expects both faces in 1 to 6, as DuplicateHistoryObject has checked, because they index the
// picture set directly. The faces and the running count are recorded even when `obj` is null; only
// the cell writes are skipped.
GameObject* HistoryPanel::SetDiceHistorySprite(int dice1, int dice2, GameObject* obj) {
    HotAndColdNo.push_back(dice1);
    HotAndColdNo.push_back(dice2);
    GameObject* cells = obj ? obj->child(0) : nullptr;
    setDie(cells, kFirstDieChild, dice[static_cast<std::size_t>(dice1 - 1)], dice1);
    setDie(cells, kSecondDieChild, dice[static_cast<std::size_t>(dice2 - 1)], dice2);
    setText(cells, kNumberChild, std::to_string(count));
    setText(cells, kTotalChild, std::to_string(dice1 + dice2));
    count += 1;
    // The new row is not in the container yet, so the last child is the oldest listed one, and
    // removing it makes room before addtoscroll puts the new row on top.
    if (count > kMaxRows + 1 && Scrollcontainer && Scrollcontainer->childCount() > 0) {
        // At once, not at the end of the frame: several rolls listed in one frame (a table
        // rebuilding its history) must each drop their own oldest row.
        engine::destroyImmediate(Scrollcontainer->child(Scrollcontainer->childCount() - 1));
    }
    const int task = LocalPlayer::Activetask2();
    // The count is already one past the number just written, so task 2 is met as row 19 is filled
    // and task 4 as row 29 is. Testing for equality keeps later rolls from reporting the task
    // again.
    if ((count == 20 && task == 2) || (count == 30 && task == 4)) LocalPlayer::DailyRoundtask(true);
    return obj;
}

// Each waiting row goes in at index 0, so the one queued last ends on top. Rows are placed before
// the face check because they must show even while there are too few faces to name hot and cold.
void HistoryPanel::addtoscroll() {
    if (Scrollcontainer) {
        for (const auto& pending : history)
            if (GameObject* row = pending.get()) {
                row->setParent(Scrollcontainer);
                row->setSiblingIndex(0);
            }
        layoutRows();
    }
    history.clear();
    // Until enough faces are in, the two texts keep what they show, which is "-" as built.
    if (HotAndColdNo.size() < kMinFacesForHotCold) return;
    const auto [hot, cold] = hotAndCold(HotAndColdNo);
    if (HotNumber) HotNumber->text = std::to_string(hot);
    if (ColdNumber) ColdNumber->text = std::to_string(cold);
}

// Only faces present in the list compete. For 3, 5, 3, 5, 2 the counts are 3:2, 5:2 and 2:1, so
// hot is 3, which came before 5, and cold is 2. An empty list gives 0 and 0.
std::pair<int, int> HistoryPanel::hotAndCold(const std::vector<int>& faces) {
    // Faces in the order they first came up, with their counts.
    std::vector<std::pair<int, int>> seen;
    for (int face : faces) {
        auto it = std::find_if(seen.begin(), seen.end(), [face](const auto& s) { return s.first == face; });
        if (it == seen.end())
            seen.emplace_back(face, 1);
        else
            ++it->second;
    }
    if (seen.empty()) return {0, 0};
    // Both searches return the first of equal elements, which is the face seen first.
    const auto byCount = [](const auto& a, const auto& b) { return a.second < b.second; };
    return {std::max_element(seen.begin(), seen.end(), byCount)->first,
            std::min_element(seen.begin(), seen.end(), byCount)->first};
}

// The caller must have checked Scrollcontainer. Positions are measured from the container's
// centre: with a height of 760 and rows of 40, the first row would sit at 380 - 20 = 360 and the
// second at 320.
void HistoryPanel::layoutRows() {
    const float top = Scrollcontainer->size.y / 2 - rowHeight / 2;
    for (int i = 0; i < Scrollcontainer->childCount(); ++i)
        Scrollcontainer->child(i)->localPosition = {0, top - rowHeight * static_cast<float>(i), 0};
}

void HistoryPanel::Display() {
    playButtonClick();
    show(panel, true);
    show(HistoryBtnOn, false);
    show(HistoryBtnOff, true);
}

void HistoryPanel::Back() {
    playButtonClick();
    show(panel, false);
    show(HistoryBtnOn, true);
    show(HistoryBtnOff, false);
}

// The seeds from start go too, so afterwards only faces really rolled can be hot or cold. Rows
// already listed and the running row number stay.
void HistoryPanel::resetHistoryPanel() {
    history.clear();
    HotAndColdNo.clear();
}

void HistoryPanel::offerRecall() { show(RecallBtn, true); }

bool HistoryPanel::recallShowing() const { return recallList && recallList->activeSelf(); }

// Switches between the rolls and the recalled rounds, judging by whether the recall list is
// active, so no separate flag can drift from the screen.
void HistoryPanel::Recall() {
    playButtonClick();
    auto* label = RecallBtn ? RecallBtn->getInChildren<engine::Text>(true) : nullptr;
    if (recallShowing()) {
        show(recallList, false);
        show(Scrollcontainer, true);
        if (label) label->text = "LAST 10";
        return;
    }
    // Opened empty before the signal goes out: a listener that answers at once through ShowRecall
    // would otherwise have its rows wiped by this call.
    ShowRecall({});
    if (label) label->text = "ROLLS";
    recallAsked.emit();
}

void HistoryPanel::ShowRecall(std::vector<RecallRow> rows) {
    // Rows come oldest first, so the surplus is cut from the front and the newest remain.
    if (rows.size() > kRecallRows) rows.erase(rows.begin(), rows.end() - static_cast<std::ptrdiff_t>(kRecallRows));
    recallRows = std::move(rows);
    if (!recallList) return;
    show(Scrollcontainer, false);
    show(recallList, true);
    while (recallList->childCount() > 0) engine::destroyImmediate(recallList->child(0));
    // This text also stands while an answer is awaited, since Recall opens the list with no rows.
    if (recallRows.empty()) {
        ui::makeText(recallList, "RecallEmpty", "No rounds played online yet", {0, 330}, {440, 50}, 26);
        return;
    }
    // Newest on top, as the rolls are.
    const float rowStep = 74;
    // With the built height of 760 the first row is centred at 380 - 37 = 343 and the next at 269;
    // ten rows take 740 and still fit.
    float y = recallList->size.y / 2 - rowStep / 2;
    for (auto it = recallRows.rbegin(); it != recallRows.rend(); ++it, y -= rowStep) {
        GameObject* row = ui::makePanel(recallList, "RecallRow", {440, rowStep - 6}, {1, 1, 1, 0.06f}, {0, y});
        const engine::Color verdict = it->checked ? engine::Color{0.45f, 0.9f, 0.5f, 1} : engine::Color{1.0f, 0.4f, 0.35f, 1};
        ui::makeText(row, "Title", it->title, {0, 15}, {430, 34}, 22, verdict);
        ui::makeText(row, "Detail", it->detail, {0, -17}, {430, 30}, 19, {0.8f, 0.82f, 0.85f, 1});
    }
}

// The component is put on the holder rather than on the panel that Display and Back switch, so
// closing the list does not deactivate the object it lives on.
HistoryPanel* buildHistoryPanel(GameObject* canvas) {
    GameObject* holder = GameObject::create("RollHistory", canvas);
    ui::place(holder, {}, ui::kReference);

    GameObject* panel = ui::makePanel(holder, "HistoryPanel", {480, 900}, ui::kPanelColour, {600, -70});
    panel->setActive(false);
    ui::makeText(panel, "Title", "ROLL HISTORY", {-60, 405}, {340, 64}, 42, ui::kButtonColour)->bold = true;
    // The recall of the last rounds: shown by a table that offers it.
    engine::Button* recall = ui::makeButton(panel, "RecallBtn", "LAST 10", {165, 405}, {130, 56}, ui::kButtonAltColour);
    recall->gameObject()->setActive(false);
    ui::makeText(panel, "HotLabel", "HOT", {-150, 345}, {110, 50}, 32, {1.0f, 0.45f, 0.3f, 1});
    engine::Text* hot = ui::makeText(panel, "HotNumber", "-", {-75, 345}, {70, 50}, 40);
    ui::makeText(panel, "ColdLabel", "COLD", {70, 345}, {110, 50}, 32, {0.45f, 0.7f, 1.0f, 1});
    engine::Text* cold = ui::makeText(panel, "ColdNumber", "-", {150, 345}, {70, 50}, 40);
    GameObject* list = GameObject::create("Scrollcontainer", panel);
    ui::place(list, {0, -70}, {440, 760});
    // Shares the place and size of the roll list, as Recall and ShowRecall show one of the two at
    // a time.
    GameObject* recallList = GameObject::create("RecallList", panel);
    ui::place(recallList, {0, -70}, {440, 760});
    recallList->setActive(false);

    // The toggles sit above the open list, so the closing one is never covered by it.
    engine::Button* on = ui::makeButton(holder, "HistoryBtnOn", "HISTORY", {740, 430}, {220, 80});
    engine::Button* off = ui::makeButton(holder, "HistoryBtnOff", "CLOSE", {740, 430}, {220, 80}, ui::kButtonAltColour);
    on->gameObject()->get<engine::Image>()->sprite = "table/button_history";
    off->gameObject()->get<engine::Image>()->sprite = "table/button_history";
    off->gameObject()->setActive(false);

    // The row template sits under a hidden holder so that it never shows itself.
    GameObject* templates = GameObject::create("HistoryTemplates", holder);
    templates->setActive(false);
    GameObject* row = ui::makePanel(templates, "HistoryRow", {440, 36}, {1, 1, 1, 0.06f});
    // Must stay the row's first child: SetDiceHistorySprite reaches the cells through child(0).
    GameObject* cells = GameObject::create("Cells", row);
    ui::place(cells, {}, {440, 36});
    ui::makeText(cells, "Number", "", {-180, 0}, {70, 36}, 26, {0.8f, 0.82f, 0.85f, 1});
    ui::makeImage(cells, "Divider", "", {-140, 0}, {2, 28}, {1, 1, 1, 0.25f});
    for (const char* name : {"Die1", "Die2"}) {
        // The fourth character tells "Die1" from "Die2"; the centres lie 44 apart, leaving a gap
        // of 12 between pictures 32 wide.
        const float x = name[3] == '1' ? -80.0f : -36.0f;
        engine::Image* die = ui::makeImage(cells, name, "", {x, 0}, {32, 32});
        // The face's number, for what reads the row; the die's picture shows it on screen.
        engine::Text* face = ui::makeText(die->gameObject(), "Face", "", {}, {32, 32}, 24, {0.1f, 0.1f, 0.12f, 1});
        face->bold = true;
        face->setEnabled(false);
    }
    ui::makeText(cells, "Equals", "=", {20, 0}, {40, 36}, 28);
    ui::makeImage(cells, "Divider2", "", {70, 0}, {2, 28}, {1, 1, 1, 0.25f});
    ui::makeText(cells, "Total", "", {140, 0}, {90, 36}, 30, ui::kButtonColour);

    auto* history = holder->addWith<HistoryPanel>([&](HistoryPanel& h) {
        h.duplicateHistory = row;
        h.Scrollcontainer = list;
        h.HistoryBtnOn = on->gameObject();
        h.HistoryBtnOff = off->gameObject();
        h.HotNumber = hot;
        h.ColdNumber = cold;
        h.panel = panel;
        h.RecallBtn = recall->gameObject();
        h.recallList = recallList;
    });
    // The listeners hold a plain pointer to the component; the buttons sit under the same holder
    // as it does.
    recall->addListener([history] { history->Recall(); });
    on->addListener([history] { history->Display(); });
    off->addListener([history] { history->Back(); });
    return history;
}

}  // namespace bs
