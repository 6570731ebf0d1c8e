// Line-key texts built from prefixes and numbers, odds and base keys, and position keys.
#include "rules/line_keys.h"

#include "rules/line_id.h"

namespace bs::rules {

std::string numberedKey(std::string_view prefix, int number) {
    std::string key(prefix);
    key += std::to_string(number);
    return key;
}

std::string oddsKeyOf(std::string_view baseKey) {
    const auto line = lineIdFromKey(baseKey);
    // Text that names no line gives an empty key, the same answer as for a line without odds.
    if (!line) return {};
    if (*line == LineId::PassLine) return "passlineodds";
    if (*line == LineId::DontPassLine) return "dontpasslineodds";
    // Only standing come and don't-come bets carry odds of their own number.
    const int offset = static_cast<int>(*line) - static_cast<int>(LineId::Come4);
    // Both families list the numbers in the same order, so the offset carries over: come8 is 3
    // places after come4, and 3 places after comeodds4 is comeodds8. The bare come and dontcome
    // lines have negative offsets here and fall through.
    if (offset >= 0 && offset < 6) return std::string(lineKey(lineAt(LineId::ComeOdds4, offset)));
    const int dontOffset = static_cast<int>(*line) - static_cast<int>(LineId::DontCome4);
    if (dontOffset >= 0 && dontOffset < 6) return std::string(lineKey(lineAt(LineId::DontComeOdds4, dontOffset)));
    return {};
}

std::string baseKeyOf(std::string_view oddsKey) {
    constexpr std::string_view kOdds = "odds";
    const auto at = oddsKey.find(kOdds);
    if (at == std::string_view::npos) return {};
    // Only the first "odds" is cut out and whatever follows is joined back on. The result is not
    // checked against the known lines.
    std::string base(oddsKey.substr(0, at));
    base += oddsKey.substr(at + kOdds.size());
    return base;
}

// Only exact names are mapped, so "come" for seat 2 gives "comeline2" while "come6" gives
// "come62". A side region and its main line give the same key, so the line cannot be told back
// from it.
std::string CorrectLine(std::string_view line, int playerIndex) {
    std::string key;
    if (line == "come") key = "comeline";
    else if (line == "dontcome") key = "dontcomeline";
    else if (line == "passlineside") key = "passline";
    else if (line == "dontpasslineside") key = "dontpassline";
    else key = line;
    key += std::to_string(playerIndex);
    return key;
}

}  // namespace bs::rules
