// Sounds by clip name or position, and the profile's sound and music switches.
#include <gtest/gtest.h>

#include "presentation_fixture.h"

namespace bs::test {
namespace {

using Kind = platform::HeadlessAudio::Event::Kind;

// The base constructor has already run a frame, so SetUp clears the recorded events and each test
// counts from zero. The reference shows the platform's own list, so new entries appear in it
// directly.
struct SoundTest : FxTest {
    std::vector<platform::HeadlessAudio::Event>& events = platform.audio.events;
    void SetUp() override { events.clear(); }
};

TEST_F(SoundTest, OneSourcePerClipIsMadeWhenTheServiceStarts) {
    EXPECT_EQ(fx->audioClips.size(), 19u);
    EXPECT_EQ(fx->clipIndex("bgmusic"), 4);
    EXPECT_EQ(fx->clipIndex("CheatBox"), 17);
    EXPECT_EQ(fx->clipIndex("big_win"), 18);
    EXPECT_EQ(fx->clipIndex("nosuchclip"), -1);
}

TEST_F(SoundTest, ClipNamesMatchWithoutRegardToCase) {
    for (const char* name : {"BETSOUND", "BetSound", "betsound"}) fx->PlayClip(name);
    EXPECT_EQ(plays("betsound"), 3);
    fx->PlayClip("no_such_clip");
    // Unknown names and positions outside the 19 clips record no event, so the total stays at the
    // three plays above.
    fx->PlayClip(99);
    fx->PlayClip(-1);
    EXPECT_EQ(events.size(), 3u);
    fx->PlayClip(8);
    EXPECT_EQ(plays("dice_sound"), 1);
}

TEST_F(SoundTest, WithSoundsOffNothingPlaysButStoppingStillWorks) {
    LocalPlayer::isSoundEnabled(false);
    fx->PlayClip("DICE_SOUND");
    fx->PlayClip(8);
    EXPECT_TRUE(events.empty());
    // The switch holds back plays only: both stops are recorded, by name and by position, where 3
    // is popup.
    fx->StopClip("Dice_Sound");
    fx->StopClip(3);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].clip, "dice_sound");
    EXPECT_EQ(events[0].kind, Kind::Stop);
    EXPECT_EQ(events[1].clip, "popup");
    LocalPlayer::isSoundEnabled(true);
}

TEST_F(SoundTest, MusicLoopsAndObeysTheMusicSwitchOnly) {
    LocalPlayer::isSoundEnabled(false);
    fx->Playmusic("BGMUSIC");
    // One call records two events, Loop before Play. The later call with music off adds none, so
    // the count stays at 2 although sounds are on again.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, Kind::Loop);
    EXPECT_EQ(events[1].kind, Kind::Play);
    EXPECT_EQ(events[1].clip, "bgmusic");
    LocalPlayer::isSoundEnabled(true);
    LocalPlayer::isMusicEnabled(false);
    fx->Playmusic("bgmusic");
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(SoundTest, ASoundAskedForBeforeTheServiceStartedStillPlays) {
    GeneralFX* fresh = makeGeneralFX();
    EXPECT_EQ(GeneralFX::instance, fresh);
    // No frame runs between making the service and this call.
    fresh->PlayClip("popup");
    EXPECT_EQ(plays("popup"), 1);
}

}  // namespace
}  // namespace bs::test
