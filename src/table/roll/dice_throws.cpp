// Pair keys of the library, its invariant check, clip sampling and the choice of a recording.
#include "table/roll/dice_throws.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "table/roll/dice_faces.h"

namespace bs {

// Names the pair keys a throw library should hold, reports where a library departs from them,
// picks one recording for a rolled pair and works out where a die is at a moment of its clip. Both
// choosers look the pair up through one helper, which turns a missing key and an empty list alike
// into null. They return pointers into the library passed in, so it must outlive them and its
// record lists must not change meanwhile.
const std::vector<std::string>& allPairKeys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> out;
        for (int a = 1; a <= 6; ++a)
            for (int b = a; b <= 6; ++b) out.push_back(GetDiceDictNumber(a, b));
        return out;
    }();
    return keys;
}

std::vector<std::string> findLibraryProblems(const DiceThrowSO& library) {
    std::vector<std::string> problems;
    const auto& keys = allPairKeys();
    for (const std::string& key : keys) {
        const auto it = library._RBValuesList.find(key);
        if (it == library._RBValuesList.end())
            problems.push_back("missing pair key \"" + key + "\"");
        else if (it->second.DiceRbs.empty())
            problems.push_back("pair key \"" + key + "\" holds no recordings");
    }
    std::set<std::string> names;
    for (const auto& [key, values] : library._RBValuesList) {
        if (std::find(keys.begin(), keys.end(), key) == keys.end())
            problems.push_back("pair key \"" + key + "\" is not one of \"11\" to \"66\" (smaller face first)");
        for (const DiceRB& rb : values.DiceRbs) {
            // The set spans all pairs, so a name shared by two different pairs counts too. A name
            // held by three clips is reported twice, once for each repeat.
            if (!names.insert(rb.animationClip.name).second)
                problems.push_back("clip name \"" + rb.animationClip.name + "\" is used twice");
        }
    }
    return problems;
}

DicePose sampleDie(const DiceAnimationClip& clip, std::size_t die, float t) {
    if (die >= clip.dice.size()) return {};
    const DiceTrack& track = clip.dice[die];
    const std::size_t count = std::min(track.positions.size(), track.rotations.size());
    if (count == 0) return {};

    // A negative duration would put clamp's upper bound below its lower one, which is undefined.
    const float end = std::max(0.0f, clip.duration);
    // NaN would pass through clamp and make the cast to an index undefined, so a time that is not
    // finite samples the start.
    const float clamped = std::isfinite(t) ? std::clamp(t, 0.0f, end) : 0.0f;
    const float frame = clip.sampleRate > 0 ? clamped * clip.sampleRate : 0.0f;
    const std::size_t last = count - 1;
    // At 30 keyframes per second t = 0.75 gives frame 22.5, so i is 22 and f is 0.5. Capping at
    // the last keyframe holds the pose when the duration outruns the track, and keeps i + 1 in
    // range below.
    const std::size_t i = std::min(static_cast<std::size_t>(frame), last);

    DicePose pose;
    if (i == last) {
        pose.position = track.positions[last];
        pose.rotation = track.rotations[last];
    } else {
        const float f = frame - static_cast<float>(i);
        pose.position = dice::Vec3::lerp(track.positions[i], track.positions[i + 1], f);
        pose.rotation = dice::Quat::slerp(track.rotations[i], track.rotations[i + 1], f);
    }
    pose.modelRotation = (pose.rotation * track.faceMapping).normalized();
    return pose;
}

// Reads the last keyframe by index, not by time. With 61 keyframes at 30 per second and a duration
// of 1.5, sampleDie stops at frame 45, while this takes keyframe 60.
DicePose finalPose(const DiceAnimationClip& clip, std::size_t die) {
    if (die >= clip.dice.size()) return {};
    const DiceTrack& track = clip.dice[die];
    const std::size_t count = std::min(track.positions.size(), track.rotations.size());
    if (count == 0) return {};
    DicePose pose{track.positions[count - 1], track.rotations[count - 1], {}};
    pose.modelRotation = (pose.rotation * track.faceMapping).normalized();
    return pose;
}

namespace {
const std::vector<DiceRB>* recordsOf(const DiceThrowSO& library, int dice1, int dice2) {
    const auto it = library._RBValuesList.find(GetDiceDictNumber(dice1, dice2));
    if (it == library._RBValuesList.end() || it->second.DiceRbs.empty()) return nullptr;
    return &it->second.DiceRbs;
}
}  // namespace

const DiceRB* GetRandomDiceRbByDiceNumber(const DiceThrowSO& library, int dice1, int dice2, const RandomRange& range) {
    const auto* records = recordsOf(library, dice1, dice2);
    if (!records) return nullptr;
    const int count = static_cast<int>(records->size());
    int index = range ? range(0, count - 1) : 0;
    // A generator that strays outside the range must not take the game down with it.
    index = std::clamp(index, 0, count - 1);
    return &(*records)[static_cast<std::size_t>(index)];
}

const DiceRB* GetDiceRbByDiceNumber(const DiceThrowSO& library, int dice1, int dice2) {
    const auto* records = recordsOf(library, dice1, dice2);
    return records ? &records->front() : nullptr;
}

}  // namespace bs
