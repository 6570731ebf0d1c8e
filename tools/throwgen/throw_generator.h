// Builds a whole throw library: recordings for every pair of faces, each checked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "table/roll/dice_throws.h"
#include "throw_recorder.h"

namespace bs::throwgen {

struct GenerateOptions {
    std::uint64_t seed = 1;
    int perPair = 3;
    // Start conditions tried per record before the record is given up.
    int maxAttempts = 400;
    RecordSettings record;
};

struct GenerateReport {
    DiceThrowSO library;
    std::vector<std::string> failures;
    int attempts = 0;
    double longestRest = 0;  // seconds until both dice rested, over all records
};

GenerateReport generateThrowLibrary(const GenerateOptions& options);

// Every fault of a library: gaps in its pairs and any recording whose last keyframe does not
// show its pair. Used on the library as it reads back from the written text.
std::vector<std::string> verifyLibrary(const DiceThrowSO& library, const DiceRoom& room);

}  // namespace bs::throwgen
