// WAV files: what the game writes reads back the same, other common forms read, and broken
// files say what is wrong.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/openal/wav.h"

namespace bs::platform {
namespace {

// Builds WAV files byte by byte in memory and checks what parseWav() makes of them, besides a
// round trip through saveWav() and loadWav() on disk. The helpers nest: le16() and le32() write
// little-endian numbers, fmt() uses them for a format chunk, and riff() wraps finished chunks in
// the file header. They do not validate their arguments, which lets the tests describe broken
// files as easily as good ones.
std::string le32(std::uint32_t v) {
    std::string s;
    // The lowest byte goes first: 1000 is 0x3E8 and becomes E8 03 00 00.
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}
std::string le16(std::uint16_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

// The two derived fields are bytes per second and bytes per frame. For 1 channel at 22050 Hz and
// 16 bits they are 44100 and 2. The leading 16 is the size of the chunk body after the size field.
std::string fmt(int format, int channels, int rate, int bits) {
    return "fmt " + le32(16) + le16(static_cast<std::uint16_t>(format)) + le16(static_cast<std::uint16_t>(channels)) +
           le32(static_cast<std::uint32_t>(rate)) + le32(static_cast<std::uint32_t>(rate * channels * bits / 8)) +
           le16(static_cast<std::uint16_t>(channels * bits / 8)) + le16(static_cast<std::uint16_t>(bits));
}

// The RIFF size counts what follows it: the 4 bytes of "WAVE" and the chunks, but not the first 8
// bytes.
std::string riff(const std::string& chunks) { return "RIFF" + le32(static_cast<std::uint32_t>(4 + chunks.size())) + "WAVE" + chunks; }

TEST(Wav, WhatIsWrittenReadsBackSampleForSample) {
    PcmSound sound;
    sound.sampleRate = 22050;
    sound.channels = 2;
    // Holds both ends of the 16-bit range, where a wrong sign or a clipped value would show. Six
    // values in two channels make three frames, hence the 3.0 / 22050 seconds below.
    sound.samples = {0, 1, -1, 32767, -32768, 1234};
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "bs_wav_test.wav";
    std::string error;
    ASSERT_TRUE(saveWav(file, sound, error)) << error;
    const WavLoad load = loadWav(file);
    // Removed before the checks on the result, so a failing assertion leaves no file behind.
    std::filesystem::remove(file);
    ASSERT_TRUE(load.sound) << load.error;
    EXPECT_EQ(load.sound->sampleRate, 22050);
    EXPECT_EQ(load.sound->channels, 2);
    EXPECT_EQ(load.sound->samples, sound.samples);
    EXPECT_DOUBLE_EQ(load.sound->seconds(), 3.0 / 22050);
}

TEST(Wav, EightBitSamplesWidenAndOtherChunksAreSkipped) {
    // A "LIST" chunk of odd length (padded) before the samples, as editors write them.
    const std::string data = "data" + le32(3) + std::string{'\x80', '\xFF', '\x00'} + '\0';
    // The size field says 3 although 4 bytes follow, because the pad byte is not counted. A reader
    // that skipped just 3 would look for the next chunk one byte early and miss "data".
    const WavLoad load = parseWav(riff(fmt(1, 1, 8000, 8) + "LIST" + le32(3) + "abc" + '\0' + data));
    ASSERT_TRUE(load.sound) << load.error;
    // 8-bit WAV samples are unsigned with 128 as silence, so a byte b becomes (b - 128) * 256:
    // 0x80 gives 0, 0xFF gives 32512 and 0x00 gives -32768.
    EXPECT_EQ(load.sound->samples, (std::vector<std::int16_t>{0, 127 << 8, -128 << 8}));
}

TEST(Wav, BrokenFilesSayWhatIsWrong) {
    // One valid 16-bit sample, so that in the cases using it the fault lies in the format chunk or
    // in its absence.
    const std::string samples = "data" + le32(2) + le16(7);
    struct Case {
        std::string bytes;
        std::string mentions;
    };
    // Each case pairs the bytes with a fragment the error must contain. Format 3 is floating
    // point, and the next to last data chunk claims 1000 bytes but brings 2.
    const std::vector<Case> cases{
        {"", "RIFF"},
        {"RIFF" + le32(4) + "AVI ", "RIFF/WAVE"},
        {riff(samples), "before their format"},
        {riff(fmt(3, 1, 22050, 32) + samples), "integer PCM"},
        {riff(fmt(1, 1, 22050, 24) + samples), "24 bits"},
        {riff(fmt(1, 0, 22050, 16) + samples), "channel"},
        {riff(fmt(1, 1, 10, 16) + samples), "sample rate"},
        {riff(fmt(1, 1, 22050, 16) + "data" + le32(1000) + le16(7)), "past the end"},
        {riff(fmt(1, 1, 22050, 16)), "no samples"},
    };
    for (const Case& c : cases) {
        const WavLoad load = parseWav(c.bytes);
        EXPECT_FALSE(load.sound);
        EXPECT_NE(load.error.find(c.mentions), std::string::npos) << load.error;
    }
    const WavLoad missing = loadWav("/nonexistent/clip.wav");
    EXPECT_FALSE(missing.sound);
    // The path has to appear in the message, since the caller may be loading many clips.
    EXPECT_NE(missing.error.find("/nonexistent/clip.wav"), std::string::npos);
}

}  // namespace
}  // namespace bs::platform
