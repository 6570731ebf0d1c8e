// The LAME side of a rendering: a fresh encoder for every phrase.
#include "mp3_encode.h"

#include <lame/lame.h>

#include <memory>

namespace bs::speech {
namespace {

struct LameCloser {
    void operator()(lame_global_flags* flags) const { lame_close(flags); }
};

}  // namespace

Mp3Result encodeMp3(const std::vector<short>& samples, int sampleRate, int kbps) {
    if (sampleRate <= 0) return {{}, "no sample rate"};
    std::unique_ptr<lame_global_flags, LameCloser> lame(lame_init());
    if (!lame) return {{}, "the MP3 encoder could not start"};
    lame_set_in_samplerate(lame.get(), sampleRate);
    lame_set_num_channels(lame.get(), 1);
    lame_set_mode(lame.get(), MONO);
    lame_set_VBR(lame.get(), vbr_off);
    lame_set_brate(lame.get(), kbps);
    lame_set_quality(lame.get(), 5);
    // The info frame would need a seekable file to be filled in; a stream goes without it.
    lame_set_bWriteVbrTag(lame.get(), 0);
    if (lame_init_params(lame.get()) < 0) return {{}, "the MP3 encoder rejected its settings"};

    // A tenth of a second of silence stands in for an empty rendering.
    const std::vector<short> silence(static_cast<std::size_t>(sampleRate / 10), 0);
    const std::vector<short>& input = samples.empty() ? silence : samples;

    // LAME's own bound for the worst case: 1.25 bytes per sample plus 7200.
    std::vector<unsigned char> buffer(input.size() + input.size() / 4 + 7200);
    const int size = static_cast<int>(buffer.size());
    const int written = lame_encode_buffer(lame.get(), input.data(), input.data(),
                                           static_cast<int>(input.size()), buffer.data(), size);
    if (written < 0) return {{}, "the MP3 encoder failed (" + std::to_string(written) + ")"};
    const int flushed = lame_encode_flush(lame.get(), buffer.data() + written, size - written);
    if (flushed < 0) return {{}, "the MP3 encoder failed to flush (" + std::to_string(flushed) + ")"};

    Mp3Result result;
    result.data.assign(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(written + flushed));
    return result;
}

}  // namespace bs::speech
