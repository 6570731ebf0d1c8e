// Short money texts for labels: 1500 -> "1.5K", 2500000 -> "2.5M", 10^12 -> "1T".
#pragma once

#include <cstdint>
#include <string>

namespace bs {

// Plain up to 999, then K, M and B.
std::string ToKMB(std::int64_t num);
// Plain up to 999, then K, M, B and T.
std::string ToKMBT(std::int64_t num);
// Plain up to 999 999 999, then B and T.
std::string ToBT(std::int64_t num);

}  // namespace bs
