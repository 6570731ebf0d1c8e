// The roll history of a table visit: one row per roll, newest on top, and the hot and cold faces.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/signal.h"
#include "engine/widgets.h"

namespace bs {

// One of the player's recalled rounds as the panel lists it; the online table fills it in after
// checking the round itself.
struct RecallRow {
    std::string title;   // round, table, dice and the check's verdict
    std::string detail;  // seed, bets and what was paid
    std::string seed;
    bool checked = false;
};

// Lives on an object that stays shown for the whole table scene, so that rolls are listed
// while the list itself is hidden; `panel` is what the two toggles show and hide.
//
// A row is a copy of `duplicateHistory`, whose one child holds by position: 0 the row
// number, 2 and 3 the two dice pictures, 6 the total.
class HistoryPanel : public engine::Behaviour<HistoryPanel> {
public:
    static inline HistoryPanel* Instance = nullptr;

    // At most this many rows stay in the list once the twentieth roll is in.
    static constexpr int kMaxRows = 19;
    // Fewer faces than this and the hot and cold labels keep their text.
    static constexpr std::size_t kMinFacesForHotCold = 15;

    engine::GameObject* duplicateHistory = nullptr;
    engine::GameObject* Scrollcontainer = nullptr;
    // Dice pictures by face − 1; the dice colour choice swaps in another set.
    std::array<std::string, 6> dice{"dice_white_1", "dice_white_2", "dice_white_3",
                                    "dice_white_4", "dice_white_5", "dice_white_6"};
    engine::GameObject* HistoryBtnOn = nullptr;
    engine::GameObject* HistoryBtnOff = nullptr;
    engine::Text* HotNumber = nullptr;
    engine::Text* ColdNumber = nullptr;
    // The list and its frame, shown and hidden by the toggles.
    engine::GameObject* panel = nullptr;
    // Height of one row in the list, for laying the rows out top down.
    float rowHeight = 40;

    // The recall of the player's last rounds, offered by the online table: the button asks for
    // it (`recallAsked`), the answer is listed over the rolls until the button is pressed again.
    static constexpr std::size_t kRecallRows = 10;
    engine::Signal<> recallAsked;
    engine::GameObject* RecallBtn = nullptr;
    engine::GameObject* recallList = nullptr;
    std::vector<RecallRow> recallRows;

    std::vector<int> HotAndColdNo;
    std::vector<engine::Ref<engine::GameObject>> history;
    int count = 1;

    void awake() override;
    void start() override;
    void onDestroy() override;

    void DuplicateHistoryObject(int dice1, int dice2);
    engine::GameObject* SetDiceHistorySprite(int dice1, int dice2, engine::GameObject* obj);
    void addtoscroll();
    void Display();
    void Back();
    void resetHistoryPanel();
    void offerRecall();
    void Recall();
    void ShowRecall(std::vector<RecallRow> rows);
    bool recallShowing() const;

    // The hot and the cold face of a face list, in the order of first appearance on ties;
    // {0, 0} for an empty list.
    static std::pair<int, int> hotAndCold(const std::vector<int>& faces);

private:
    void layoutRows();
};

// Builds the toggles "HistoryBtnOn" / "HistoryBtnOff" and the hidden list panel
// "HistoryPanel" under `canvas`, with the holder object that carries the component.
HistoryPanel* buildHistoryPanel(engine::GameObject* canvas);

}  // namespace bs
