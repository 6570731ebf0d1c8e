// `brightstake-sim settle`: one JSON line in (a book, a phase, two dice), one JSON line out (the
// dealer's four lists, or an error).
#pragma once

#include <cstddef>
#include <istream>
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

// The longest request line taken. A book with every line of the layout is under 2 KB, so this
// leaves room for any spacing while a runaway line cannot take the memory.
inline constexpr std::size_t kMostSettleLineBytes = 64 * 1024;

enum class LineRead { Line, TooLong, End };

// Reads the next line (without its line break) into `line`, holding at most `limit` bytes of
// it: the rest of a longer line is read past and dropped, and TooLong returned. End when the
// input has nothing more.
LineRead readBoundedLine(std::istream& in, std::string& line, std::size_t limit = kMostSettleLineBytes);

// The error line for a line longer than kMostSettleLineBytes.
SettleLineOutput tooLongLineOutput(long lineNumber);

}  // namespace bs::sim
