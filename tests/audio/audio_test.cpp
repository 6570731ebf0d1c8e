// The audio device: clips by name from the sounds folder, silent stand-ins, and downloaded
// MPEG audio decoded for playing (made here with LAME, as the speech service makes it).
#include <gtest/gtest.h>
#include <lame/lame.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/openal/mpeg_decode.h"
#include "platform/openal/openal_audio.h"
#include "platform/openal/wav.h"

namespace bs::platform {
namespace {

// One second of a 440 Hz tone, mono, encoded as MPEG audio.
std::vector<std::uint8_t> encodeTone(int rate) {
    std::vector<short> pcm(static_cast<std::size_t>(rate));
    for (std::size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<short>(8000 * std::sin(2 * 3.14159265 * 440 * static_cast<double>(i) / rate));
    lame_global_flags* lame = lame_init();
    lame_set_num_channels(lame, 1);
    lame_set_in_samplerate(lame, rate);
    lame_set_out_samplerate(lame, rate);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, 64);
    lame_init_params(lame);
    std::vector<std::uint8_t> out(pcm.size() * 5 / 4 + 7200 * 2);
    int n = lame_encode_buffer(lame, pcm.data(), nullptr, static_cast<int>(pcm.size()), out.data(), static_cast<int>(out.size()));
    n += lame_encode_flush(lame, out.data() + n, static_cast<int>(out.size()) - n);
    lame_close(lame);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

class AudioTest : public ::testing::Test {
protected:
    AudioTest() : dir(std::filesystem::temp_directory_path() / ("bs_audio_test_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(dir);
        PcmSound beep;
        beep.samples.assign(2205, 1000);  // a tenth of a second at 22,050 Hz
        std::string error;
        saveWav(dir / "ButtonClick.wav", beep, error);
        std::ofstream(dir / "broken.wav") << "not a wav";
        std::ofstream(dir / "notes.txt") << "not a clip";
    }
    ~AudioTest() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(AudioTest, ClipsAreFoundWithoutRegardToCase) {
    OpenAlAudio audio(dir, OpenAlAudio::Output::Silent);
    EXPECT_EQ(audio.clipNames(), (std::vector<std::string>{"broken", "buttonclick"}));
    EXPECT_NEAR(audio.clipSeconds("BUTTONCLICK"), 0.1, 1e-9);
    EXPECT_DOUBLE_EQ(audio.clipSeconds("broken"), 0);   // unreadable: known, but silent
    EXPECT_DOUBLE_EQ(audio.clipSeconds("bgmusic"), 0);  // unknown
    for (const char* name : {"buttonClick", "broken", "bgmusic"}) {
        auto source = audio.createSource(name);
        ASSERT_NE(source, nullptr) << name;
        source->setLoop(true);
        source->play();
        source->stop();
        EXPECT_FALSE(source->isPlaying()) << name;
    }
    EXPECT_FALSE(audio.audible());
}

TEST_F(AudioTest, ARealDeviceGivesPlayingSources) {
    // OpenAL Soft's null output mixes nothing but is a real device with real sources.
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    OpenAlAudio audio(dir);
    ::unsetenv("ALSOFT_DRIVERS");
    ASSERT_TRUE(audio.audible());
    auto click = audio.createSource("buttonclick");
    click->setLoop(true);
    click->play();
    EXPECT_TRUE(click->isPlaying());
    click->stop();
    EXPECT_FALSE(click->isPlaying());
    auto unknown = audio.createSource("nothing");
    unknown->play();
    EXPECT_FALSE(unknown->isPlaying());
    auto speech = audio.createStreamSource(encodeTone(22050));
    ASSERT_NE(speech, nullptr);
    speech->play();
    EXPECT_TRUE(speech->isPlaying());
    // Sources may outlive the device object; they keep what they need.
    auto kept = audio.createSource("buttonclick");
    (void)kept;
}

TEST(MpegDecode, DownloadedSpeechDecodesAtItsOwnRate) {
    for (int rate : {22050, 44100}) {
        const WavLoad decoded = decodeMpeg(encodeTone(rate));
        ASSERT_TRUE(decoded.sound) << decoded.error;
        EXPECT_EQ(decoded.sound->sampleRate, rate);
        EXPECT_EQ(decoded.sound->channels, 1);
        // The encoder adds a little padding at both ends.
        EXPECT_NEAR(decoded.sound->seconds(), 1.0, 0.1);
        int peak = 0;
        for (std::int16_t s : decoded.sound->samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_NEAR(peak, 8000, 1200);
    }
}

TEST(MpegDecode, DataThatIsNotAudioIsRefused) {
    EXPECT_FALSE(decodeMpeg({}).sound);
    std::vector<std::uint8_t> text(2000);
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<std::uint8_t>("<html>error</html>"[i % 18]);
    const WavLoad load = decodeMpeg(text);
    EXPECT_FALSE(load.sound);
    EXPECT_FALSE(load.error.empty());
    OpenAlAudio audio(std::filesystem::temp_directory_path(), OpenAlAudio::Output::Silent);
    EXPECT_EQ(audio.createStreamSource(text), nullptr);
}

}  // namespace
}  // namespace bs::platform
