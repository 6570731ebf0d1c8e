// The server's small parts on their own: the clear check, the bias-free die, signed tokens, settings.
#include <gtest/gtest.h>

// Both servers name their token header alike: each by its own path.
#include "servers/backend/session_token.h"
#include "servers/game/session_token.h"

#include <cstdint>
#include <fstream>
#include <vector>

#include "bank.h"
#include "clear_check.h"
#include "guess_limit.h"
#include "servers/backend/backend_settings.h"
#include "game_settings.h"
#include "seat_money.h"
#include "secure_random.h"
#include "support/test_files.h"

namespace bs::game {
namespace {

TEST(ClearCheck, ContractBetsStayUpAndClearsNeedChips) {
    const rules::BetBook book = {{"passline", 10}, {"passlineodds", 20}, {"come6", 10}, {"field", 5}};
    EXPECT_EQ(checkClear(rules::Phase::point(6), true, book, "passline"), ClearRefusal::ContractBet);
    EXPECT_EQ(checkClear(rules::Phase::point(6), true, book, "passlineodds"), ClearRefusal::None);
    EXPECT_EQ(checkClear(rules::Phase::point(6), true, book, "come6"), ClearRefusal::ContractBet);
    EXPECT_EQ(checkClear(rules::Phase::comeOut(), true, book, "passline"), ClearRefusal::None);
    EXPECT_EQ(checkClear(rules::Phase::comeOut(), true, book, "big8"), ClearRefusal::NothingToClear);
    EXPECT_EQ(checkClear(rules::Phase::comeOut(), false, book, "field"), ClearRefusal::BetsClosed);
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

TEST(SessionToken, TheBackendsTokensAreGoodForOnePlayerUntilTheyAreTooOld) {
    const std::string secret = "secret-of-sixteen";
    const std::int64_t day = 24 * 3600;
    // Issued by the backend itself: the two servers agree on the form.
    const std::string token = backend::issueSessionToken(secret, 1001, 1000000);
    EXPECT_EQ(token, issueSessionToken(secret, 1001, 1000000));
    EXPECT_EQ(checkSessionToken(secret, token, "1001", 1000000 + day, 30 * day), "");
    EXPECT_EQ(checkSessionToken(secret, token, "1001", 1000000 + 31 * day, 30 * day), "the session token has expired");
    EXPECT_EQ(checkSessionToken(secret, token, "1001", 1000000 - 3600, 30 * day), "the session token is not valid yet");
    EXPECT_EQ(checkSessionToken(secret, token, "1002", 1000000, 30 * day), "the session token belongs to another player");
    EXPECT_EQ(checkSessionToken("another-secret!!", token, "1001", 1000000, 30 * day),
              "the session token's signature does not match");
    std::string tampered = token;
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

    // Several game servers must check a player's one token alike: the shared secret is required.
    const auto alone = parseGameSettings({"--instances", "3"}, nullptr);
    EXPECT_FALSE(alone.settings);
    EXPECT_NE(alone.error.find("--session-secret-file"), std::string::npos) << alone.error;
    EXPECT_EQ(parseGameSettings({"--instances", "3"}, "the-shared-secret-value").settings->instances, 3);
}

TEST(GameSettings, TheBackendNeedsItsServiceSecretFromAFile) {
    testfiles::TempDir dir("bs-game-settings");
    const std::string secret = (dir.path / "service.secret").string();
    const std::string empty = (dir.path / "empty.secret").string();
    std::ofstream(secret) << " \t the-service-secret \n\n";
    std::ofstream(empty) << " \n";
    const auto both = parseGameSettings({"--backend-url", "http://10.0.0.5:8000", "--service-secret-file", secret, "--node-id",
                                         "table-host-1"},
                                        nullptr);
    ASSERT_TRUE(both.settings) << both.error;
    EXPECT_EQ(both.settings->serviceSecret, "the-service-secret");  // white space around it trimmed
    EXPECT_EQ(both.settings->nodeId, "table-host-1");
    EXPECT_FALSE(parseGameSettings({}, nullptr).settings->nodeId.empty());  // the host name
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--backend-url", "http://10.0.0.5:8000"},                    // no secret
             {"--service-secret-file", secret},                            // no backend
             {"--backend-url", "http://h:1", "--service-secret-file", empty},
             {"--backend-url", "http://h:1", "--service-secret-file", secret + ".missing"},
             {"--max-claim", "1000000000000001"}}) {
        EXPECT_FALSE(parseGameSettings(args, nullptr).settings) << args[0] << " " << args[1];
    }
}

// One secret file given to the backend and to a game server: each reads the same secret from it,
// so the tokens the backend signs pass at the table, whatever the file's line ends.
TEST(GameSettings, TheBackendAndTheGameServerReadOneSecretFileAlike) {
    testfiles::TempDir dir("bs-shared-secret");
    for (const std::string text : {"shared-secret-0123456789\n", "  shared-secret-0123456789\r\n\r\n",
                                   "shared-secret-0123456789\nsecond-line-of-the-file\n"}) {
        const std::string file = (dir.path / "session.secret").string();
        std::ofstream(file, std::ios::trunc) << text;
        const auto game = parseGameSettings({"--session-secret-file", file}, nullptr);
        const auto backend = backend::parseBackendSettings({"--secret-file", file}, [](const std::string&) {
            return std::optional<std::string>();
        });
        ASSERT_TRUE(game.settings) << game.error;
        ASSERT_TRUE(backend.settings) << backend.error;
        EXPECT_EQ(game.settings->sessionSecret, backend.settings->secret) << text;
        const std::string token = backend::issueSessionToken(backend.settings->secret, 1001, 1000000);
        EXPECT_EQ(checkSessionToken(game.settings->sessionSecret, token, "1001", 1000000, 86400), "") << text;
    }
}

// Wrong private-room codes per address: the table of addresses has a bound, and a flood of new
// addresses neither grows it nor wipes the counts it holds.
TEST(GuessLimiter, AFullTableKeepsItsCountsAndTakesNewAddressesOnlyOnceOldOnesExpire) {
    using namespace std::chrono_literals;
    GuessLimiter limiter(2, 60s, 2);
    const GuessLimiter::Clock::time_point t0{1000s};
    limiter.wrongGuess("10.0.0.1", t0);
    limiter.wrongGuess("10.0.0.1", t0);
    limiter.wrongGuess("10.0.0.2", t0);
    EXPECT_FALSE(limiter.mayGuess("10.0.0.1", t0));
    for (int i = 0; i < 5; ++i) limiter.wrongGuess("10.0.0.3", t0 + 1s);
    EXPECT_TRUE(limiter.mayGuess("10.0.0.3", t0 + 1s));   // not counted here: its connection's count holds it
    EXPECT_FALSE(limiter.mayGuess("10.0.0.1", t0 + 1s));  // still refused
    limiter.wrongGuess("10.0.0.3", t0 + 61s);
    limiter.wrongGuess("10.0.0.3", t0 + 61s);
    EXPECT_FALSE(limiter.mayGuess("10.0.0.3", t0 + 61s));  // the old ones went: a place for it
    EXPECT_TRUE(limiter.mayGuess("10.0.0.1", t0 + 61s));
}

TEST(Bank, BackendAddresses) {
    struct Case {
        std::string url, host, port, prefix;
        bool good;
    };
    for (const auto& c : std::vector<Case>{{"http://127.0.0.1:8000", "127.0.0.1", "8000", "", true},
                                           {"http://ledger.internal", "ledger.internal", "80", "", true},
                                           {"http://h:9/api/", "h", "9", "/api", true},
                                           {"https://h:9", "", "", "", false},
                                           {"http://:9", "", "", "", false},
                                           {"http://h:port", "", "", "", false}}) {
        std::string error;
        const BankAddress address = parseBankUrl(c.url, error);
        EXPECT_EQ(error.empty(), c.good) << c.url << ": " << error;
        if (!c.good) continue;
        EXPECT_EQ(address.host, c.host) << c.url;
        EXPECT_EQ(address.port, c.port) << c.url;
        EXPECT_EQ(address.prefix, c.prefix) << c.url;
    }
}

TEST(SeatMoney, ABetIsOneChipOfTheTableAtOrAboveItsLowestBet) {
    RoomSpec room;
    room.min_bet = 50;
    room.chips = {10, 50, 100, 500};
    EXPECT_EQ(chipRefusal(room, 50), "");
    EXPECT_EQ(chipRefusal(room, 500), "");
    EXPECT_EQ(chipRefusal(room, 10), "The smallest bet at this table is 50");
    EXPECT_EQ(chipRefusal(room, 60), "Bets are made one chip at a time with this table's chips: 10, 50, 100 or 500");
    EXPECT_EQ(chipRefusal(room, 0), "");  // no amount at all: the table's own check answers
    std::int64_t sum = 0;
    EXPECT_TRUE(addChips(kMoneyCeiling, 31LL * INT32_MAX, sum));
    EXPECT_FALSE(addChips(INT64_MAX, 1, sum));
}

}  // namespace
}  // namespace bs::game
