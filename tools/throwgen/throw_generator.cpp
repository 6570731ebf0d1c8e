// Records, maps and checks the throws of all 21 pairs.
#include "throw_generator.h"

#include <algorithm>

namespace bs::throwgen {
namespace {
// Keyframes further apart than this could be interpolated the wrong way round.
constexpr double kLargestTurn = 150.0;

// Each entry has three components, so the friction and bounce pairs go into x and y with z left at
// 0, and gravity is negated onto the y axis.
void fillTableColliders(DiceThrowSO& library, const SimSettings& sim, const DiceRoom& room) {
    const auto f = [](double v) { return static_cast<float>(v); };
    library.tableColliderDict["feltSize"] = {room.feltLength, 0, room.feltWidth};
    library.tableColliderDict["cealingPosition"] = {0, room.ceilingHeight, 0};
    library.tableColliderDict["dieSize"] = {room.dieSide, room.dieSide, room.dieSide};
    library.tableColliderDict["gravity"] = {0, -f(sim.gravity), 0};
    library.tableColliderDict["feltFrictionBounce"] = {f(sim.feltFriction), f(sim.feltRestitution), 0};
    library.tableColliderDict["railFrictionBounce"] = {f(sim.railFriction), f(sim.railRestitution), 0};
}
}  // namespace

// The wanted pair does not steer the simulation. A random throw is recorded first, then each die's
// model is turned inside its body so that the right face ends up. Attempts are therefore rejected
// for how the dice moved or landed, not for the numbers they happened to roll.
GenerateReport generateThrowLibrary(const GenerateOptions& options) {
    GenerateReport report;
    DiceThrowSO& library = report.library;
    const DiceRoom room = roomFor(options.record.sim);
    // Faces count from 1 and the list from 0, so face 6 is stored at index 5.
    for (int face = 1; face <= 6; ++face) library.DiceRotationList[static_cast<std::size_t>(face - 1)] = getFaceAngles(face);
    fillTableColliders(library, options.record.sim, room);

    const auto& keys = allPairKeys();
    for (std::size_t pairIndex = 0; pairIndex < keys.size(); ++pairIndex) {
        const std::string& key = keys[pairIndex];
        // A key is two digits: "36" asks for 3 on the first die and 6 on the second.
        const int face1 = key[0] - '0';
        const int face2 = key[1] - '0';
        auto& records = library._RBValuesList[key].DiceRbs;
        for (int n = 0; n < options.perPair; ++n) {
            // Each record has its own seed, so asking for more records keeps the earlier ones.
            const std::uint64_t recordSeed = mixSeed(mixSeed(options.seed, pairIndex), static_cast<std::uint64_t>(n));
            bool accepted = false;
            for (int attempt = 0; attempt < options.maxAttempts && !accepted; ++attempt) {
                ++report.attempts;
                // The start and both face mappings draw from this one generator in turn, so adding
                // or reordering draws changes the recorded library for the same seed.
                SeededRandom random(mixSeed(recordSeed, static_cast<std::uint64_t>(attempt)));
                auto recorded = recordThrow(options.record, randomStart(random, options.record.sim));
                // The empty result must be tested first, since the other conditions read through
                // it.
                if (!recorded || !recorded->reachedFarRail || recorded->largestTurnPerKeyframe > kLargestTurn) continue;
                DiceAnimationClip& clip = recorded->record.animationClip;
                const auto mapping1 = chooseFaceMapping(clip.dice[0].rotations.back(), face1, random);
                const auto mapping2 = chooseFaceMapping(clip.dice[1].rotations.back(), face2, random);
                if (!mapping1 || !mapping2) continue;
                clip.dice[0].faceMapping = *mapping1;
                clip.dice[1].faceMapping = *mapping2;
                clip.name = "throw_" + key + "_" + std::to_string(n);
                // Needs the mappings and the name set above. It also catches what the flatness
                // test lets through: a die lying flat on top of the other has no side centre in
                // the zone near the felt.
                if (!checkFinalPose(clip, face1, face2, room).empty()) continue;
                report.longestRest = std::max(report.longestRest, recorded->restTime);
                // The move empties the record that clip refers to, so clip must not be used after
                // this.
                records.push_back(std::move(recorded->record));
                accepted = true;
            }
            // A failed record leaves no gap: if n = 1 fails, the clips ending in _0 and _2 sit at
            // indices 0 and 1.
            if (!accepted)
                report.failures.push_back("pair \"" + key + "\" record " + std::to_string(n) + ": no throw out of " +
                                          std::to_string(options.maxAttempts) + " reached the far rail and came to rest showing the pair");
        }
    }
    return report;
}

std::vector<std::string> verifyLibrary(const DiceThrowSO& library, const DiceRoom& room) {
    std::vector<std::string> problems = findLibraryProblems(library);
    for (const auto& [key, values] : library._RBValuesList) {
        // The pose check reads two digits from the key, so a key of another length cannot be
        // checked here.
        if (key.size() != 2) continue;
        for (const DiceRB& rb : values.DiceRbs) {
            const auto found = checkFinalPose(rb.animationClip, key[0] - '0', key[1] - '0', room);
            problems.insert(problems.end(), found.begin(), found.end());
        }
    }
    return problems;
}

}  // namespace bs::throwgen
