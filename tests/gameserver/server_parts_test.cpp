// The server's small parts on their own: the bet check, the bias-free die, signed tokens, settings.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "bet_check.h"
#include "game_settings.h"
#include "secure_random.h"
#include "session_token.h"

namespace bs::game {
namespace {

BetRefusal check(rules::Phase phase, const rules::BetBook& book, std::string_view line, std::int64_t amount,
                 std::int64_t money = 100000, std::int64_t limit = 1000000) {
    return checkBet({phase, true, book, money, 0, limit, line, amount});
}

TEST(BetCheck, OddsTableLimitAndMoneyAsTheTableChecksThem) {
    const auto point4 = rules::Phase::point(4);
    EXPECT_EQ(check(point4, {{"passline", 10}, {"passlineodds", 20}}, "passlineodds", 10), BetRefusal::None);
    EXPECT_EQ(check(point4, {{"passline", 10}, {"passlineodds", 25}}, "passlineodds", 10), BetRefusal::MaxOdds);
    EXPECT_EQ(check(rules::Phase::point(6), {{"dontpassline", 10}}, "dontpasslineodds", 60), BetRefusal::None);
    EXPECT_EQ(check(rules::Phase::point(6), {{"dontpassline", 10}, {"dontpasslineodds", 50}}, "dontpasslineodds", 20),
              BetRefusal::MaxOdds);
    EXPECT_EQ(check(rules::Phase::point(5), {{"come9", 5}}, "comeodds9", 20), BetRefusal::None);
    EXPECT_EQ(check(rules::Phase::point(5), {{"come9", 5}, {"comeodds9", 20}}, "comeodds9", 1), BetRefusal::MaxOdds);
    EXPECT_EQ(check(rules::Phase::point(5), {}, "comeodds9", 1), BetRefusal::MaxOdds);
    EXPECT_EQ(check(rules::Phase::comeOut(), {{"field", 990}}, "big6", 10, 100000, 1000), BetRefusal::None);
    EXPECT_EQ(check(rules::Phase::comeOut(), {{"field", 990}}, "big6", 20, 100000, 1000), BetRefusal::TableLimit);
    EXPECT_EQ(check(rules::Phase::comeOut(), {}, "field", 101, 100), BetRefusal::NotEnoughMoney);
    EXPECT_EQ(check(rules::Phase::comeOut(), {{"field", 2147483600}}, "field", 100, INT64_MAX, INT64_MAX),
              BetRefusal::BadAmount);
    EXPECT_EQ(checkBet({rules::Phase::comeOut(), false, {}, 1000, 0, 1000, "field", 10}), BetRefusal::BetsClosed);
    EXPECT_EQ(check(rules::Phase::comeOut(), {}, "passlineside", 10), BetRefusal::None);
    EXPECT_EQ(check(rules::Phase::comeOut(), {}, "player", 10), BetRefusal::UnknownLine);
}

TEST(BetCheck, ContractBetsStayUpAndClearsNeedChips) {
    const rules::BetBook book = {{"passline", 10}, {"passlineodds", 20}, {"come6", 10}, {"field", 5}};
    EXPECT_EQ(checkClear(rules::Phase::point(6), true, book, "passline"), BetRefusal::ContractBet);
    EXPECT_EQ(checkClear(rules::Phase::point(6), true, book, "passlineodds"), BetRefusal::None);
    EXPECT_EQ(checkClear(rules::Phase::point(6), true, book, "come6"), BetRefusal::ContractBet);
    EXPECT_EQ(checkClear(rules::Phase::comeOut(), true, book, "passline"), BetRefusal::None);
    EXPECT_EQ(checkClear(rules::Phase::comeOut(), true, book, "big8"), BetRefusal::NothingToClear);
    EXPECT_EQ(checkClear(rules::Phase::comeOut(), false, book, "field"), BetRefusal::BetsClosed);
}

TEST(SecureRandom, DrawsInTheLastIncompleteStretchAreThrownAway) {
    // 2^64 leaves 4 over a multiple of 6: the top four values would favour 0 to 3.
    std::vector<std::uint64_t> draws = {UINT64_MAX, UINT64_MAX - 3, UINT64_MAX - 4, 7};
    std::size_t next = 0;
    auto draw = [&] { return draws[next++]; };
    EXPECT_EQ(uniformBelow(6, draw), (UINT64_MAX - 4) % 6);
    EXPECT_EQ(next, 3u);
    EXPECT_EQ(uniformBelow(6, draw), 1u);
    EXPECT_EQ(uniformBelow(1, [] { return UINT64_MAX; }), 0u);
    for (int i = 0; i < 200; ++i) {
        const int die = rollDie();
        ASSERT_TRUE(die >= 1 && die <= 6);
    }
}

TEST(SessionToken, SignedForOnePlayerUntilItExpires) {
    const std::string token = issueSessionToken("secret-of-sixteen", "1001", 2000);
    EXPECT_EQ(checkSessionToken("secret-of-sixteen", token, "1001", 1999), "");
    EXPECT_NE(checkSessionToken("secret-of-sixteen", token, "1001", 2000), "");
    EXPECT_NE(checkSessionToken("secret-of-sixteen", token, "1002", 1999), "");
    EXPECT_NE(checkSessionToken("another-secret!!", token, "1001", 1999), "");
    std::string tampered = token;
    tampered[2] = tampered[2] == 'A' ? 'B' : 'A';
    EXPECT_NE(checkSessionToken("secret-of-sixteen", tampered, "1001", 1999), "");
    EXPECT_NE(checkSessionToken("secret-of-sixteen", "no-dot-here", "1001", 1999), "");
    std::string decoded;
    ASSERT_TRUE(base64UrlDecode(base64UrlEncode("any bytes \xff"), decoded));
    EXPECT_EQ(decoded, "any bytes \xff");
}

TEST(GameSettings, DefaultsConfigAndOptions) {
    const auto defaults = parseGameSettings({}, nullptr);
    ASSERT_TRUE(defaults.settings);
    EXPECT_EQ(defaults.settings->port, 5566);
    EXPECT_EQ(defaults.settings->bind, "127.0.0.1");
    EXPECT_EQ(defaults.settings->bettingSeconds, 15);
    EXPECT_EQ(defaults.settings->graceSeconds, 20);
    ASSERT_EQ(defaults.settings->tournaments.size(), 3u);
    EXPECT_EQ(defaults.settings->tournaments[2].name, "tournament_3");
    EXPECT_EQ(defaults.settings->tournaments[2].entry, 1000000000);

    const auto options = parseGameSettings({"--port", "0", "--betting-seconds=0.2", "--bind", "0.0.0.0"}, nullptr);
    ASSERT_TRUE(options.settings);
    EXPECT_EQ(options.settings->port, 0);
    EXPECT_DOUBLE_EQ(options.settings->bettingSeconds, 0.2);
    EXPECT_EQ(options.settings->bind, "0.0.0.0");
    EXPECT_FALSE(parseGameSettings({"--port", "70000"}, nullptr).settings);
    EXPECT_FALSE(parseGameSettings({"--bind", "not-an-address"}, nullptr).settings);
    EXPECT_FALSE(parseGameSettings({"--no-such-setting", "1"}, nullptr).settings);
    EXPECT_EQ(parseGameSettings({}, "the-secret-value").settings->sessionSecret, "the-secret-value");
}

}  // namespace
}  // namespace bs::game
