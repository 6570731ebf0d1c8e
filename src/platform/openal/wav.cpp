// RIFF/WAVE chunks: the "fmt " description and the "data" samples, little-endian throughout.
#include "platform/openal/wav.h"

#include <fstream>
#include <iterator>

namespace bs::platform {
namespace {

// Turns WAV bytes into 16-bit samples and back. loadWav reads a file whole and passes it to
// parseWav, which walks the chunks, remembers the format and returns as soon as it has converted
// the samples; saveWav writes what encodeWav builds. Numbers are put together byte by byte, so the
// result does not depend on the machine's byte order. The read helpers check no bounds, so callers
// must first make sure the bytes are there.
std::uint32_t read32(std::string_view b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

std::uint16_t read16(std::string_view b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      static_cast<unsigned char>(b[at + 1]) << 8);
}

// Lowest byte first: 0x12345678 is appended as 78 56 34 12.
void put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void put16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

WavLoad failure(std::string why) { return {std::nullopt, std::move(why)}; }

}  // namespace

// The format chunk must precede the samples, other chunks are skipped, and whatever follows the
// data chunk is not looked at. Each failure leaves `sound` empty and gives a reason.
WavLoad parseWav(std::string_view b) {
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE")
        return failure("not a RIFF/WAVE file");
    int format = 0, channels = 0, rate = 0, bits = 0;
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= b.size()) {
        const std::string_view id = b.substr(at, 4);
        const std::uint32_t size = read32(b, at + 4);
        const std::size_t body = at + 8;
        // Subtracting on the right avoids overflow, and the loop condition guarantees that body is
        // within the data. Once this passes, the whole chunk can be read without further checks.
        if (size > b.size() - body) return failure("chunk \"" + std::string(id) + "\" runs past the end of the file");
        if (id == "fmt ") {
            // The fields read below end at byte 16 of the chunk; longer format chunks are accepted
            // and their extra bytes ignored.
            if (size < 16) return failure("the format chunk is too short");
            format = read16(b, body);
            channels = read16(b, body + 2);
            rate = static_cast<int>(read32(b, body + 4));
            bits = read16(b, body + 14);
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) return failure("the samples come before their format");
            // 0xFFFE is the extensible form, which still holds integer PCM at these sizes.
            if (format != 1 && format != 0xFFFE) return failure("only integer PCM is supported (format " + std::to_string(format) + ")");
            if (channels < 1 || channels > 8) return failure("unsupported channel count " + std::to_string(channels));
            // Also catches rates too large for an int, which turned negative in the cast above.
            if (rate < 1000 || rate > 192000) return failure("unsupported sample rate " + std::to_string(rate));
            if (bits != 8 && bits != 16) return failure("unsupported sample size of " + std::to_string(bits) + " bits");
            PcmSound sound;
            sound.sampleRate = rate;
            sound.channels = channels;
            const std::size_t frameBytes = static_cast<std::size_t>(channels) * (bits / 8);
            // Dividing first drops an incomplete last frame: 10 bytes of 16-bit stereo make 10 / 4
            // = 2 frames, so 4 samples. The checks above keep frameBytes from being zero.
            const std::size_t count = size / frameBytes * channels;
            sound.samples.resize(count);
            // 8-bit samples are unsigned with silence at 128, so they are centred before widening:
            // 128 becomes 0, 0 becomes -32768 and 255 becomes 32512.
            for (std::size_t i = 0; i < count; ++i) {
                if (bits == 16)
                    sound.samples[i] = static_cast<std::int16_t>(read16(b, body + 2 * i));
                else
                    sound.samples[i] = static_cast<std::int16_t>((static_cast<int>(static_cast<unsigned char>(b[body + i])) - 128) << 8);
            }
            return {std::move(sound), {}};
        }
        // The padding byte is not part of the stored size: a body at 20 with 5 bytes puts the next
        // chunk at 26.
        at = body + size + (size & 1);  // chunks are padded to an even length
    }
    return failure(haveFormat ? "the file holds no samples" : "the file has no format chunk");
}

WavLoad loadWav(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return failure("cannot open " + file.string());
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    WavLoad load = parseWav(bytes);
    // parseWav knows no file name, so it is put in front of the reason here.
    if (!load.sound) load.error = file.string() + ": " + load.error;
    return load;
}

std::string encodeWav(const PcmSound& sound) {
    const auto dataBytes = static_cast<std::uint32_t>(sound.samples.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36. One second of mono at 22050 has 44100 data bytes, so 44136 is
    // stored and the file is 44144 long.
    put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);
    put16(out, static_cast<std::uint16_t>(sound.channels));
    put32(out, static_cast<std::uint32_t>(sound.sampleRate));
    // Bytes per second, then bytes per frame; for 22050 stereo these are 88200 and 4.
    put32(out, static_cast<std::uint32_t>(sound.sampleRate * sound.channels * 2));
    put16(out, static_cast<std::uint16_t>(sound.channels * 2));
    put16(out, 16);
    out += "data";
    put32(out, dataBytes);
    for (std::int16_t s : sound.samples) put16(out, static_cast<std::uint16_t>(s));
    return out;
}

bool saveWav(const std::filesystem::path& file, const PcmSound& sound, std::string& error) {
    const std::string bytes = encodeWav(sound);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the last bytes, so the check comes after it to catch a late write error. A
    // failed open shows up there too, as the stream stays in its failed state. The old content is
    // already gone by then if the file did open.
    out.close();
    if (!out) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace bs::platform
