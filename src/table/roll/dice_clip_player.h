// Plays a recorded throw on the two die objects: the clip that the dice rig's animation player
// is in is sampled every frame onto Dice1Object and Dice2Object.
#pragma once

#include <array>
#include <map>
#include <string>

#include "engine/object.h"
#include "engine/widgets.h"
#include "table/roll/dice_throws.h"

namespace bs {

// Lives on the dice rig (`DiceposParent`), next to its Animator. The rig's animation player
// holds one state per recording, named like its clip; whatever state it plays, this component
// poses the dice by that clip at the time since the state began, held at the clip's end. A
// state without a clip leaves the dice where they are.
//
// A recording of the pair key "25" ends with 2 on its first track and 5 on its second. When the
// roll's first die is the larger face, the tracks are crossed so that Dice1Object still shows
// the first die's face.
class DiceClipPlayer : public engine::Behaviour<DiceClipPlayer> {
public:
    engine::Ref<engine::GameObject> Dice1Object, Dice2Object;
    engine::Ref<engine::Animator> animator;
    // The clips of the throw library by name (the library outlives every scene).
    std::map<std::string, const DiceAnimationClip*, std::less<>> clips;
    bool crossTracks = false;

    // Registers every clip of the library with the rig's animation player.
    void useLibrary(const DiceThrowSO& library);
    // Starts a recording from its beginning, crossed as the roll's faces ask.
    void play(const DiceAnimationClip& clip, int dice1, int dice2);
    // Poses both dice by the current clip now.
    void poseNow();
    const DiceAnimationClip* currentClip() const;

    void update() override;
};

// The scene transform of one sampled die: where it is and how it is turned, as Euler angles.
void applyDiePose(engine::GameObject* die, const DicePose& pose);

}  // namespace bs
