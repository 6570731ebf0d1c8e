// Reading and writing the throw library as a JSON asset.
//
// The asset is one JSON object:
//   "format": "brightstake-dice-throws", "version": 1
//   "DiceRotationList": six [x, y, z] Euler rotations in degrees, index face - 1
//   "tableColliderDict": { name: [x, y, z] }
//   "_RBValuesList": { pair key: { "DiceRbs": [ record, ... ] } }
// A record holds "Force", "Force2", "Torque", "Torque2", "Startposition", "Startposition2"
// (each [x, y, z], zero when left out) and "animationClip":
//   { "name": text, "duration": seconds, "sampleRate": keyframes per second,
//     "dice": [ first die, second die ] }
// and each die { "faceMapping": [x, y, z, w], "position": [[x, y, z], ...],
//                "rotation": [[x, y, z, w], ...] } with one position and one rotation per
// keyframe. Rotations are quaternions; they are normalised when read.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "table/roll/dice_throws.h"

namespace bs {

inline constexpr std::string_view kDiceThrowsFormat = "brightstake-dice-throws";
inline constexpr int kDiceThrowsVersion = 1;

struct DiceThrowLoad {
    // Empty when the asset could not be read; `error` says why and where.
    std::optional<DiceThrowSO> library;
    std::string error;
    // Gaps in a library that did load (missing pairs, empty lists, see findLibraryProblems).
    // The library still plays every pair it holds.
    std::vector<std::string> problems;

    bool complete() const { return library.has_value() && problems.empty(); }
};

DiceThrowLoad parseDiceThrows(std::string_view jsonText);
DiceThrowLoad loadDiceThrows(const std::filesystem::path& file);

// Writes the asset with numbers rounded to `decimals` places: one line per record, so a
// changed recording shows as a changed line.
std::string writeDiceThrows(const DiceThrowSO& library, int decimals = 4);

}  // namespace bs
