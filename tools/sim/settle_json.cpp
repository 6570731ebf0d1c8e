// Reading a settle request, checking every part of it, and writing the dealer's lists as JSON.
#include "sim/settle_json.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <variant>

#include <nlohmann/json.hpp>

#include "rules/line_keys.h"
#include "rules/settlement.h"

namespace bs::sim {
namespace {

using nlohmann::json;
using rules::LineId;

// Turns one line of text into a settle request, runs it through rules::settle and writes the
// outcome as one line of JSON. Text taken by readBoundedLine is meant for settleJsonLine, while a
// line over the limit gets its answer from tooLongLineOutput. Inside settleJsonLine, parseRequest
// yields either a filled Request or an error message, so the rules run only on input that passed
// the checks. Nothing is remembered between lines, which is why the caller supplies the line
// number for messages.
struct Request {
    rules::CompactBook book;
    rules::Phase phase;
    int dice1 = 0;
    int dice2 = 0;
};

// A JSON whole number as int64; floats, booleans and the rest are none. Unsigned values beyond
// int64 come back as the int64 maximum, which every range check then refuses.
std::optional<std::int64_t> wholeNumber(const json& value) {
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        return u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                   ? std::numeric_limits<std::int64_t>::max()
                   : static_cast<std::int64_t>(u);
    }
    // The unsigned case has to come first: is_number_integer is true for unsigned values too, and
    // 2^63 read as int64 would turn negative.
    if (value.is_number_integer()) return value.get<std::int64_t>();
    return std::nullopt;
}

// Keys echoed in messages are cut short so one bad line cannot flood the output.
std::string shownKey(std::string_view text) {
    constexpr std::size_t kShown = 40;
    std::string out = "\"";
    out += text.substr(0, kShown);
    if (text.size() > kShown) out += "...";
    out += "\"";
    return out;
}

// The first failed check decides the message, so a line with several mistakes reports one.
std::variant<Request, std::string> parseRequest(std::string_view line) {
    // With exceptions switched off, malformed text comes back as a discarded value instead of a
    // throw.
    const json input = json::parse(line, nullptr, false);
    if (input.is_discarded()) return std::string("not valid JSON");
    if (!input.is_object()) return std::string("the line must be a JSON object");
    // Refusing unknown names catches a misspelt optional member: "markr" on a come-out would
    // otherwise pass as a marker left out.
    for (const auto& [member, value] : input.items()) {
        if (member != "book" && member != "come_out" && member != "marker" && member != "dice") {
            return "unknown member " + shownKey(member) + " (expected book, come_out, marker, dice)";
        }
    }

    Request request;
    const auto book = input.find("book");
    if (book == input.end() || !book->is_object()) return std::string("\"book\" must be an object of line keys and amounts");
    for (const auto& [key, value] : book->items()) {
        const auto line = rules::lineIdFromKey(key);
        if (!line) return "unknown line key " + shownKey(key);
        const auto amount = wholeNumber(value);
        // The upper bound keeps the cast to int32 below exact. An amount of 0 is accepted; null,
        // 3.5 and "5" are not whole numbers and fail here.
        if (!amount || *amount < 0 || *amount > std::numeric_limits<std::int32_t>::max()) {
            return "the amount on " + shownKey(key) + " must be a whole number from 0 to 2147483647";
        }
        request.book.set(*line, static_cast<std::int32_t>(*amount));
    }

    // Read before the marker, whose rules depend on the phase.
    const auto comeOut = input.find("come_out");
    if (comeOut == input.end() || !comeOut->is_boolean()) return std::string("\"come_out\" must be true or false");
    request.phase.isComeOutRoll = comeOut->get<bool>();

    // The marker may be left out on the come-out, where it is 0.
    std::int64_t marker = 0;
    if (const auto found = input.find("marker"); found != input.end()) {
        const auto number = wholeNumber(*found);
        if (!number) return std::string("\"marker\" must be a whole number");
        marker = *number;
    }
    if (request.phase.isComeOutRoll && marker != 0) {
        return std::string("\"marker\" must be 0 on the come-out roll (come_out is true)");
    }
    // Clamping comes before the narrowing to int, since 4294967300 could otherwise wrap to 4 and
    // pass as a point. Here it becomes 13, and neither end of the clamp, -1 or 13, is a point
    // number.
    if (!request.phase.isComeOutRoll && !rules::isPointNumber(static_cast<int>(std::clamp<std::int64_t>(marker, -1, 13)))) {
        return std::string("\"marker\" must be a point number (4, 5, 6, 8, 9 or 10) when come_out is false");
    }
    request.phase.marker = static_cast<int>(marker);

    const auto dice = input.find("dice");
    if (dice == input.end() || !dice->is_array() || dice->size() != 2) {
        return std::string("\"dice\" must be two whole numbers from 1 to 6");
    }
    int faces[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        const auto face = wholeNumber((*dice)[static_cast<std::size_t>(i)]);
        if (!face || *face < 1 || *face > 6) return std::string("\"dice\" must be two whole numbers from 1 to 6");
        faces[i] = static_cast<int>(*face);
    }
    request.dice1 = faces[0];
    request.dice2 = faces[1];
    return request;
}

using OrderedJson = nlohmann::ordered_json;

// Writes each entry as a [key, amount] pair in list order. Starting from array() makes an empty
// list print as [] rather than null.
OrderedJson amounts(const rules::FixedList<rules::LineAmount>& list) {
    OrderedJson out = OrderedJson::array();
    for (const rules::LineAmount& entry : list) out.push_back(OrderedJson::array({rules::lineKey(entry.line), entry.amount}));
    return out;
}

}  // namespace

