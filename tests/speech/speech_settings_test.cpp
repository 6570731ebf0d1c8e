// Reading the speech service's settings from the environment and the command line.
#include <gtest/gtest.h>

#include <map>

#include "speech_settings.h"

namespace bs::speech {
namespace {

// Checks parseSpeechSettings by handing it argument lists and a map that plays the part of the
// environment, then looking at the settings, error text or help flag that come back. The lookup
// owns its map, so it can outlive the caller's copy and no test has to change the process
// environment. A name missing from the map yields nullopt, which stays distinct from a variable
// set to an empty string.
EnvLookup environment(std::map<std::string, std::string> values) {
    return [values = std::move(values)](const std::string& name) -> std::optional<std::string> {
        const auto it = values.find(name);
        if (it == values.end()) return std::nullopt;
        return it->second;
    };
}

TEST(SpeechSettings, DefaultsToLoopbackOnPort8091) {
    const SettingsParse parsed = parseSpeechSettings({}, environment({}));
    // Stops the test here with the parser's message, before the lines below dereference settings
    // that are not there.
    ASSERT_TRUE(parsed.settings) << parsed.error;
    EXPECT_EQ(parsed.settings->host, "127.0.0.1");
    EXPECT_EQ(parsed.settings->port, 8091);
    EXPECT_EQ(parsed.settings->maxTextChars, 200u);
}

TEST(SpeechSettings, CommandLineWinsOverTheEnvironment) {
    const auto env = environment({{"BRIGHTSTAKE_SPEECH_HOST", "127.0.0.2"}, {"BRIGHTSTAKE_SPEECH_PORT", "9000"}});
    SettingsParse parsed = parseSpeechSettings({}, env);
    ASSERT_TRUE(parsed.settings);
    EXPECT_EQ(parsed.settings->host, "127.0.0.2");
    EXPECT_EQ(parsed.settings->port, 9000);

    parsed = parseSpeechSettings({"--port", "0", "--host=::1", "--cache-entries", "3", "--cache-bytes=4096",
                                  "--max-connections", "20", "--render-queue=4"},
                                 env);
    ASSERT_TRUE(parsed.settings) << parsed.error;
    EXPECT_EQ(parsed.settings->host, "::1");
    EXPECT_EQ(parsed.settings->port, 0);
    EXPECT_EQ(parsed.settings->cacheEntries, 3u);
    EXPECT_EQ(parsed.settings->cacheBytes, 4096u);
    EXPECT_EQ(parsed.settings->maxConnections, 20u);
    EXPECT_EQ(parsed.settings->renderQueue, 4u);
}

TEST(SpeechSettings, RejectsUnusableValues) {
    // Each row breaks one rule: 65536 is one past the largest 16-bit port, and "80a" starts with
    // digits but does not end with them.
    const struct {
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        const char* error;
    } cases[] = {
        {{"--port", "65536"}, {}, "not a port number"},
        {{"--port", "80a"}, {}, "not a port number"},
        {{"--port"}, {}, "needs a value"},
        {{"--host", "localhost"}, {}, "not an IP address"},
        {{"--colour", "red"}, {}, "unknown option --colour"},
        {{"8091"}, {}, "unexpected argument"},
        {{"--max-connections", "0"}, {}, "from 1 to 1000000"},
        {{"--render-queue", "0x10"}, {}, "from 1 to 1000000"},
        {{}, {{"BRIGHTSTAKE_SPEECH_PORT", "-1"}}, "BRIGHTSTAKE_SPEECH_PORT"},
        {{"--allow-origin", "*"}, {}, "is not an origin"},
        {{}, {{"BRIGHTSTAKE_SPEECH_ALLOW_ORIGIN", "play.example"}}, "is not an origin"},
    };
    for (const auto& c : cases) {
        const SettingsParse parsed = parseSpeechSettings(c.args, environment(c.env));
        EXPECT_FALSE(parsed.settings);
        // The expected text is only a fragment of the message, so wording around it may change
        // without breaking a row.
        EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
    }
    EXPECT_TRUE(parseSpeechSettings({"--help"}, environment({})).helpAsked);
}

}  // namespace
}  // namespace bs::speech
