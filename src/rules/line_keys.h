// Line-key texts: the point numbers, keys built from a prefix and a number, odds and base keys,
// and the position key under which the layout stacks one seat's chips of a line.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace bs::rules {

// The point numbers, in the order every per-number rule walks them.
inline constexpr std::array<int, 6> kPointNumbers = {4, 5, 6, 8, 9, 10};

// 0..5 for a point number, -1 for any other total.
constexpr int pointIndex(int number) {
    switch (number) {
        case 4: return 0;
        case 5: return 1;
        case 6: return 2;
        case 8: return 3;
        case 9: return 4;
        case 10: return 5;
        default: return -1;
    }
}

constexpr bool isPointNumber(int number) { return pointIndex(number) >= 0; }

// prefix followed by the number in decimal ("come" and 6 give "come6").
std::string numberedKey(std::string_view prefix, int number);

inline std::string comeKey(int point) { return numberedKey("come", point); }
inline std::string comeOddsKey(int point) { return numberedKey("comeodds", point); }
inline std::string dontComeKey(int point) { return numberedKey("dontcome", point); }
inline std::string dontComeOddsKey(int point) { return numberedKey("dontcomeodds", point); }
inline std::string buyKey(int point) { return numberedKey("buy", point); }
inline std::string layKey(int point) { return numberedKey("lay", point); }
inline std::string hardKey(int number) { return numberedKey("hard", number); }
inline std::string propKey(int number) { return numberedKey("prop", number); }

// The odds line that rides on a base line: "passline" -> "passlineodds", "come6" -> "comeodds6",
// "dontcome9" -> "dontcomeodds9". Empty for a line that takes no odds.
std::string oddsKeyOf(std::string_view baseKey);

// The base line of an odds line: the key with "odds" removed ("dontcomeodds9" -> "dontcome9").
// Empty when the key holds no "odds".
std::string baseKeyOf(std::string_view oddsKey);

// The position key of a line for a seat: "come" -> "comeline", "dontcome" -> "dontcomeline",
// the side regions stack on their main lines, then the seat index ("buy4", 2 -> "buy42").
std::string CorrectLine(std::string_view line, int playerIndex);

}  // namespace bs::rules
