// The online table's interface in reference pixels: the top bar, the other seats, the clock,
// the last rolls, the roll's faces, the net gain, the room code and the local seat never lie
// over one another, so no view of the table hides a seat behind a button.
#include "table_fixture.h"

#include <vector>

#include "presentation/ui_kit.h"

using namespace bs;
using namespace bs::mptest;

namespace {

struct Box {
    std::string name;
    float left, bottom, right, top;
};

// The piece's rectangle on its interface, through the positions and scales of its parents.
Box boxOf(engine::GameObject* g) {
    float x = 0, y = 0, sx = 1, sy = 1;
    for (engine::GameObject* p = g; p && p->tag != ui::kCanvasTag; p = p->parent()) {
        x = p->localPosition.x + x * p->localScale.x;
        y = p->localPosition.y + y * p->localScale.y;
        sx *= p->localScale.x;
        sy *= p->localScale.y;
    }
    const float w = g->size.x * sx / 2, h = g->size.y * sy / 2;
    return {g->name, x - w, y - h, x + w, y + h};
}

TEST_F(TableTest, NoPieceOfTheTableInterfaceCoversAnother) {
    engine->scenes.loadScene(kMultiplayerTableScene);
    runner->step(3);
    std::vector<Box> boxes;
    for (const char* name : {"back", "payout", "done", "rules", "HistoryBtnOn", "TableMaxBetLimit", "last5Back",
                             "DiceFaces", "NetGain", "Timer", "PrivateRoomObjects", "SeatPanel0", "SeatPanel1",
                             "SeatPanel2", "SeatPanel3", "mainChipsButtonsRoot"}) {
        // Shown or not: each of them shows in one view or another, some together.
        engine::GameObject* g = engine->activeScene().find(name);
        ASSERT_NE(g, nullptr) << name;
        boxes.push_back(boxOf(g));
    }
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const Box& a = boxes[i];
            const Box& b = boxes[j];
            const bool overlap = a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
            EXPECT_FALSE(overlap) << a.name << " [" << a.left << ", " << a.bottom << ", " << a.right << ", " << a.top
                                  << "] overlaps " << b.name << " [" << b.left << ", " << b.bottom << ", " << b.right
                                  << ", " << b.top << "]";
        }
    // Every piece stays inside the 1920 x 1080 reference screen.
    for (const Box& b : boxes) {
        EXPECT_GE(b.left, -960) << b.name;
        EXPECT_LE(b.right, 960) << b.name;
        EXPECT_GE(b.bottom, -540) << b.name;
        EXPECT_LE(b.top, 540) << b.name;
    }
}

}  // namespace
