// `brightstake-sim settle`: one JSON line in (a book, a phase, two dice), one JSON line out (the
// dealer's four lists, or an error).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace bs::sim {

struct SettleLineOutput {
    std::string json;  // one line, no line break
    bool ok = false;   // false when the line was rejected with an error
};

// Settles one input line; `lineNumber` names it in error messages. Nothing for a blank line.
std::optional<SettleLineOutput> settleJsonLine(std::string_view line, long lineNumber);

}  // namespace bs::sim
