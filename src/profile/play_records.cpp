// The JSON texts of the play records and the win rate.
#include "profile/play_records.h"

#include <cmath>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

#include "profile/craps_game_var.h"
#include "profile/stored_text.h"

namespace bs {
namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// An indent of -1 keeps the text on one line. With the replace handler, bytes that are not valid
// UTF-8 become replacement characters, where the default handler would throw. An ordered_json
// keeps its members in the order in which they were assigned.
std::string dump(const OrderedJson& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

// The value as a whole number of Int's range, or none: a JSON integer, a finite float with no
// fraction, or a text holding a decimal whole number (blanks and a '+' allowed around it).
template <class Int>
std::optional<Int> wholeNumber(const Json& value) {
    constexpr auto kMin = std::numeric_limits<Int>::min();
    constexpr auto kMax = std::numeric_limits<Int>::max();
    // This test has to come first, because is_number_integer() is also true for unsigned values.
    // Read as int64, 9223372036854775808 would wrap to the smallest value and pass the range
    // check.
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v <= static_cast<std::uint64_t>(kMax)) return static_cast<Int>(v);
        return std::nullopt;
    }
    // From parsed text only negative integers get this far, since the parser stores the others as
    // unsigned.
    if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        if (v >= kMin && v <= kMax) return static_cast<Int>(v);
        return std::nullopt;
    }
    if (value.is_number_float()) {
        const double v = value.get<double>();
        // -kMin as a double is exactly 2^31 or 2^63, the first value past the range.
        const double below = static_cast<double>(kMin), past = -static_cast<double>(kMin);
        // The upper bound is exclusive because the largest int64 has no exact double: it would
        // round up to 2^63, and a "<=" test would then admit a value that the cast cannot
        // represent. 5.0 passes, 5.5 fails the trunc test.
        if (std::isfinite(v) && std::trunc(v) == v && v >= below && v < past) return static_cast<Int>(v);
        return std::nullopt;
    }
    if (value.is_string()) {
        const auto v = parseInt64Text(value.get_ref<const std::string&>());
        if (v && *v >= kMin && *v <= kMax) return static_cast<Int>(*v);
    }
    // Booleans, null, arrays and objects end here, as does a text that did not parse or did not
    // fit the range.
    return std::nullopt;
}

// Takes the members that are present and of the right type into the record's fields.
class FieldReader {
public:
    // Keeps only a reference and a view, so the parsed object and the record name must outlive the
    // reader; readObject holds both while fill runs.
    FieldReader(const Json& object, std::string_view record) : object_(object), record_(record) {}

    // A whole number of the field's range, written as a JSON integer, as a float without a
    // fraction (5.0) or as a decimal text ("5"), as other programs and the backend may write it.
    template <class Int>
    void integer(const char* name, Int& field) {
        const auto it = object_.find(name);
        // A missing member is no error: the field keeps its value and ok() is not affected.
        if (it == object_.end()) return;
        if (const auto value = wholeNumber<Int>(*it)) field = *value;
        else wrong(name, *it);
    }
    // Takes only a JSON true or false; 1 or "true" counts as the wrong type.
    void flag(const char* name, bool& field) {
        const auto it = object_.find(name);
        if (it == object_.end()) return;
        if (it->is_boolean()) field = it->get<bool>();
        else wrong(name, *it);
    }

    // Takes only a JSON string, so a Winrate stored as the number 95 is refused while "95" is
    // taken.
    void text(const char* name, std::string& field) {
        const auto it = object_.find(name);
        if (it == object_.end()) return;
        if (it->is_string()) field = it->get<std::string>();
        else wrong(name, *it);
    }

    // A status number 0 to 2, in any of the forms of a whole number above.
    void status(const char* name, RewardStatus::Status& field) {
        const auto it = object_.find(name);
        if (it == object_.end()) return;
        const auto value = wholeNumber<int>(*it);
        // The range is tested before the cast, so the cast can only yield one of the three named
        // values: "1" and 1.0 both give Complete, while 3 is logged and refused.
        if (value && *value >= 0 && *value <= 2) field = static_cast<RewardStatus::Status>(*value);
        else wrong(name, *it);
    }

    bool ok() const { return ok_; }

private:
    // Does not stop the reading: later members are still taken, but ok_ stays false from here on,
    // so one refused member makes readObject return false.
    void wrong(const char* name, const Json& value) {
        ok_ = false;
        CrapsGameVar::LogString(std::string(record_) + ": member " + name + " holds " + dump(OrderedJson(value)) +
                                ", keeping " + name + " as it was");
    }

