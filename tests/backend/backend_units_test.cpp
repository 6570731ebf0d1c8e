// The backend's pure parts: settings, session tokens and the weekly period.
#include <gtest/gtest.h>

#include <fstream>

#include "backend_settings.h"
#include "rank_snapshot.h"
#include "session_token.h"
#include "support/test_files.h"
#include "weekly_period.h"

namespace bs::backend {
namespace {

// The map stands in for the process environment, so variables set on the machine running the tests
// cannot change a result. A name not in the map gives nullopt, which keeps "not set" apart from
// "set to empty".
SettingsParse parse(const std::vector<std::string>& args, std::map<std::string, std::string> env = {}) {
    return parseBackendSettings(args, [env](const std::string& name) -> std::optional<std::string> {
        const auto found = env.find(name);
        if (found == env.end()) return std::nullopt;
        return found->second;
    });
}

TEST(BackendSettings, OptionsWinOverTheConfigFileWhichWinsOverTheEnvironment) {
    const auto defaults = parse({});
    ASSERT_TRUE(defaults.settings);
    EXPECT_EQ(defaults.settings->port, 8000);
    EXPECT_EQ(defaults.settings->bind, "127.0.0.1");
    EXPECT_EQ(defaults.command, "serve");

    testfiles::TempDir dir;
    const auto config = (dir.path / "backend.json").string();
    std::ofstream(config) << R"({"port": 9001, "board_size": 25, "secret": "0123456789abcdef!", "graph_url": "http://127.0.0.1:9/"})";
    // The port comes from all three sources: 7000 in the environment, 9001 in the file and 0 as an
    // option. The 0 must win, so zero counts as a given value and not as a missing one. --port
    // also stands before --config, so precedence does not follow the order of arguments. The
    // database is named only in the environment and has to survive both other layers.
    const auto parsed = parse({"--port", "0", "--config", config, "--bind=0.0.0.0"},
                              {{"BRIGHTSTAKE_BACKEND_PORT", "7000"}, {"BRIGHTSTAKE_BACKEND_DB", "postgresql://x/y"}});
    ASSERT_TRUE(parsed.settings) << parsed.error;
    EXPECT_EQ(parsed.settings->port, 0);
    EXPECT_EQ(parsed.settings->bind, "0.0.0.0");
    EXPECT_EQ(parsed.settings->boardSize, 25);
    EXPECT_EQ(parsed.settings->secret, "0123456789abcdef!");
    // The file gives this address with a trailing slash, which parsing drops.
    EXPECT_EQ(parsed.settings->graphUrl, "http://127.0.0.1:9");
    EXPECT_EQ(parsed.settings->db, "postgresql://x/y");
}

TEST(BackendSettings, RefusesBadValuesWithTheReason) {
    // Each reason is only a fragment that the error must contain, so the wording around it may
    // change freely.
    const struct {
        std::vector<std::string> args;
        const char* reason;
    } cases[] = {
        {{"--port", "70000"}, "not a port number"},
        {{"--bind", "localhost"}, "not an IP address"},
        {{"--db", "mysql://x"}, "sqlite:PATH or postgresql://"},
        {{"--workers", "0"}, "from 1 to 256"},
        {{"--secret", "0123456789abcdefgh"}, "not an option"},
        {{"--config", "/nonexistent/backend.json"}, "cannot read the config file"},
        {{"--colour", "red"}, "unknown setting colour"},
        {{"--port"}, "needs a value"},
        {{"reply", "--message", "hi"}, "reply needs --user"},
        {{"reply", "--user", "4"}, "reply needs --message"},
        {{"reply", "--user", "x", "--message", "hi"}, "not an account id"},
        {{"--instances", "2"}, "one shared secret"},
        {{"--secret-file", "/nonexistent/secret"}, "cannot read the secret file"},
    };
    for (const auto& c : cases) {
        const auto parsed = parse(c.args);
        EXPECT_FALSE(parsed.settings) << c.reason;
        EXPECT_NE(parsed.error.find(c.reason), std::string::npos) << parsed.error;
    }
    // The accepted form of the same command, which shows that the reply rows above fail for their
    // missing or malformed part alone.
    const auto reply = parse({"reply", "--user", "4", "--message", "Thanks"});
    ASSERT_TRUE(reply.settings) << reply.error;
    EXPECT_EQ(reply.command, "reply");
    EXPECT_EQ(*reply.user, 4);
}

TEST(SessionToken, VerifiesOnlyUntouchedTokensOfTheSameSecret) {
    const std::string token = issueSessionToken("secret-one-0123456789", 57, 1766000000);
    // rfind with position 0 can match only at the start, which makes this a prefix test: account
    // id, issue time, then the part that depends on the secret.
    EXPECT_EQ(token.rfind("57.1766000000.", 0), 0u);
    EXPECT_EQ(verifySessionToken("secret-one-0123456789", token), 57);
    EXPECT_FALSE(verifySessionToken("secret-two-0123456789", token));
    // Every single changed character breaks it, the id above all.
    for (std::size_t i = 0; i < token.size(); ++i) {
        std::string changed = token;
        // A character that is already '1' becomes '2', so every pass really alters the token. At
        // index 0 the id 57 turns into 17; at index 2 the first dot is lost.
        changed[i] = changed[i] == '1' ? '2' : '1';
        EXPECT_FALSE(verifySessionToken("secret-one-0123456789", changed)) << i;
    }
    // Malformed tokens must come back as an empty result; an exception from parsing the numbers
    // would fail the test too.
    for (const char* bad : {"", "57", "57.1", "57.1766000000.", "0.1.abc", "-5.1.x", "57..abc"}) {
        EXPECT_FALSE(verifySessionToken("secret-one-0123456789", bad)) << bad;
    }
    EXPECT_EQ(bearerToken("Bearer abc.def"), "abc.def");
    // The scheme matches in any case, and spaces around the token are dropped. A wrong scheme and
    // a missing token both give an empty string below.
    EXPECT_EQ(bearerToken("bearer  abc "), "abc");
    EXPECT_EQ(bearerToken("Basic abc"), "");
    EXPECT_EQ(bearerToken("Bearer"), "");
    EXPECT_NE(randomSecret(), randomSecret());
}

TEST(WeeklyPeriod, StartsOnMondayMidnightOfTheWeeksClock) {
    // Thursday 24 December 2026, 07:00 UTC.
    const std::int64_t thursday = 1798095600;
    EXPECT_EQ(clientDateTime(thursday, 0), "12/24/2026 07:00:00");
    EXPECT_EQ(clientDateTime(weekStart(thursday, 0), 0), "12/21/2026 00:00:00");
    // Monday midnight itself starts its own week; one second before belongs to the last one.
    const std::int64_t monday = weekStart(thursday, 0);
    EXPECT_EQ(weekStart(monday, 0), monday);
    // One second earlier falls in the week before, so its start lies a full 604800 seconds back.
    EXPECT_EQ(weekStart(monday - 1, 0), monday - 7 * 86400);
    // On a clock ten hours east, Sunday 20:00 UTC is already Monday 06:00.
    const std::int64_t sundayEvening = monday - 4 * 3600;
    // The second argument is the clock's offset in minutes east of UTC, here 600 for ten hours.
    // weekStart returns a UTC time, so it has to be formatted with the same offset to read as
    // midnight.
    EXPECT_EQ(clientDateTime(sundayEvening, 600), "12/21/2026 06:00:00");
    EXPECT_EQ(clientDateTime(weekStart(sundayEvening, 600), 600), "12/21/2026 00:00:00");
    EXPECT_EQ(clientDateTime(0, 0), "01/01/1970 00:00:00");
    // The epoch was a Thursday, so its week starts three days earlier, at -259200. Times below
    // zero must therefore round down, not toward zero.
    EXPECT_EQ(clientDateTime(weekStart(0, 0), 0), "12/29/1969 00:00:00");
}

TEST(RankSnapshots, RanksFromTheCopyAndDiscountsAPlayersOwnOlderScore) {
    RankSnapshots ranks(60000);
    int loads = 0;
    // Rows are score and account id, best first, with equal scores ordered by the lower id. The
    // counter shows how often the copy was really loaded.
    const auto load = [&] {
        ++loads;
        return Scores{{900, 4}, {500, 2}, {500, 7}, {100, 1}};
    };
    EXPECT_EQ(ranks.rank("w", 900, 4, load), 1);
    EXPECT_EQ(ranks.rank("w", 500, 7, load), 3);  // ties go to the older account
    // Account 3 is ranked by where it would stand: 900 and account 2's 500 are ahead, account 7's
    // 500 is behind, giving 3.
    EXPECT_EQ(ranks.rank("w", 500, 3, load), 3);  // a newer player between them, not yet in the copy
    EXPECT_EQ(ranks.rank("w", 100, 1, load), 4);
    // Player 4 has since dropped to 50: its old 900 in the copy no longer counts against it.
    EXPECT_EQ(ranks.rank("w", 50, 4, load), 4);
    // Player 1 has risen to the top.
    EXPECT_EQ(ranks.rank("w", 1000, 1, load), 1);
    // Six ranks under the key "w" shared one load, even though two of them passed scores that
    // differ from the copy.
    EXPECT_EQ(loads, 1);
    // Another key has its own copy, and with no rows at all the player is first.
    EXPECT_EQ(ranks.rank("other", 5, 9, [] { return Scores{}; }), 1);
    EXPECT_FALSE(RankSnapshots(0).enabled());
}

}  // namespace
}  // namespace bs::backend
