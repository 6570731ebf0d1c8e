// MPEG audio through mpg123's feed reader: the whole download is handed over at once.
#include "platform/openal/mpeg_decode.h"

#include <mpg123.h>

#include <memory>
#include <mutex>

namespace bs::platform {
namespace {

struct HandleCloser {
    void operator()(mpg123_handle* h) const {
        mpg123_close(h);
        mpg123_delete(h);
    }
};

}  // namespace

WavLoad decodeMpeg(const std::vector<std::uint8_t>& data) {
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
    if (data.empty()) return {std::nullopt, "no audio data"};

    int err = MPG123_OK;
    std::unique_ptr<mpg123_handle, HandleCloser> h(mpg123_new(nullptr, &err));
    if (!h) return {std::nullopt, std::string("cannot start the MPEG decoder: ") + mpg123_plain_strerror(err)};
    mpg123_param(h.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Ask for 16-bit integer samples at whatever rate and channel count the stream has.
    mpg123_format_none(h.get());
    const long* rates = nullptr;
    std::size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (std::size_t i = 0; i < rateCount; ++i)
        mpg123_format(h.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open_feed(h.get()) != MPG123_OK) return {std::nullopt, "cannot open the MPEG decoder's feed"};
    if (mpg123_feed(h.get(), data.data(), data.size()) != MPG123_OK)
        return {std::nullopt, std::string("cannot feed the MPEG decoder: ") + mpg123_strerror(h.get())};

    PcmSound sound;
    bool haveFormat = false;
    std::vector<unsigned char> chunk(32768);
    while (true) {
        std::size_t done = 0;
        const int rc = mpg123_read(h.get(), chunk.data(), chunk.size(), &done);
        if (rc == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0, encoding = 0;
            mpg123_getformat(h.get(), &rate, &channels, &encoding);
            // A stream that changes its format half-way keeps the first one; mpg123
            // resamples nothing, so later frames in another format would play at the wrong pitch.
            if (haveFormat && (rate != sound.sampleRate || channels != sound.channels)) break;
            sound.sampleRate = static_cast<int>(rate);
            sound.channels = channels;
            haveFormat = true;
        }
        const std::size_t count = done / 2;
        const std::size_t old = sound.samples.size();
        sound.samples.resize(old + count);
        for (std::size_t i = 0; i < count; ++i)
            sound.samples[old + i] = static_cast<std::int16_t>(chunk[2 * i] | chunk[2 * i + 1] << 8);
        if (rc == MPG123_OK || rc == MPG123_NEW_FORMAT) continue;
        break;  // MPG123_NEED_MORE (all data used), MPG123_DONE or an error
    }
    if (!haveFormat || sound.samples.empty()) return {std::nullopt, "the data holds no MPEG audio"};
    return {std::move(sound), {}};
}

}  // namespace bs::platform
