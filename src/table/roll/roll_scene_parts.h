// Scene parts both table scenes build the same way: the camera over the table, the dealer's side
// with its rack and the room, the dice with their throw player, the last-rolls strip, the face
// panel and the seat's level bar.
#pragma once

#include <functional>

#include <string>

#include "engine/object.h"
#include "engine/widgets.h"
#include "table/roll/key_animation_driver.h"
#include "table/table_mode.h"

namespace bs {

class CrapsSeatBlock3D;
class DiceClipPlayer;
class DiceRollPresenter;

engine::GameObject* makeCamera();

// An Animator with the key driver of one rig on it.
engine::GameObject* makeAnimationRig(const std::string& name, KeyAnimationDriver::Rig rig, engine::GameObject* parent);

// The dealer's side of the table: the chip rack with its picture and the dealer's and the hands'
// rigs on it; and the room around the table, a floor and a wall behind the dealer.
void makeDealerSide(engine::GameObject* root);

struct DiceRig {
    engine::GameObject* parent = nullptr;
    engine::GameObject* die1 = nullptr;
    engine::GameObject* die2 = nullptr;
    DiceClipPlayer* player = nullptr;
};
// The two dice, resting beside the dealer, with the player of their recorded throws.
DiceRig makeDiceRig(engine::GameObject* root);

// Five slots in the top bar, newest on the left; each slot shows the first die above the second.
// Its dark backdrop shows only once a roll is in it.
engine::GameObject* makeLastRollsStrip(engine::GameObject* canvas);

// Keeps a backdrop's picture at its own opacity while any picture or text under `content`
// shows, and clear while none does: no empty dark box stands where nothing is to be read.
class BackdropWhileShowing : public engine::Behaviour<BackdropWhileShowing> {
public:
    engine::Ref<engine::GameObject> content;
    float opacity = 1;
    void update() override;
};

// The betting view puts the top bar's BACK (`back`) away; a smaller BACK stands in the corner
// above the seats there and does what BACK does.
engine::Button* makeBetViewBack(engine::GameObject* canvas, engine::GameObject* back, std::function<void()> press);

// DONE switches the camera between the betting view and the whole table: a camera picture on
// the button's left says so, its caption moved over to make room.
void addViewSwitchIcon(engine::Button* done);

// A dark bar across the top of the screen behind the top buttons, shown with `back` (in the
// views where the felt's print would lie under them). Made before the top bar's pieces.
engine::GameObject* makeTopBarBackdrop(engine::GameObject* canvas);
// Ties the bar to the top bar's BACK once that exists.
void showTopBarBackdropWith(engine::GameObject* bar, engine::GameObject* back);

struct FacePanel {
    engine::GameObject* panel = nullptr;
    engine::Image* first = nullptr;
    engine::Image* second = nullptr;
};
FacePanel makeFacePanel(engine::GameObject* canvas);

// The roll presentation on `scene`, wired to the dice, the face panel and the level-up pop's
// parent (`ring`: the betting clock, online only); and the seat's level bar it fills.
DiceRollPresenter* makeRollPresenter(engine::GameObject* scene, TableMode mode, const DiceRig& dice,
                                     const FacePanel& faces, engine::GameObject* levelUpParent, CrapsSeatBlock3D* seat,
                                     engine::GameObject* ring = nullptr);

// The level bar under the seat's panel, filled by the roll presentation.
void makeLevelBar(CrapsSeatBlock3D* seat, DiceRollPresenter* presenter);

}  // namespace bs
