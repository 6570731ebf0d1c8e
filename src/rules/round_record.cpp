// Writing a round record line and checking one.
#include "rules/round_record.h"

#include <nlohmann/json.hpp>

#include <limits>

#include "rules/dealer.h"
#include "rules/fair_dice.h"
#include "rules/sha256.h"

namespace bs::rules {
namespace {

using Json = nlohmann::ordered_json;

// Turns a settled round into one line of JSON that ends in its own hash, and takes such a line
// apart again to test it. recordLine writes the members, hashes that text and splices the hash in
// as the last member. checkRecordLine cuts the hash off at the same spot and compares it over the
// raw text before parsing, then reads the members through Reader, whose first error stops the
// later steps. Each seat's payouts are worked out afresh by payoutsFor and compared with the ones
// the line states.
constexpr std::string_view kHashOpen = ",\"hash\":\"";

Json seatJson(const RecordSeat& seat) {
    // Starts as an object because a default Json is null: a seat without bets must write {}, which
    // the reader requires.
    Json bets = Json::object();
    for (const auto& [line, amount] : seat.bets) {
        // A zero stake is left out, since checkRecordLine refuses a bet below 1.
        if (amount != 0) bets[line] = amount;
    }
    Json payouts = Json::object();
    // ordered_json keeps the members in list order, and the check compares payouts as an ordered
    // list.
    for (const auto& [line, amount] : seat.payouts) payouts[line] = amount;
    return Json{{"token", seat.token}, {"bets", bets}, {"payouts", payouts}, {"money_before", seat.moneyBefore},
                {"money_after", seat.moneyAfter}};
}

// A hash is held to the same text form as a seed, so a change to isSeedText also changes which
// hashes pass.
bool isHash(std::string_view text) { return isSeedText(text); }

// Members of the wrong kind end the check with a message naming them.
struct Reader {
    // The first error sticks: once it is set, member() returns null and the readers give 0 or an
    // empty string. Callers can read several members in a row and look at this once.
    std::string error;

