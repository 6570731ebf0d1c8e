// The pieces both table scenes are built from, so that the offline and the multiplayer table
// look and behave alike: the camera, the dealer's side of the room, the dice rig that the roll
// presentation throws, the top bar's buttons, the last-rolls strip, the dice-face panel, the
// rules page and the seat's level bar.
#pragma once

#include <functional>
#include <string>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/widgets.h"
#include "offline/key_animation_driver.h"
#include "presentation/ui_kit.h"

namespace bs {
class DiceClipPlayer;
class DiceRollPresenter;
class CrapsSeatBlock3D;
}  // namespace bs

namespace bs::scene_parts {

inline constexpr engine::Vec2 kTopButton{180, 80};
extern const char* const kRulesText;

struct DiceRig {
    engine::GameObject* parent = nullptr;
    engine::GameObject* die1 = nullptr;
    engine::GameObject* die2 = nullptr;
    DiceClipPlayer* player = nullptr;
};

struct FacePanel {
    engine::GameObject* panel = nullptr;
    engine::Image* first = nullptr;
    engine::Image* second = nullptr;
};

engine::GameObject* makeCamera();
engine::GameObject* makeAnimationRig(const std::string& name, KeyAnimationDriver::Rig rig, engine::GameObject* parent);
// The dealer's rack with the dealer's and the hands' rigs, and the room's floor and wall.
void makeDealerSide(engine::GameObject* root);
DiceRig makeDiceRig(engine::GameObject* root);
engine::Button* topButton(engine::GameObject* canvas, const std::string& name, const std::string& label, engine::Vec2 at,
                          engine::Color colour = ui::kButtonColour);
// Five slots in the top bar, newest on the left; each shows the first die above the second.
engine::GameObject* makeLastRollsStrip(engine::GameObject* canvas);
FacePanel makeFacePanel(engine::GameObject* canvas);
engine::GameObject* makeRulesPage(engine::GameObject* canvas, std::function<void()> onClose);
void makeLevelBar(CrapsSeatBlock3D* seat, DiceRollPresenter* presenter);

}  // namespace bs::scene_parts