    const Json& object_;
    std::string_view record_;
    bool ok_ = true;
};

// Parses the text and hands its members to fill; an empty text is simply no members.
template <class Fill>
bool readObject(std::string_view text, std::string_view record, Fill fill) {
    if (text.empty()) return true;
    // The last argument turns exceptions off; malformed text then comes back as a discarded value,
    // which the next test catches.
    const Json parsed = Json::parse(text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        CrapsGameVar::LogString(std::string(record) + ": stored text is not a JSON object, keeping the defaults");
        return false;
    }
    FieldReader in(parsed, record);
    // The fields are written one by one as fill runs, so a false result does not mean an untouched
    // record: the valid members have already been taken.
    fill(in);
    return in.ok();
}

// Entry i must name the same field as entry i of kMembers in RewardStatus::task(). Both the writer
// and the reader use these names, so a status stored under a changed name would no longer be
// found.
constexpr const char* kStatusNames[RewardStatus::kCount] = {"task1", "task2", "task3", "task4",  "task5", "task6",
                                                            "task7", "task8", "task9", "task10", "task11"};

}  // namespace

RewardStatus::Status& RewardStatus::task(std::size_t index) {
    // Pointers to members turn the index into a named field without relying on how the struct is
    // laid out.
    static constexpr Status RewardStatus::*kMembers[kCount] = {
        &RewardStatus::task1, &RewardStatus::task2, &RewardStatus::task3, &RewardStatus::task4,
        &RewardStatus::task5, &RewardStatus::task6, &RewardStatus::task7, &RewardStatus::task8,
        &RewardStatus::task9, &RewardStatus::task10, &RewardStatus::task11};
    if (index < kCount) return this->*kMembers[index];
    // A caller's mistake: hand out a scratch status so nothing real is overwritten.
    CrapsGameVar::LogString("RewardStatus: no achievement " + std::to_string(index));
    // One object serves every bad index, so it is reset on each call; otherwise a status written
    // through an earlier bad reference would show up in the next one.
    static Status scratch;
    scratch = Status::NotComplete;
    return scratch;
}

// The non-const overload only selects a field and does not change the record, so the cast alters
// nothing; returning by value keeps callers from writing to a const record through the result.
RewardStatus::Status RewardStatus::task(std::size_t index) const { return const_cast<RewardStatus*>(this)->task(index); }

// The member names are the stored format and must stay the same as those in the matching
// readJsonText; a name changed on one side only is treated as missing on reading, without a log
// line.
std::string toJsonText(const PlayerStatistics& r) {
    OrderedJson j;
    j["TRoundNo"] = r.TRoundNo;
    j["TBetAmt"] = r.TBetAmt;
    j["TwinAmt"] = r.TwinAmt;
    j["UTournment"] = r.UTournment;
    j["uMultiplayer"] = r.uMultiplayer;
    j["Winrate"] = r.Winrate;
    j["MaxBetNo"] = r.MaxBetNo;
    j["MaxWinNo"] = r.MaxWinNo;
    j["RewardNo"] = r.RewardNo;
    j["BadgesNo"] = r.BadgesNo;
    j["TourPlayNo"] = r.TourPlayNo;
    j["MpPlayedNo"] = r.MpPlayedNo;
    return dump(j);
}

std::string toJsonText(const RewardData& r) {
    OrderedJson j;
    j["RoundCount"] = r.RoundCount;
    j["MaxBetCount"] = r.MaxBetCount;
    j["ScoreHighCount"] = r.ScoreHighCount;
    j["Tab1"] = r.Tab1;
    j["Tab2"] = r.Tab2;
    j["Tab3"] = r.Tab3;
    j["Tab4"] = r.Tab4;
    j["Tab5"] = r.Tab5;
    j["Tab6"] = r.Tab6;
    j["GiftCount"] = r.GiftCount;
    j["RoundRowcount"] = r.RoundRowcount;
    j["Bet"] = r.Bet;
    j["rank"] = r.rank;
    j["Privateroom"] = r.Privateroom;
    j["invite"] = r.invite;
    return dump(j);
}

std::string toJsonText(const RewardStatus& r) {
    OrderedJson j;
    // The enum's numeric values are what gets stored, so renumbering them would change the meaning
    // of saved records.
    for (std::size_t i = 0; i < RewardStatus::kCount; ++i) j[kStatusNames[i]] = static_cast<int>(r.task(i));
    return dump(j);
}

