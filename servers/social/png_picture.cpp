// PNG writing with stored (uncompressed) deflate blocks, and the portrait drawing.
#include "png_picture.h"

#include <array>
#include <cstdint>
#include <vector>

namespace bs::social {
namespace {

// Draws a person's portrait as raw RGB rows and wraps them in a PNG file. portraitPng hashes the
// id into colours, fills the rows, and hands them to zlibStored, which frames them as a zlib
// stream without compressing. chunk then adds the length and the checksum that PNG requires around
// each part. The functions share no changing state, so the same id and size give the same bytes.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
    // Built once, on the first call; the language makes this initialisation thread-safe.
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    // Inverting on entry and on exit lets the result of one call be passed as crc to continue over
    // more data.
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// PNG and the zlib trailer store numbers with the high byte first: 200 becomes 00 00 00 C8.
void put32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

// The length counts the data alone, while the checksum covers the type and the data. type must
// point to at least four characters.
void chunk(std::string& out, const char* type, const std::string& data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    std::string body(type, 4);
    body += data;
    out += body;
    put32(out, crc32(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
}

std::string zlibStored(const std::vector<std::uint8_t>& raw) {
    std::string out;
    out += static_cast<char>(0x78);
    out += static_cast<char>(0x01);
    std::size_t at = 0;
    // The body runs at least once, so empty input still gets the final block a deflate stream must
    // have.
    do {
        // A stored block has a 16-bit length. A 200-pixel portrait has 120200 raw bytes and is
        // split into blocks of 65535 and 54665.
        const std::size_t length = std::min<std::size_t>(65535, raw.size() - at);
        const bool last = at + length == raw.size();
        out += static_cast<char>(last ? 1 : 0);
        out += static_cast<char>(length & 0xFF);
        out += static_cast<char>(length >> 8);
        // The format repeats the length with its bits inverted: 54665 is D589 in hex, so its low
        // byte 89 is followed up by 76 here.
        out += static_cast<char>(~length & 0xFF);
        out += static_cast<char>((~length >> 8) & 0xFF);
        out.append(reinterpret_cast<const char*>(raw.data() + at), length);
        at += length;
    } while (at < raw.size());
    // Adler-32 over the uncompressed bytes, which closes the zlib stream. A single byte of 1 gives
    // a = 2 and b = 2, written as 00020002.
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    put32(out, (b << 16) | a);
    return out;
}

// FNV-1a with wrapping 32-bit arithmetic. Unlike std::hash, its result is fixed across builds,
// which keeps a person's colours stable.
std::uint32_t hashOf(const std::string& text) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : text) h = (h ^ c) * 16777619u;
    return h;
}

}  // namespace

std::string portraitPng(const std::string& id, int size) {
    const std::uint32_t h = hashOf(id);
    // Each background channel falls in 60 to 187, which puts the figure's channels in 193 to 235,
    // so the figure is always lighter.
    const std::uint8_t background[3] = {static_cast<std::uint8_t>(60 + (h & 0x7F)),
                                        static_cast<std::uint8_t>(60 + ((h >> 8) & 0x7F)),
                                        static_cast<std::uint8_t>(60 + ((h >> 16) & 0x7F))};
    const std::uint8_t figure[3] = {static_cast<std::uint8_t>(255 - background[0] / 3),
                                    static_cast<std::uint8_t>(255 - background[1] / 3),
                                    static_cast<std::uint8_t>(255 - background[2] / 3)};
    std::vector<std::uint8_t> raw;
    // Each row takes one filter byte plus three bytes per pixel: 50 pixels need 50 * 151 = 7550
    // bytes.
    raw.reserve(static_cast<std::size_t>(size) * (static_cast<std::size_t>(size) * 3 + 1));
    const double s = size;
    for (int y = 0; y < size; ++y) {
        raw.push_back(0);  // filter: none
        for (int x = 0; x < size; ++x) {
            const double fx = (x + 0.5) / s;
            const double fy = (y + 0.5) / s;
            const double headX = fx - 0.5, headY = fy - 0.38;
            const double bodyX = (fx - 0.5) / 0.34, bodyY = (fy - 1.0) / 0.36;
            // The head is a circle of radius about 0.19. The body is an ellipse centred on the
            // bottom edge, so only its upper half shows as shoulders.
            const bool inFigure = headX * headX + headY * headY < 0.035 || bodyX * bodyX + bodyY * bodyY < 1.0;
            const std::uint8_t* colour = inFigure ? figure : background;
            raw.insert(raw.end(), colour, colour + 3);
        }
    }
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    put32(header, static_cast<std::uint32_t>(size));
    put32(header, static_cast<std::uint32_t>(size));
    header += static_cast<char>(8);  // bits per channel
    header += static_cast<char>(2);  // colour type: RGB
    header += std::string(3, '\0');  // deflate, adaptive filtering, no interlace
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", zlibStored(raw));
    chunk(png, "IEND", "");
    return png;
}

}  // namespace bs::social
