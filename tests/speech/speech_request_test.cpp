// The speech request's URL, its escaping, and the rules on sending it and playing its answer.
#include <gtest/gtest.h>

#include "table/roll/speech_request.h"

namespace bs {
namespace {

// The profile's 0, 1 and 2 each have a tag of their own. Numbers outside that range, here 5 and
// -1, fall back to en-US, so a bad profile value still gives a usable request.
TEST(SpeechLanguageTag, FollowsTheProfileLanguage) {
    EXPECT_EQ(speechLanguageTag(0), "en-US");
    EXPECT_EQ(speechLanguageTag(1), "vi-VN");
    EXPECT_EQ(speechLanguageTag(2), "id-ID");
    EXPECT_EQ(speechLanguageTag(5), "en-US");
    EXPECT_EQ(speechLanguageTag(-1), "en-US");
}

// Escapes use upper-case hex, and a space becomes %20, not '+'. Each byte of a UTF-8 sequence is
// escaped by itself, so the bytes E1 BA BF come out as %E1%BA%BF.
TEST(EscapeUrlComponent, EncodesEverythingOutsideTheUnreservedSet) {
    const struct {
        const char* text;
        const char* escaped;
    } cases[] = {
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"YOU. WIN!", "YOU.%20WIN%21"},
        {"a+b&c=d/e?f#g%h", "a%2Bb%26c%3Dd%2Fe%3Ff%23g%25h"},
        {"there is coming out 6,   ,the point is hard 6",
         "there%20is%20coming%20out%206%2C%20%20%20%2Cthe%20point%20is%20hard%206"},
        {"ti\xE1\xBA\xBFng Vi\xE1\xBB\x87t", "ti%E1%BA%BFng%20Vi%E1%BB%87t"},  // "tiếng Việt"
        {"\x01\x7F\xFF", "%01%7F%FF"},
    };
    for (const auto& c : cases) EXPECT_EQ(escapeUrlComponent(c.text), c.escaped) << c.text;
}

// The second text holds "&q=" on purpose: it has to arrive as %26q%3D, or spoken text could add a
// query key of its own.
TEST(BuildSpeechUrl, PutsTheKeysInOrderWithTheTextLast) {
    EXPECT_EQ(buildSpeechUrl("http://127.0.0.1:8091", "en-US", "No more bets please"),
              "http://127.0.0.1:8091/translate_tts?ie=UTF-8&tl=en-US&client=tw-ob&q=No%20more%20bets%20please");
    // A trailing slash of the host setting does not double the path's slash.
    EXPECT_EQ(buildSpeechUrl("https://speech.example//", "vi-VN", "a&q=b"),
              "https://speech.example/translate_tts?ie=UTF-8&tl=vi-VN&client=tw-ob&q=a%26q%3Db");
}

// std::nullopt means no request at all, and either condition alone is enough for it: the sound
// flag off, or an empty text.
TEST(SpeechRequestUrl, NothingIsFetchedWithSoundsOffOrNothingToSay) {
    EXPECT_EQ(speechRequestUrl(false, 0, "YOU. WIN!", kDefaultSpeechHost), std::nullopt);
    EXPECT_EQ(speechRequestUrl(true, 0, "", kDefaultSpeechHost), std::nullopt);
    EXPECT_EQ(speechRequestUrl(true, 2, "YOU. WIN!", kDefaultSpeechHost),
              "http://127.0.0.1:8091/translate_tts?ie=UTF-8&tl=id-ID&client=tw-ob&q=YOU.%20WIN%21");
    EXPECT_EQ(speechRequestUrl(true, 5, "x", "http://h"), "http://h/translate_tts?ie=UTF-8&tl=en-US&client=tw-ob&q=x");
}

TEST(SpeechFetch, PlaysOnlyAnswersYoungerThanThreeSeconds) {
    const SpeechFetch fetch(100.0);
    const struct {
        double arrival;
        SpeechReplyAction action;
    } cases[] = {
        {100.0, SpeechReplyAction::LoadAndPlay},
        {102.999, SpeechReplyAction::LoadAndPlay},
        {103.0, SpeechReplyAction::LoadOnly},
        {103.2, SpeechReplyAction::LoadOnly},
        {160.0, SpeechReplyAction::LoadOnly},
    };
    for (const auto& c : cases) {
        const SpeechReplyDecision decision = fetch.onReply({200, {}}, c.arrival);
        EXPECT_EQ(decision.action, c.action) << c.arrival;
        // A late answer is no failure, so it leaves the log line empty too.
        EXPECT_EQ(decision.logLine, "");
    }
}

TEST(SpeechFetch, FailedRequestsAreLoggedWhateverTheirAge) {
    const SpeechFetch fetch(5.0);
    // Status 0 comes with the transport's own error text, which goes into the log line unchanged.
    SpeechReplyDecision decision = fetch.onReply({0, "Couldn't connect to server"}, 5.5);
    EXPECT_EQ(decision.action, SpeechReplyAction::LogFailure);
    EXPECT_EQ(decision.logLine, "Text to speech response failed : Couldn't connect to server");

    // An error page is not audio, even when it arrives in time.
    decision = fetch.onReply({400, {}}, 5.1);
    EXPECT_EQ(decision.action, SpeechReplyAction::LogFailure);
    EXPECT_EQ(decision.logLine, "Text to speech response failed : HTTP 400");

    // This answer is 4 s old, past the playing limit, yet it gives LogFailure and not LoadOnly:
    // failure outranks age.
    EXPECT_EQ(fetch.onReply({0, "timeout"}, 9.0).action, SpeechReplyAction::LogFailure);
    EXPECT_EQ(speechExceptionLogLine("not MPEG audio"), "Exception in text to speech :not MPEG audio");
}

}  // namespace
}  // namespace bs