// A target of -1 is written like any other number and reads back as "none chosen".
std::string toJsonText(const RewardPreviousTask& r) {
    OrderedJson j;
    j["LevelToset"] = r.LevelToset;
    j["playGamesnum"] = r.playGamesnum;
    j["Betamount"] = r.Betamount;
    j["unlockcount"] = r.unlockcount;
    j["scorehigh"] = r.scorehigh;
    j["ranktoset"] = r.ranktoset;
    j["maxbetround"] = r.maxbetround;
    j["giftcount"] = r.giftcount;
    j["playfrorounds"] = r.playfrorounds;
    return dump(j);
}

// integer() takes its range from the type of the field: 3000000000 is accepted for the 64-bit
// TRoundNo but refused for the 32-bit UTournment.
bool readJsonText(std::string_view text, PlayerStatistics& r) {
    return readObject(text, "PlayerStatistics", [&](FieldReader& in) {
        in.integer("TRoundNo", r.TRoundNo);
        in.integer("TBetAmt", r.TBetAmt);
        in.integer("TwinAmt", r.TwinAmt);
        in.integer("UTournment", r.UTournment);
        in.integer("uMultiplayer", r.uMultiplayer);
        in.text("Winrate", r.Winrate);
        in.integer("MaxBetNo", r.MaxBetNo);
        in.integer("MaxWinNo", r.MaxWinNo);
        in.integer("RewardNo", r.RewardNo);
        in.integer("BadgesNo", r.BadgesNo);
        in.integer("TourPlayNo", r.TourPlayNo);
        in.integer("MpPlayedNo", r.MpPlayedNo);
    });
}

bool readJsonText(std::string_view text, RewardData& r) {
    return readObject(text, "RewardData", [&](FieldReader& in) {
        in.integer("RoundCount", r.RoundCount);
        in.integer("MaxBetCount", r.MaxBetCount);
        in.integer("ScoreHighCount", r.ScoreHighCount);
        in.flag("Tab1", r.Tab1);
        in.flag("Tab2", r.Tab2);
        in.flag("Tab3", r.Tab3);
        in.flag("Tab4", r.Tab4);
        in.flag("Tab5", r.Tab5);
        in.flag("Tab6", r.Tab6);
        in.integer("GiftCount", r.GiftCount);
        in.integer("RoundRowcount", r.RoundRowcount);
        in.integer("Bet", r.Bet);
        in.integer("rank", r.rank);
        in.flag("Privateroom", r.Privateroom);
        in.integer("invite", r.invite);
    });
}

bool readJsonText(std::string_view text, RewardStatus& r) {
    return readObject(text, "RewardStatus", [&](FieldReader& in) {
        // The index stays below kCount, so task() returns a real field here and not its scratch
        // status.
        for (std::size_t i = 0; i < RewardStatus::kCount; ++i) in.status(kStatusNames[i], r.task(i));
    });
}

// A member missing from the text leaves its target alone, so a freshly made record keeps -1 there.
bool readJsonText(std::string_view text, RewardPreviousTask& r) {
    return readObject(text, "RewardPreviousTask", [&](FieldReader& in) {
        in.integer("LevelToset", r.LevelToset);
        in.integer("playGamesnum", r.playGamesnum);
        in.integer("Betamount", r.Betamount);
        in.integer("unlockcount", r.unlockcount);
        in.integer("scorehigh", r.scorehigh);
        in.integer("ranktoset", r.ranktoset);
        in.integer("maxbetround", r.maxbetround);
        in.integer("giftcount", r.giftcount);
        in.integer("playfrorounds", r.playfrorounds);
    });
}

// A stake of 300 with 200 won gives 20000 / 300 = 66. The first test also keeps zero and negative
// stakes away from the division.
std::int64_t winRate(std::int64_t totalBet, std::int64_t totalWin) {
    if (totalBet <= 0) return 0;
    // Wide enough that a huge total won cannot overflow the product.
    const __int128 rate = static_cast<__int128>(totalWin) * 100 / totalBet;
    // A tiny stake against a huge win can exceed 64 bits even after the division, so the result is
    // clamped before it is narrowed.
    if (rate > std::numeric_limits<std::int64_t>::max()) return std::numeric_limits<std::int64_t>::max();
    if (rate < std::numeric_limits<std::int64_t>::min()) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(rate);
}

}  // namespace bs
