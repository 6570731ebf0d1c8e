// Captions of the dealer's call-outs: the spoken phrase as it reads, how long it stays, and
// the setting that turns captions off.
#include <gtest/gtest.h>

#include <string>

#include "table/roll/callout_caption.h"
#include "table/roll/speech_phrases.h"
#include "offline_ui/ui_fixture.h"
#include "presentation/ui_kit.h"

namespace bs::uitest {
namespace {

// Checks that the comma-and-space pauses of a spoken phrase collapse for reading, and that a
// caption stays for a time worked out from its shown text. The text cases take phrases from the
// game's own phrase builder and need no engine. The timed tests run the widget on the simulated
// clock, so each check depends on how far the earlier advances have moved it.
TEST(CalloutCaptionText, SpokenPausesReadAsOneComma) {
    struct Case {
        int d1, d2;
        bool comeOut;
        int marker;
        const char* shown;
    };
    for (const Case& c : {Case{3, 4, true, 0, "there coming out 7, pay the line"},
                          Case{1, 1, true, 0, "there coming out 2, craps 2"},
                          Case{3, 4, false, 6, "shooting for the 6, 7 out, pay the line"},
                          Case{5, 6, false, 8, "shooting for the 8, 11, yo 11, the roll is 11"}}) {
        const std::string phrase = CrapsTextToSpeechCases::CallSpeakText(c.d1, c.d2, c.comeOut, c.marker);
        EXPECT_EQ(CalloutCaption::captionText(phrase), c.shown) << phrase;
    }
    EXPECT_EQ(CalloutCaption::captionText(" ,  , "), "");
}

struct CaptionTest : UiTest {
    CalloutCaption* caption = nullptr;
    void SetUp() override {
        UiTest::SetUp();
        caption = buildCalloutCaption(ui::makeCanvas());
        runner->step(1);
    }
};

TEST_F(CaptionTest, ShowsForAboutTheLengthOfTheCallOutAndANewOneReplacesIt) {
    caption->Show("there coming out 7,  ,pay the line");
    EXPECT_TRUE(caption->showing());
    EXPECT_EQ(caption->caption->text, "there coming out 7, pay the line");
    const double stays = CalloutCaption::secondsFor(caption->caption->text);
    EXPECT_GE(stays, 2.5);
    EXPECT_LE(stays, 6.0);
    // Stopping 0.2 seconds short, eight frames of 25 ms, keeps the check clear of the exact moment
    // the caption goes.
    runner->advance(stays - 0.2);
    EXPECT_TRUE(caption->showing());
    // A new call-out before the first has gone: its own full time from now.
    caption->Show("shooting for the 6,   , 12 ,    ,   , craps 12 ");
    EXPECT_EQ(caption->caption->text, "shooting for the 6, 12, craps 12");
    // This lands 0.3 seconds past the first caption's end (stays - 0.2 + 0.5), so the caption
    // would be gone had the second Show not restarted the time.
    runner->advance(0.5);
    EXPECT_TRUE(caption->showing());
    // Half a second is used up already, so another full time ends well past the expiry.
    runner->advance(CalloutCaption::secondsFor(caption->caption->text));
    EXPECT_FALSE(caption->showing());
    caption->Show("");  // a failed read-out is never captioned
    EXPECT_FALSE(caption->showing());
}

TEST_F(CaptionTest, TheSettingTurnsCaptionsOff) {
    // The setting changes after the widget was built, so it has to take effect on the next Show
    // without a rebuild.
    engine::Settings::set(CalloutCaption::kSetting, "0");
    caption->Show("there coming out 7,  ,pay the line");
    EXPECT_FALSE(caption->showing());
    engine::Settings::set(CalloutCaption::kSetting, "1");
    caption->Show("there coming out 7,  ,pay the line");
    EXPECT_TRUE(caption->showing());
}

}  // namespace
}  // namespace bs::uitest
