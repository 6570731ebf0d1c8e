// Sampling a recorded throw onto the dice.
#include "table/roll/dice_clip_player.h"

#include "engine/engine.h"

namespace bs {

void applyDiePose(engine::GameObject* die, const DicePose& pose) {
    if (!die) return;
    die->localPosition = {pose.position.x, pose.position.y, pose.position.z};
    const dice::Quat& q = pose.modelRotation;
    die->localEulerAngles = engine::Quat{q.x, q.y, q.z, q.w}.toEuler();
}

// `clips` keeps pointers into `library`, so the library must outlive their use here. For a
// repeated name the first clip stays in the map.
void DiceClipPlayer::useLibrary(const DiceThrowSO& library) {
    clips.clear();
    engine::Animator* a = animator.get();
    if (a) a->states.clear();
    for (const auto& [key, records] : library._RBValuesList) {
        for (const DiceRB& record : records.DiceRbs) {
            clips.emplace(record.animationClip.name, &record.animationClip);
            if (a) a->states.push_back({record.animationClip.name, record.animationClip.duration});
        }
    }
}

void DiceClipPlayer::play(const DiceAnimationClip& clip, int dice1, int dice2) {
    // Registers a clip that did not come through useLibrary, so currentClip can find it by name; a
    // name already present keeps its clip.
    clips.emplace(clip.name, &clip);
    // With 5 and 2 the first die follows track 1 and the second track 0; with 2 and 5, or a pair,
    // the tracks stay straight.
    crossTracks = dice1 > dice2;
    if (engine::Animator* a = animator.get()) a->play(clip.name);
    // Puts the dice on the new clip within this call instead of leaving the old pose until the
    // next update.
    poseNow();
}

const DiceAnimationClip* DiceClipPlayer::currentClip() const {
    const engine::Animator* a = animator.get();
    if (!a) return nullptr;
    const auto it = clips.find(a->currentState);
    return it == clips.end() ? nullptr : it->second;
}

void DiceClipPlayer::poseNow() {
    const DiceAnimationClip* clip = currentClip();
    if (!clip) return;
    // The pose follows from the time since the state began, not from counted frames, so a slow
    // frame skips ahead without drifting. `animator` is set here, since currentClip returns null
    // without it.
    const auto t = static_cast<float>(engine::Engine::current().clock.time() - animator->stateStartTime);
    const std::size_t first = crossTracks ? 1 : 0;
    applyDiePose(Dice1Object.get(), sampleDie(*clip, first, t));
    applyDiePose(Dice2Object.get(), sampleDie(*clip, 1 - first, t));
}

void DiceClipPlayer::update() { poseNow(); }

}  // namespace bs