// Takes bytes straight from the stream buffer up to and including the line break. An empty line is
// still a Line with empty text.
LineRead readBoundedLine(std::istream& in, std::string& line, std::size_t limit) {
    line.clear();
    std::streambuf* buffer = in.rdbuf();
    bool readAny = false;
    bool tooLong = false;
    while (true) {
        const int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit);
            // End is only for input with no bytes left. A last line without a break is returned
            // first, and the next call reports End.
            if (!readAny) return LineRead::End;
            break;
        }
        readAny = true;
        if (c == '\n') break;
        if (tooLong) continue;
        // Tested before the byte is stored, so a line of exactly `limit` bytes fits: with a limit
        // of 4, "abcd" is kept whole and the "e" of "abcde" makes it too long.
        if (line.size() == limit) {
            tooLong = true;
            // Swapping with an empty string gives up the buffer, which clear() need not do. The
            // loop then reads on to the break so the next call starts on a fresh line.
            std::string().swap(line);
            continue;
        }
        line.push_back(static_cast<char>(c));
    }
    return tooLong ? LineRead::TooLong : LineRead::Line;
}

SettleLineOutput tooLongLineOutput(long lineNumber) {
    const json out = {{"error", "line " + std::to_string(lineNumber) + ": longer than " +
                                    std::to_string(kMostSettleLineBytes) + " bytes, not read"}};
    return SettleLineOutput{out.dump(), false};
}

std::optional<SettleLineOutput> settleJsonLine(std::string_view line, long lineNumber) {
    // A carriage return counts as blank because readBoundedLine strips only the '\n'.
    if (line.find_first_not_of(" \t\r\n") == std::string_view::npos) return std::nullopt;

    auto parsed = parseRequest(line);
    if (auto* error = std::get_if<std::string>(&parsed)) {
        const json out = {{"error", "line " + std::to_string(lineNumber) + ": " + *error}};
        // The message may echo a key that shownKey cut at 40 bytes, in the middle of a UTF-8
        // character. The replace handler substitutes such bytes, where the default one would
        // throw.
        return SettleLineOutput{out.dump(-1, ' ', false, json::error_handler_t::replace), false};
    }
    const Request& request = std::get<Request>(parsed);
    rules::CompactSettlement settlement;
    rules::settle(request.book, request.phase, request.dice1, request.dice2, {}, settlement);

    // The ordered type prints the lists in the order they are added here; plain json would sort
    // them by name.
    OrderedJson out;
    out["won"] = amounts(settlement.won);
    out["lost"] = amounts(settlement.lost);
    out["moved"] = OrderedJson::array();
    for (const rules::LineMove& move : settlement.moved) {
        out["moved"].push_back(OrderedJson::array({rules::lineKey(move.from), rules::lineKey(move.to)}));
    }
    out["pushed"] = OrderedJson::array();
    for (LineId pushed : settlement.pushed) out["pushed"].push_back(OrderedJson::array({rules::lineKey(pushed), "player"}));
    return SettleLineOutput{out.dump(), true};
}

}  // namespace bs::sim
