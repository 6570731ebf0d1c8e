// Line keys: ids and texts, keys built from numbers, odds and base keys, position keys, and the
// groups of lines the table opens per phase.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "rules/line_id.h"
#include "rules/line_keys.h"
#include "rules/open_lines.h"

namespace bs::rules {
namespace {

// Ids must be numbered from zero without gaps, since the loop casts every index below kLineCount
// to a LineId.
TEST(LineIdTest, EveryIdRoundTripsThroughItsKeyAndKeysAreDistinct) {
    std::set<std::string_view> keys;
    for (std::size_t i = 0; i < kLineCount; ++i) {
        const auto line = static_cast<LineId>(i);
        const std::string_view key = lineKey(line);
        // The insert reports false for a text already present, so two ids with the same key fail
        // here.
        EXPECT_TRUE(keys.insert(key).second) << key;
        EXPECT_EQ(lineIdFromKey(key), line) << key;
    }
    // The literal pins the size of the catalogue, so adding or removing a line has to be
    // acknowledged here.
    EXPECT_EQ(keys.size(), 57u);
}

// lineAt steps from the first member of a family by index, so each family must list its ids in the
// order of kPointNumbers. Inserting an id in the middle of one would shift the rest.
TEST(LineIdTest, NumberedFamiliesFollowThePointOrder) {
    for (int i = 0; i < 6; ++i) {
        const int n = kPointNumbers[static_cast<std::size_t>(i)];
        EXPECT_EQ(lineKey(lineAt(LineId::Come4, i)), comeKey(n));
        EXPECT_EQ(lineKey(lineAt(LineId::ComeOdds4, i)), comeOddsKey(n));
        EXPECT_EQ(lineKey(lineAt(LineId::DontCome4, i)), dontComeKey(n));
        EXPECT_EQ(lineKey(lineAt(LineId::DontComeOdds4, i)), dontComeOddsKey(n));
        EXPECT_EQ(lineKey(lineAt(LineId::Buy4, i)), buyKey(n));
        EXPECT_EQ(lineKey(lineAt(LineId::Lay4, i)), layKey(n));
        EXPECT_EQ(pointIndex(n), i);
    }
}

TEST(LineIdTest, TextsThatNameNoSpotHaveNoId) {
    // Near misses show that the match is exact: wrong case, a trailing space, a number outside the
    // family, a missing number, and a position key in place of a line key.
    for (const char* key : {"player", "", "Passline", "come7", "hard5", "prop4", "buy", "comeline0", "passline "}) {
        EXPECT_FALSE(lineIdFromKey(key).has_value()) << '"' << key << '"';
    }
}

TEST(LineKeysTest, NumberedKeysAndPointNumbers) {
    EXPECT_EQ(comeKey(10), "come10");
    EXPECT_EQ(hardKey(4), "hard4");
    EXPECT_EQ(propKey(0), "prop0");
    EXPECT_EQ(propKey(12), "prop12");
    // The range goes past both ends of what two dice can total, so values that cannot be rolled
    // must be turned down as well.
    for (int total = 0; total <= 13; ++total) {
        const bool point = total == 4 || total == 5 || total == 6 || total == 8 || total == 9 || total == 10;
        EXPECT_EQ(isPointNumber(total), point) << total;
    }
}

TEST(LineKeysTest, OddsAndBaseKeys) {
    struct Case {
        const char* base;
        const char* odds;
    };
    // For numbered lines "odds" goes before the number, as in come10 and comeodds10, so appending
    // it to the key works only for the pass lines.
    for (const Case& c : {Case{"passline", "passlineodds"}, Case{"dontpassline", "dontpasslineodds"},
                          Case{"come6", "comeodds6"}, Case{"come10", "comeodds10"},
                          Case{"dontcome9", "dontcomeodds9"}, Case{"dontcome4", "dontcomeodds4"}}) {
        EXPECT_EQ(oddsKeyOf(c.base), c.odds);
        EXPECT_EQ(baseKeyOf(c.odds), c.base);
    }
    // Lines that take no odds, and keys with no "odds" in them.
    for (const char* key : {"come", "dontcome", "field", "buy6", "lay4", "hard8", "passlineside", "comeodds6",
                            "passlineodds", "come7", "player"}) {
        // An empty text means there is no odds line; a key that is already an odds key gets none
        // either.
        EXPECT_EQ(oddsKeyOf(key), "") << key;
    }
    EXPECT_EQ(baseKeyOf("field"), "");
}

TEST(LineKeysTest, CorrectLineMapsThePositionKeys) {
    struct Case {
        const char* line;
        int seat;
        const char* position;
    };
    for (const Case& c : {Case{"come", 0, "comeline0"}, Case{"dontcome", 3, "dontcomeline3"},
                          Case{"passlineside", 0, "passline0"}, Case{"dontpasslineside", 2, "dontpassline2"},
                          Case{"buy4", 2, "buy42"}, Case{"player", 1, "player1"}, Case{"come6", 1, "come61"},
                          Case{"comeodds10", 3, "comeodds103"}}) {
        // The seat is appended without a separator, so buy4 at seat 2 becomes buy42. The plain
        // come lines gain "line" first, and the side lines lose "side".
        EXPECT_EQ(CorrectLine(c.line, c.seat), c.position) << c.line << " seat " << c.seat;
    }
}

TEST(OpenLinesTest, GroupsAreDisjointCatalogueLines) {
    std::set<std::string_view> seen;
    // The set is shared by all three calls, so a repeat is caught across groups as well as within
    // one. It keeps views after the copied group is gone, so the groups must not own their texts.
    auto check = [&seen](auto group) {
        for (std::string_view key : group) {
            EXPECT_TRUE(lineIdFromKey(key).has_value()) << key;
            EXPECT_TRUE(seen.insert(key).second) << key << " is in two groups";
        }
    };
    check(kAlwaysOpenLines);
    check(kPointOnlyLines);
    check(kOddsLines);
    EXPECT_EQ(kAlwaysOpenLines.front(), "passline");
    EXPECT_EQ(kAlwaysOpenLines.back(), "lay10");
    EXPECT_EQ(kPointOnlyLines.front(), "come");
    EXPECT_EQ(kOddsLines[6], "dontcomeodds4");
    // The lines that never take a click (standing bets, pass odds) are the only ones left out.
    EXPECT_EQ(seen.size(), 43u);
    // The 14 lines missing from the 57 are the two pass odds and the six come and six dontcome
    // bets on a number.
    for (std::string_view left : {"passlineodds", "dontpasslineodds", "come6", "dontcome9"}) {
        EXPECT_EQ(seen.count(left), 0u) << left;
    }
}

}  // namespace
}  // namespace bs::rules