    const Json* member(const Json& object, const char* name, Json::value_t kind, const std::string& where) {
        if (!error.empty()) return nullptr;
        const auto found = object.find(name);
        const bool integer = kind == Json::value_t::number_integer;
        // The parser stores a non-negative whole number as unsigned and a negative one as signed.
        // An exact type comparison would refuse one of them, so integers are tested with
        // is_number_integer, which takes both.
        if (found == object.end() || (integer ? !found->is_number_integer() : found->type() != kind)) {
            error = where + std::string(name) + " is missing or of the wrong kind";
            return nullptr;
        }
        return &*found;
    }
    std::int64_t integer(const Json& object, const char* name, const std::string& where = "") {
        const Json* value = member(object, name, Json::value_t::number_integer, where);
        if (!value) return 0;
        // A value above INT64_MAX would turn negative in the signed conversion below, so it is
        // refused first.
        if (value->is_number_unsigned() && value->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
            error = where + name + " is out of range";
            return 0;
        }
        return value->get<std::int64_t>();
    }
    std::string text(const Json& object, const char* name, const std::string& where = "") {
        const Json* value = member(object, name, Json::value_t::string, where);
        return value ? value->get<std::string>() : std::string();
    }
};

}  // namespace

std::vector<std::pair<std::string, std::int64_t>> payoutsFor(const BetBook& bets, Phase phase, int dice1, int dice2) {
    // A new dealer for each call, so nothing from an earlier roll can affect the result. It must
    // outlive the loops below, which read lists by reference.
    Dealer dealer;
    dealer.SetCurrentTableSettings(phase.isComeOutRoll, phase.marker);
    const SettlementLists& lists = dealer.rollForPlayer(bets, dice1, dice2);
    std::vector<std::pair<std::string, std::int64_t>> payouts;
    for (const auto& [line, amount] : lists.won) {
        if (amount >= 1) payouts.emplace_back(line, amount);
    }
    for (const auto& [line, to] : lists.pushed) {
        // The pushed list carries no amount, so the stake comes from the book: 25 on a pushed line
        // pays back 25. Pushed lines follow the won ones.
        const auto found = bets.find(line);
        if (found != bets.end() && found->second > 0) payouts.emplace_back(line, found->second);
    }
    return payouts;
}

RecordLine recordLine(const RoundEntry& entry, std::string_view prev) {
    Json seats = Json::array();
    for (const auto& seat : entry.seats) seats.push_back(seatJson(seat));
    // The member order here becomes the order of the hashed text, so moving a member changes the
    // hash of every line written afterwards. dump() throws on text that is not valid UTF-8.
    const Json line = {{"table", entry.table},
                       {"round", entry.round},
                       {"time", entry.time},
                       {"phase", {{"comeout", entry.phase.isComeOutRoll}, {"point", entry.phase.marker}}},
                       {"commit", entry.commit},
                       {"seed", entry.seed},
                       {"dice", {entry.dice1, entry.dice2}},
                       {"seats", seats},
                       {"prev", std::string(prev)}};
    std::string body = line.dump();
    RecordLine out;
    out.hash = hexText(sha256(body));
    // The hash was taken with this brace in place. Removing it lets the hash join as a further
    // member: {"a":1} becomes {"a":1,"hash":"..."}.
    body.pop_back();  // the closing brace
    out.text = body + std::string(kHashOpen) + out.hash + "\"}";
    return out;
}

LineCheck checkRecordLine(std::string_view text) {
    LineCheck check;
    // The tail has a fixed length: 9 characters of kHashOpen, 64 of hash and 2 that close the
    // line, 75 in all.
    const std::size_t suffix = kHashOpen.size() + 64 + 2;
    // The length test must come first, because the substr positions after it would wrap below zero
    // on a short line.
    if (text.size() <= suffix || text.substr(text.size() - 2) != "\"}" ||
        text.substr(text.size() - suffix, kHashOpen.size()) != kHashOpen) {
        check.error = "the line does not end with its hash";
        return check;
    }
    check.hash = std::string(text.substr(text.size() - suffix + kHashOpen.size(), 64));
    // Rebuilds the text that recordLine hashed by putting back the brace it removed. The
    // comparison is byte for byte, so even an added space changes the result.
    const std::string body = std::string(text.substr(0, text.size() - suffix)) + "}";
    if (!isHash(check.hash) || hexText(sha256(body)) != check.hash) {
        check.error = "the hash does not match the line (it was changed)";
        return check;
    }
    // With exceptions switched off, broken JSON comes back as a discarded value, which the next
    // line tests.
    const Json json = Json::parse(body, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        check.error = "the line is not a JSON object";
        return check;
    }

    Reader read;
    RoundEntry& e = check.entry;
    e.table = read.text(json, "table");
    const std::int64_t round = read.integer(json, "round");
    e.round = static_cast<std::uint64_t>(round);
    e.time = read.text(json, "time");
    if (const Json* phase = read.member(json, "phase", Json::value_t::object, "")) {
        const Json* comeOut = read.member(*phase, "comeout", Json::value_t::boolean, "phase.");
        const std::int64_t point = read.integer(*phase, "point", "phase.");
        if (comeOut) e.phase = Phase{comeOut->get<bool>(), static_cast<int>(point)};
        // The range is tested on the 64-bit point, because the narrowed copy in e.phase could have
        // wrapped into a valid number. isValid then refuses mixed shapes such as a come-out with
        // point 6.
        if (read.error.empty() && (point < 0 || point > 12 || !e.phase.isValid())) read.error = "phase is no phase";
    }
    e.commit = read.text(json, "commit");
    e.seed = read.text(json, "seed");
    check.prev = read.text(json, "prev");
    if (const Json* dice = read.member(json, "dice", Json::value_t::array, "")) {
        if (dice->size() != 2 || !(*dice)[0].is_number_integer() || !(*dice)[1].is_number_integer()) {
            read.error = "dice must be two whole numbers";
        } else {
            e.dice1 = (*dice)[0].get<int>();
            e.dice2 = (*dice)[1].get<int>();
        }
    }
    if (read.error.empty() && !isHash(check.prev)) read.error = "prev is no hash";
    // The round was already cast to unsigned above, so the signed copy is the one that can show a
    // negative value.
    if (read.error.empty() && round < 0) read.error = "round is negative";
    if (read.error.empty()) {
        const FairCheck fair = checkFairRound(e.commit, e.seed, e.dice1, e.dice2);
        if (fair != FairCheck::Checked) read.error = std::string(fairCheckText(fair));
    }
    const Json* seats = read.member(json, "seats", Json::value_t::array, "");
    // seats is null after any earlier error, so payouts are worked out only once the phase has
    // been read and the dice have passed the seed check.
    for (std::size_t i = 0; seats && read.error.empty() && i < seats->size(); ++i) {
        const std::string where = "seats[" + std::to_string(i) + "].";
        const Json& s = (*seats)[i];
        if (!s.is_object()) {
            read.error = where + " is not an object";
            break;
        }
        RecordSeat seat;
        seat.token = read.text(s, "token", where);
        seat.moneyBefore = read.integer(s, "money_before", where);
        seat.moneyAfter = read.integer(s, "money_after", where);
        const Json* bets = read.member(s, "bets", Json::value_t::object, where);
        const Json* payouts = read.member(s, "payouts", Json::value_t::object, where);
        // Leaves before bets and payouts are dereferenced, as either may be null here.
        if (!read.error.empty()) break;
        for (const auto& [line, amount] : bets->items()) {
            // Stakes are stored as 32-bit numbers, so the range is tested at 64 bits before the
            // narrower read below.
            if (!amount.is_number_integer() || amount.get<std::int64_t>() < 1 ||
                amount.get<std::int64_t>() > std::numeric_limits<std::int32_t>::max()) {
                read.error = where + "bets." + line + " is no stake";
                break;
            }
            seat.bets[line] = amount.get<std::int32_t>();
        }
        for (const auto& [line, amount] : payouts->items()) {
            if (!amount.is_number_integer()) {
                read.error = where + "payouts." + line + " is no amount";
                break;
            }
            seat.payouts.emplace_back(line, amount.get<std::int64_t>());
        }
        if (!read.error.empty()) break;
        // Order counts as well as amounts: the same payouts listed in another order fail.
        if (seat.payouts != payoutsFor(seat.bets, e.phase, e.dice1, e.dice2)) {
            read.error = where + "payouts are not what the rules pay for these bets";
            break;
        }
        std::int64_t money = seat.moneyBefore;
        bool overflow = false;
        // Once one addition overflows, the rest are skipped and the flag stays set. With 100
        // before and payouts of 20 and 5, money ends at 125 and must equal money_after.
        for (const auto& [line, amount] : seat.payouts) overflow = overflow || __builtin_add_overflow(money, amount, &money);
        if (overflow || money != seat.moneyAfter) {
            read.error = where + "money_after is not money_before with the payouts";
            break;
        }
        e.seats.push_back(std::move(seat));
    }
    // On an error the entry keeps what was read up to that point, with only the seats that passed,
    // so callers must test the error before using it.
    check.error = read.error;
    return check;
}

}  // namespace bs::rules
