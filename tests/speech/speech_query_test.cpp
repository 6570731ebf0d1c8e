// Decoding and checking the speech query, and the log's view of a request target.
#include <gtest/gtest.h>

#include "speech_http.h"
#include "speech_query.h"
#include "table/roll/speech_phrases.h"
#include "table/roll/speech_request.h"
#include "url_query.h"

namespace bs::speech {
namespace {

// Follows a speech request's query from raw text to a checked job: escapes are decoded, pairs
// split, text length counted and a voice chosen. The small steps are tested first, then the game's
// own URLs are sent through splitting and checking to show that no phrase is altered. The last
// test covers how a request target is written to the log.
TEST(DecodeQueryComponent, DecodesEscapesAndPlus) {
    // An empty optional marks a bad escape, which keeps it apart from an empty but valid
    // component.
    const struct {
        const char* raw;
        std::optional<std::string> decoded;
    } cases[] = {
        {"", ""},
        {"a+b", "a b"},
        {"a%20b", "a b"},
        {"%2B%2b", "++"},
        {"%41%62c", "Abc"},
        {"%E2%82%AC", "\xE2\x82\xAC"},
        {"100%", std::nullopt},
        {"%4", std::nullopt},
        {"%G1", std::nullopt},
        {"%%41", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(decodeQueryComponent(c.raw), c.decoded) << c.raw;
}

TEST(ParseQuery, KeepsOrderSkipsEmptyPairsAndStopsOnBadEscapes) {
    // The pair is split before decoding, so %3D and %26 become part of the value instead of new
    // separators, and a later raw "=" stays in it too.
    const QueryParse parsed = parseQuery("ie=UTF-8&&tl=vi&client&q=a%3Db%26c=d");
    ASSERT_TRUE(parsed.ok());
    ASSERT_EQ(parsed.params.size(), 4u);
    EXPECT_EQ(parsed.params[2].key, "client");
    EXPECT_EQ(parsed.params[2].value, "");
    EXPECT_EQ(parsed.params[3].value, "a=b&c=d");

    const QueryParse bad = parseQuery("tl=en&q=%zz");
    EXPECT_FALSE(bad.ok());
    EXPECT_NE(bad.error.find("\"q\""), std::string::npos);
    // The good "tl" pair before the bad one is dropped as well, so a failed parse gives no partial
    // result.
    EXPECT_TRUE(bad.params.empty());
}

TEST(SplitTarget, SeparatesPathQueryAndFragment) {
    EXPECT_EQ(splitTarget("/translate_tts?q=a#frag").path, "/translate_tts");
    EXPECT_EQ(splitTarget("/translate_tts?q=a#frag").query, "q=a");
    EXPECT_EQ(splitTarget("/translate_tts").query, "");
}

TEST(Utf8Length, CountsCodePointsAndRejectsBrokenText) {
    EXPECT_EQ(utf8Length(""), 0u);
    EXPECT_EQ(utf8Length("abc"), 3u);
    // Seven bytes, three and four, make two code points.
    EXPECT_EQ(utf8Length("\xE2\x82\xAC\xF0\x9F\x8E\xB2"), 2u);  // euro sign, game die
    // In order: a byte UTF-8 never uses, an overlong form, a cut-off sequence, another overlong
    // form, a surrogate, a value above U+10FFFF and a lone continuation byte.
    for (const char* bad : {"\xFF", "\xC0\x80", "\xE2\x82", "\xE0\x80\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                            "\x80"}) {
        EXPECT_EQ(utf8Length(bad), std::nullopt) << testing::PrintToString(bad);
    }
}

TEST(CheckSpeechQuery, MapsLanguagesToVoicesAndDefaultsToEnglish) {
    const auto check = [](const std::string& query) { return checkSpeechQuery(query); };
    EXPECT_EQ(check("tl=en-US&q=hi").job->voice, "en-us");
    EXPECT_EQ(check("tl=vi-vn&q=hi").job->voice, "vi");
    EXPECT_EQ(check("tl=id&q=hi").job->voice, "id");
    EXPECT_EQ(check("q=hi").job->voice, "en-us");
    EXPECT_EQ(check("ie=utf-8&q=hi&q=ignored").job->text, "hi");
    // A missing language falls back to English, but one given as empty is refused.
    EXPECT_FALSE(check("tl=&q=hi").job);
    // Same voice and text, same cache key, whatever tag was used.
    EXPECT_EQ(check("tl=vi&q=hi").job->cacheKey(), check("tl=vi-VN&q=hi").job->cacheKey());
    EXPECT_NE(check("tl=vi&q=hi").job->cacheKey(), check("tl=id&q=hi").job->cacheKey());
}

TEST(CheckSpeechQuery, ReadsBackEveryCallOutExactlyAsTheGameSendsIt) {
    // Every phrase of the tables, in every language, through the game's URL and back.
    for (int a = 1; a <= 6; ++a) {
        for (int b = 1; b <= 6; ++b) {
            // Marker 0 stands for the come-out, so 36 rolls, 7 markers and 3 languages make 756
            // round trips.
            for (const int marker : {0, 4, 5, 6, 8, 9, 10}) {
                const std::string phrase = CrapsTextToSpeechCases::CallSpeakText(a, b, marker == 0, marker);
                for (const int language : {0, 1, 2}) {
                    const std::string url = *speechRequestUrl(true, language, phrase, kDefaultSpeechHost);
                    const SpeechQueryCheck check = checkSpeechQuery(splitTarget(url.substr(url.find('/', 7))).query);
                    ASSERT_TRUE(check.job) << url << ": " << check.error;
                    EXPECT_EQ(check.job->text, phrase);
                    EXPECT_EQ(check.job->language, speechLanguageTag(language));
                }
            }
        }
    }
}

TEST(PrintableForLog, EscapesControlBytesAndCutsLongTargets) {
    EXPECT_EQ(printableForLog("/a?q=b c"), "/a?q=b c");
    // Backslash is escaped too, so a literal "\x0a" in a target cannot be mistaken for an escaped
    // newline.
    EXPECT_EQ(printableForLog("x\ny\\\x7F\xC3"), "x\\x0ay\\x5c\\x7f\\xc3");
    EXPECT_EQ(printableForLog(std::string(500, 'a'), 10), std::string(10, 'a') + "...");
}

}  // namespace
}  // namespace bs::speech
