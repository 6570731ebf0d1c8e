// Compact ids for every line of the layout, with the table between ids and line-key texts.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace bs::rules {

// One id per betting spot. Lines that carry a point number are laid out in the order of the
// point numbers (4, 5, 6, 8, 9, 10), so the line of a number is its family's first id plus the
// number's point index.
enum class LineId : std::uint8_t {
    PassLine, PassLineOdds, DontPassLine, DontPassLineOdds, PassLineSide, DontPassLineSide,
    Come, DontCome,
    Come4, Come5, Come6, Come8, Come9, Come10,
    ComeOdds4, ComeOdds5, ComeOdds6, ComeOdds8, ComeOdds9, ComeOdds10,
    DontCome4, DontCome5, DontCome6, DontCome8, DontCome9, DontCome10,
    DontComeOdds4, DontComeOdds5, DontComeOdds6, DontComeOdds8, DontComeOdds9, DontComeOdds10,
    Field, Big6, Big8,
    Hard4, Hard6, Hard8, Hard10,
    Prop0, Prop2, Prop3, Prop7, Prop11, Prop12,
    Buy4, Buy5, Buy6, Buy8, Buy9, Buy10,
    Lay4, Lay5, Lay6, Lay8, Lay9, Lay10,
};

inline constexpr std::size_t kLineCount = static_cast<std::size_t>(LineId::Lay10) + 1;
static_assert(kLineCount <= 64, "the occupancy mask of a book is one 64-bit word");

constexpr std::size_t indexOf(LineId line) { return static_cast<std::size_t>(line); }
constexpr std::uint64_t bitOf(LineId line) { return std::uint64_t{1} << indexOf(line); }

// The line `offset` places after `first` (first + point index, for instance).
constexpr LineId lineAt(LineId first, int offset) {
    return static_cast<LineId>(static_cast<int>(first) + offset);
}

// The line-key text of a line ("passline", "comeodds6" ...).
std::string_view lineKey(LineId line);

// The line of a line-key text; none for texts that name no betting spot ("player" included).
std::optional<LineId> lineIdFromKey(std::string_view key);

}  // namespace bs::rules
