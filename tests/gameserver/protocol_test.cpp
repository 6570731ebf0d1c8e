// The message records and their JSON form: member names and order, reading rules, errors.
#include <gtest/gtest.h>

#include "multiplayer/net/zo_codec.h"
#include "multiplayer/net/zo_texts.h"

namespace bs::protocol {
namespace {

// These checks pin the exact JSON text of the message records. Writing is tested by comparing
// whole encoded strings, or by listing keys with memberNames, which follows the object's own
// iteration order, so the lists match only while Json keeps members as they were inserted. Reading
// goes the other way: decodeText fills a record, and its result tests as true on success or
// carries an error text that names the member. The last tests cover the steps around a record:
// parsing with a depth limit, finding the type, cutting the end marker and reading values sent as
// text.
std::vector<std::string> memberNames(const Json& json) {
    std::vector<std::string> names;
    for (const auto& [key, value] : json.items()) names.push_back(key);
    return names;
}

TEST(Protocol, RequestsCarryEveryMemberInOrder) {
    ZoRequest::SetPlayerInfo info;
    // Only one member is set, so the expected string shows that untouched members are still
    // written, as empty texts and zeros.
    info.server_id = "42";
    EXPECT_EQ(encode(info),
              R"({"type":"set_player_info","server_id":"42","fb_id":"","name":"","balance":0,"level":0,"avatar_id":0,"timestamp":""})");
    EXPECT_EQ(encode(ZoRequest::CrapsBet{}), R"({"type":"CRAPS_BET","chip_index":0,"bet_name":"","bet_value":0})");
    // This request takes its type from the value it is built with and writes no other member.
    EXPECT_EQ(encode(ZoRequest::DynamicRequest{"table_info"}), R"({"type":"table_info"})");
    ZoRequest::CreatePrivateRoom create;
    create.chips = {1000, 2000, 5000, 10000};
    EXPECT_EQ(encode(create),
              R"({"type":"create_private_room","fb_id":"","room_pass":"","chips":[1000,2000,5000,10000],"room_index":0})");
}

TEST(Protocol, EventsCarryTheLowerCaseTypeFirst) {
    ZoResponse::Sync sync;
    sync.TOKEN = "7";
    sync.KEY = "MONEY";
    sync.VAL = "2500";
    // JSON keys are case-sensitive, so "type" and "TYPE" are two separate members and both must be
    // present.
    EXPECT_EQ(encode(sync), R"({"type":"SYNC","TYPE":"SYNC","TOKEN":"7","KEY":"MONEY","VAL":"2500"})");
    EXPECT_EQ(memberNames(toJson(ZoResponse::TableInfo{})),
              (std::vector<std::string>{"type", "token", "id", "name", "min_bet", "max_bet", "chips", "max_players",
                                        "active_players", "card", "can_bet", "dice", "COMEROLL", "MARKER", "SHOOTER",
                                        "roundID", "is_private", "round_time", "players", "bets_t", "bets_l",
                                        "bets_v", "avatar_id"}));
    EXPECT_EQ(memberNames(toJson(ZoResponse::CrapsBet{})),
              (std::vector<std::string>{"type", "TYPE", "TOKEN", "LINE", "AMOUNT", "player", "bet_name", "bet_value"}));
}

TEST(Protocol, ReadingRoundTripsNestedRecords) {
    ZoResponse::TableInfo table;
    table.name = "Lucky Seven";
    table.chips = {10, 50, 100, 500};
    table.players.push_back({"s1", "s1", 9000, "", "Ann", 3, "", 2});
    // The three bet lists run in parallel: index 0 of each together says that s1 has 50 on field.
    table.bets_t = {"s1"};
    table.bets_l = {"field"};
    table.bets_v = {50};
    ZoResponse::TableInfo read;
    ASSERT_TRUE(decodeText(encode(table), read));
    EXPECT_EQ(read.players.at(0).balance, 9000);
    EXPECT_EQ(read.players.at(0).avatar_id, 2);
    // Comparing the encoded texts covers every written member at once, beyond the two balances and
    // avatars checked above.
    EXPECT_EQ(encode(read), encode(table));
}

TEST(Protocol, ReadingKeepsDefaultsOrRefusesMissingMembers) {
    ZoRequest::CrapsBet bet;
    // The unknown member "extra" is skipped, and the absent bet_value leaves the record's zero in
    // place.
    ASSERT_TRUE(decodeText(std::string_view(R"({"type":"CRAPS_BET","bet_name":"field","extra":[1]})"), bet));
    EXPECT_EQ(bet.bet_name, "field");
    EXPECT_EQ(bet.bet_value, 0);
    // The other members are all there, so under Missing::Refuse the one named in the error must be
    // bet_value.
    const auto strict = decodeText(std::string_view(R"({"type":"CRAPS_BET","chip_index":0,"bet_name":"field"})"), bet,
                               Missing::Refuse);
    EXPECT_EQ(strict.error, "bet_value: missing");
}

TEST(Protocol, MistypedAndOutOfRangeMembersAreNamed) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The third text holds 2^63, one more than a signed 64-bit integer can take; it must be
    // refused and not wrapped to a negative bet.
    const Case cases[] = {
        {R"({"bet_value":"100"})", "bet_value: expected a whole number, got a text"},
        {R"({"bet_value":1.5})", "bet_value: expected a whole number, got the fraction 1.5"},
        {R"({"bet_value":9223372036854775808})", "bet_value: the number 9223372036854775808 is out of range"},
        {R"({"bet_name":7})", "bet_name: expected a text, got the number 7"},
        {R"({"bet_name":null})", "bet_name: expected a text, got null"},
        {R"([1,2])", "the message is not a JSON object"},
        {R"({"bet_name":)", "the message is not valid JSON"},
    };
    for (const auto& c : cases) {
        // A fresh record for each case keeps values read by an earlier one from leaking in.
        ZoRequest::CrapsBet bet;
        EXPECT_EQ(decodeText(std::string_view(c.text), bet).error, c.error) << c.text;
    }
    // 4294967296 is 2^32, too big for a 32-bit chip value. The error counts list entries from
    // zero, so the third chip is chips[2].
    ZoRequest::CreatePrivateRoom create;
    EXPECT_EQ(decodeText(std::string_view(R"({"chips":[1,2,4294967296]})"), create).error,
              "chips[2]: the number 4294967296 is out of range");
    // For nested records the error gives the path from the outside in: first the list entry, then
    // the member inside it.
    ZoResponse::TableInfo table;
    EXPECT_EQ(decodeText(std::string_view(R"({"players":[{"balance":true}]})"), table).error,
              "players[0]: balance: expected a whole number, got a boolean");
}

TEST(Protocol, DeepNestingIsRefusedWithoutBuildingIt) {
    // The brackets balance, so depth is the only reason to refuse this text. Building 100000
    // nested arrays could exhaust the stack in recursive code.
    const std::string deep = "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    EXPECT_EQ(parseObject(deep).error, "the message is nested deeper than 16 levels");
}

TEST(Protocol, TypeAndEndMarker) {
    EXPECT_EQ(stripEndMarker(R"({"type":"table_info"}<EOF>)"), R"({"type":"table_info"})");
    // Text without the marker comes back unchanged.
    EXPECT_EQ(stripEndMarker("{}"), "{}");
    EXPECT_EQ(typeOf(parseObject(R"({"type":"UNKNOWN"})").json), "UNKNOWN");
    // An empty type and a type that is not a text both count as having no type.
    EXPECT_FALSE(typeOf(parseObject(R"({"type":""})").json));
    EXPECT_FALSE(typeOf(parseObject(R"({"type":3})").json));
}

TEST(Protocol, TextValues) {
    EXPECT_EQ(parseBooleanText("TRUE"), true);
    EXPECT_EQ(parseBooleanText("False"), false);
    EXPECT_FALSE(parseBooleanText("yes"));
    EXPECT_EQ(parseIntegerText("-12"), -12);
    // The whole text has to be a number; "12a" is not read as 12.
    EXPECT_FALSE(parseIntegerText("12a"));
    EXPECT_FALSE(parseIntegerText(""));
    EXPECT_EQ(booleanText(true), "True");
    const PrivateRoomName name{"K7Q2M9XP", "1001", "fb55"};
    EXPECT_EQ(formatPrivateRoomName(name), "K7Q2M9XP|1001|fb55");
    const auto parsed = parsePrivateRoomName("K7Q2M9XP|1001|fb55");
    EXPECT_EQ(parsed.code, "K7Q2M9XP");
    EXPECT_EQ(parsed.adminToken, "1001");
    EXPECT_EQ(parsed.adminFbId, "fb55");
    // A name without separators is taken as the code alone.
    EXPECT_EQ(parsePrivateRoomName("4711").code, "4711");
}

}  // namespace
}  // namespace bs::protocol
