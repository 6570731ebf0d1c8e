// The server's small parts on their own: the clear check, the bias-free die, signed tokens, settings.
#include <gtest/gtest.h>

// Both servers name their token header alike: each by its own path.
#include "servers/backend/session_token.h"
#include "servers/game/session_token.h"

#include <cstdint>
#include <vector>

#include "clear_check.h"
#include "game_settings.h"
#include "secure_random.h"

namespace bs::game {
namespace {

// With the point on 6, the pass line and the come bet that has travelled to 6 are locked, while
// the odds behind the pass line may still be taken down. The second argument says whether bets are
// open.
TEST(ClearCheck, ContractBetsStayUpAndClearsNeedChips) {
    const rules::BetBook book = {{"passline", 10}, {"passlineodds", 20}, {"come6", 10}, {"field", 5}};
    EXPECT_EQ(checkClear(rules::Phase::point(6), true, book, "passline"), ClearRefusal::ContractBet);
    EXPECT_EQ(checkClear(rules::Phase::point(6), true, book, "passlineodds"), ClearRefusal::None);
    EXPECT_EQ(checkClear(rules::Phase::point(6), true, book, "come6"), ClearRefusal::ContractBet);
    // The same pass line bet comes down freely while no point is set.
    EXPECT_EQ(checkClear(rules::Phase::comeOut(), true, book, "passline"), ClearRefusal::None);
    EXPECT_EQ(checkClear(rules::Phase::comeOut(), true, book, "big8"), ClearRefusal::NothingToClear);
    // The field bet is in the book, so this refusal can come only from the closed betting window.
    EXPECT_EQ(checkClear(rules::Phase::comeOut(), false, book, "field"), ClearRefusal::BetsClosed);
}

TEST(SecureRandom, DrawsInTheLastIncompleteStretchAreThrownAway) {
    // 2^64 leaves 4 over a multiple of 6: the top four values would favour 0 to 3.
    std::vector<std::uint64_t> draws = {UINT64_MAX, UINT64_MAX - 3, UINT64_MAX - 4, 7};
    std::size_t next = 0;
    auto draw = [&] { return draws[next++]; };
    // UINT64_MAX and UINT64_MAX - 3 are the two ends of the refused stretch, so both are skipped.
    // UINT64_MAX - 4 is the highest value accepted and gives 5. The counter then stands at 3, and
    // the following draw, 7, gives 1.
    EXPECT_EQ(uniformBelow(6, draw), (UINT64_MAX - 4) % 6);
    EXPECT_EQ(next, 3u);
    EXPECT_EQ(uniformBelow(6, draw), 1u);
    // Every value is fair for a bound of 1, so nothing may be refused: this source repeats the
    // same number, and refusing it would loop forever.
    EXPECT_EQ(uniformBelow(1, [] { return UINT64_MAX; }), 0u);
    for (int i = 0; i < 200; ++i) {
        const int die = rollDie();
        ASSERT_TRUE(die >= 1 && die <= 6);
    }
}

TEST(SessionToken, TheBackendsTokensAreGoodForOnePlayerUntilTheyAreTooOld) {
    const std::string secret = "secret-of-sixteen";
    const std::int64_t day = 24 * 3600;
    // Issued by the backend itself: the two servers agree on the form.
    const std::string token = backend::issueSessionToken(secret, 1001, 1000000);
    // The same secret, player and issue time must give the same text on both sides, so nothing
    // random may enter a token.
    EXPECT_EQ(token, issueSessionToken(secret, 1001, 1000000));
    // The last two arguments are the current time and the longest age, both in seconds: one day
    // old passes a limit of 30 days, 31 days does not.
    EXPECT_EQ(checkSessionToken(secret, token, "1001", 1000000 + day, 30 * day), "");
    EXPECT_EQ(checkSessionToken(secret, token, "1001", 1000000 + 31 * day, 30 * day), "the session token has expired");
    EXPECT_EQ(checkSessionToken(secret, token, "1001", 1000000 - 3600, 30 * day), "the session token is not valid yet");
    EXPECT_EQ(checkSessionToken(secret, token, "1002", 1000000, 30 * day), "the session token belongs to another player");
    EXPECT_EQ(checkSessionToken("another-secret!!", token, "1001", 1000000, 30 * day),
              "the session token's signature does not match");
    std::string tampered = token;
    // The replacement depends on the last character, so the text changes even when it already ends
    // in 'a'.
    tampered.back() = tampered.back() == 'a' ? 'b' : 'a';
    EXPECT_NE(checkSessionToken(secret, tampered, "1001", 1000000, 30 * day), "");
    EXPECT_EQ(checkSessionToken(secret, "", "1001", 1000000, 30 * day), "a session token is required");
    EXPECT_EQ(checkSessionToken(secret, "1001.x.y", "1001", 1000000, 30 * day), "the session token is malformed");
}

TEST(GameSettings, DefaultsConfigAndOptions) {
    const auto defaults = parseGameSettings({}, nullptr);
    ASSERT_TRUE(defaults.settings);
    EXPECT_EQ(defaults.settings->port, 5566);
    EXPECT_EQ(defaults.settings->bind, "127.0.0.1");
    EXPECT_EQ(defaults.settings->bettingSeconds, 15);
    EXPECT_EQ(defaults.settings->graceSeconds, 20);
    // An assertion rather than an expectation, because the lines below index the third entry.
    ASSERT_EQ(defaults.settings->tournaments.size(), 3u);
    EXPECT_EQ(defaults.settings->tournaments[2].name, "tournament_3");
    EXPECT_EQ(defaults.settings->tournaments[2].entry, 1000000000);

    // Both spellings are accepted: name and value as two arguments, or joined by an equals sign.
    const auto options = parseGameSettings({"--port", "0", "--betting-seconds=0.2", "--bind", "0.0.0.0"}, nullptr);
    ASSERT_TRUE(options.settings);
    EXPECT_EQ(options.settings->port, 0);
    EXPECT_DOUBLE_EQ(options.settings->bettingSeconds, 0.2);
    EXPECT_EQ(options.settings->bind, "0.0.0.0");
    // Ports end at 65535. Any bad value or unknown name leaves the settings empty instead of
    // falling back to a default.
    EXPECT_FALSE(parseGameSettings({"--port", "70000"}, nullptr).settings);
    EXPECT_FALSE(parseGameSettings({"--bind", "not-an-address"}, nullptr).settings);
    EXPECT_FALSE(parseGameSettings({"--no-such-setting", "1"}, nullptr).settings);
    EXPECT_EQ(parseGameSettings({}, "the-secret-value").settings->sessionSecret, "the-secret-value");

    // Several game servers must check a player's one token alike: the shared secret is required.
    const auto alone = parseGameSettings({"--instances", "3"}, nullptr);
    EXPECT_FALSE(alone.settings);
    // The error has to name the option that is lacking, so that an operator knows what to add.
    EXPECT_NE(alone.error.find("--session-secret-file"), std::string::npos) << alone.error;
    EXPECT_EQ(parseGameSettings({"--instances", "3"}, "the-shared-secret-value").settings->instances, 3);
}

}  // namespace
}  // namespace bs::game
