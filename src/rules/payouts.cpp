// Odds-style amounts in exact single precision. This file is built with -ffp-contract=off, and the
// two steps are separate float operations, so neither can be fused nor carried out wider.
#include "rules/payouts.h"

#include <cfloat>
#include <cmath>

#if !defined(FLT_EVAL_METHOD) || FLT_EVAL_METHOD != 0
#error "float arithmetic must be evaluated in single precision (SSE, not x87)"
#endif

namespace bs::rules {

float factorAt(const std::array<float, 13>& table, int total) {
    return total >= 0 && total < static_cast<int>(table.size()) ? table[static_cast<std::size_t>(total)] : 0.0f;
}

std::int64_t oddsStyleAmount(float factor, std::int32_t stake) {
    // Each step lands in a float before the next one, as the payout rule wants.
    volatile float multiplier = factor + 1.0f;
    volatile float product = multiplier * static_cast<float>(stake);
    return static_cast<std::int64_t>(std::ceil(static_cast<float>(product)));
}

}  // namespace bs::rules
