// Distance-field glyphs from stb_truetype, packed row by row into the atlas.
#include "platform/gl/font_atlas.h"

#include <stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/log.h"

namespace bs::platform {

// Opens two typefaces, bakes their glyphs as distance fields on first request and packs them into
// one shared bitmap. glyph() looks in the face's map and on a miss calls bake(), which copies the
// field in at the pen, widens the dirty row range and moves the pen on. Both faces share the pen
// and that range, and takeDirtyRows empties the range as it reports it, so it suits a single
// consumer. Until load succeeds, glyphs are blank and the measures are fixed defaults.
struct FontAtlas::Face {
    // `info` keeps a pointer into these bytes, so they must stay unchanged for as long as the face
    // is used.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float scale = 1;  // font units to baked pixels
    float unitsPerEm = 1;
    float ascent = 0.9f, lineHeight = 1.2f;
    std::unordered_map<std::uint32_t, Glyph> glyphs;
};

namespace {

bool readFile(const std::string& path, std::vector<unsigned char>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !out.empty();
}

bool openFace(const std::string& path, FontAtlas::Face& face, std::string& error) {
    if (!readFile(path, face.data)) {
        error = "cannot read the typeface " + path;
        return false;
    }
    if (!stbtt_InitFont(&face.info, face.data.data(), stbtt_GetFontOffsetForIndex(face.data.data(), 0))) {
        error = path + " is not a TrueType typeface";
        return false;
    }
    face.scale = stbtt_ScaleForMappingEmToPixels(&face.info, FontAtlas::kBakePixels);
    // The scale is baked pixels per font unit, so this recovers the units of one em: 40 / (40 /
    // 2048) = 2048.
    face.unitsPerEm = FontAtlas::kBakePixels / face.scale;
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&face.info, &ascent, &descent, &gap);
    face.ascent = static_cast<float>(ascent) / face.unitsPerEm;
    // stb gives descent as a negative number below the baseline, so subtracting it adds its depth
    // to the line.
    face.lineHeight = static_cast<float>(ascent - descent + gap) / face.unitsPerEm;
    return true;
}

}  // namespace

FontAtlas::FontAtlas() : pixels_(static_cast<std::size_t>(kSize) * kSize, 0) {}
FontAtlas::~FontAtlas() = default;

bool FontAtlas::load(const std::string& regularPath, const std::string& boldPath, std::string& error) {
    auto regular = std::make_unique<Face>();
    auto bold = std::make_unique<Face>();
    // Both faces open into locals first, so a failure leaves the atlas as it was. loaded_
    // therefore implies that both pointers are set, which face() relies on.
    if (!openFace(regularPath, *regular, error) || !openFace(boldPath, *bold, error)) return false;
    regular_ = std::move(regular);
    bold_ = std::move(bold);
    loaded_ = true;
    return true;
}

void FontAtlas::warmUp() {
    if (!loaded_) return;
    for (FontFace f : {FontFace::Regular, FontFace::Bold})
        for (std::uint32_t c = 32; c < 127; ++c) glyph(f, c);
}

FontAtlas::Face& FontAtlas::face(FontFace f) const { return f == FontFace::Bold ? *bold_ : *regular_; }

const Glyph& FontAtlas::glyph(FontFace f, std::uint32_t codepoint) {
    static const Glyph none;
    if (!loaded_) return none;
    Face& fc = face(f);
    auto it = fc.glyphs.find(codepoint);
    if (it != fc.glyphs.end()) return it->second;
    // Blank results are stored too, so a glyph that found no room is not baked again. References
    // into an unordered_map survive later insertions.
    return fc.glyphs.emplace(codepoint, bake(fc, codepoint)).first->second;
}

Glyph FontAtlas::bake(Face& f, std::uint32_t codepoint) {
    Glyph g;
    int index = stbtt_FindGlyphIndex(&f.info, static_cast<int>(codepoint));
    // If the replacement character is missing as well, index 0 remains, the typeface's own
    // missing-glyph shape.
    if (index == 0 && codepoint != 0xFFFD) index = stbtt_FindGlyphIndex(&f.info, 0xFFFD);
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&f.info, index, &advance, &bearing);
    g.advance = static_cast<float>(advance) / f.unitsPerEm;
    // The advance is already set, so a space still moves the text along.
    if (stbtt_IsGlyphEmpty(&f.info, index)) return g;

    int w = 0, h = 0, xoff = 0, yoff = 0;
    // This is 255 * 0.3 / 2 = 38.25 per pixel. From 178 at the outline, values reach about 255 two
    // pixels inside and 0 about 4.7 pixels outside, within the padding of 5.
    const float distanceScale = 255.0f * (1 - kEdge) / 2.0f;  // values per pixel inside
    unsigned char* sdf = stbtt_GetGlyphSDF(&f.info, f.scale, index, kPadding,
                                           static_cast<unsigned char>(kEdge * 255), distanceScale, &w, &h, &xoff, &yoff);
    if (!sdf) return g;
    // The extra 1 keeps a blank pixel between glyphs. A 30-wide glyph at pen 1000 would need 1031
    // of 1024, so it starts a new row below the tallest glyph of this one.
    if (penX_ + w + 1 > kSize) {
        penX_ = 1;
        penY_ += rowHeight_ + 1;
        rowHeight_ = 0;
    }
    if (penY_ + h + 1 > kSize) {
        stbtt_FreeSDF(sdf, nullptr);
        if (!fullLogged_) {
            engine::DebugLog::write("text: the glyph atlas is full; further new characters are not drawn");
            fullLogged_ = true;
        }
        return g;
    }
    for (int y = 0; y < h; ++y)
        std::copy_n(sdf + y * w, w, pixels_.begin() + static_cast<std::ptrdiff_t>((penY_ + y) * kSize + penX_));
    stbtt_FreeSDF(sdf, nullptr);

    const float px = 1.0f / kBakePixels;
    g.x0 = static_cast<float>(xoff) * px;
    g.x1 = static_cast<float>(xoff + w) * px;
    // With yoff -30 and h 35 the quad spans -5/40 = -0.125 to 30/40 = 0.75 em. The lower edge y0
    // pairs with the larger v, as atlas rows run downwards.
    g.y0 = -static_cast<float>(yoff + h) * px;  // stb's y grows downwards
    g.y1 = -static_cast<float>(yoff) * px;
    g.u0 = static_cast<float>(penX_) / kSize;
    g.u1 = static_cast<float>(penX_ + w) / kSize;
    g.v0 = static_cast<float>(penY_ + h) / kSize;
    g.v1 = static_cast<float>(penY_) / kSize;
    g.visible = true;
    dirtyTop_ = std::min(dirtyTop_, penY_);
    dirtyBottom_ = std::max(dirtyBottom_, penY_ + h);
    penX_ += w + 1;
    rowHeight_ = std::max(rowHeight_, h);
    return g;
}

float FontAtlas::kerning(FontFace f, std::uint32_t left, std::uint32_t right) {
    if (!loaded_) return 0;
    Face& fc = face(f);
    return static_cast<float>(stbtt_GetCodepointKernAdvance(&fc.info, static_cast<int>(left), static_cast<int>(right))) /
           fc.unitsPerEm;
}

float FontAtlas::lineHeight(FontFace f) const { return loaded_ ? face(f).lineHeight : 1.2f; }
float FontAtlas::ascent(FontFace f) const { return loaded_ ? face(f).ascent : 0.9f; }

void FontAtlas::takeDirtyRows(int& firstRow, int& rowCount) {
    if (dirtyBottom_ <= dirtyTop_) {
        firstRow = 0;
        rowCount = 0;
        return;
    }
    firstRow = dirtyTop_;
    rowCount = dirtyBottom_ - dirtyTop_;
    // An inverted range means nothing is dirty, and the min and max in bake() start afresh from
    // it.
    dirtyTop_ = kSize;
    dirtyBottom_ = 0;
}

// `i` must be below the text's length. Every path moves it by at least one byte, so a decoding
// loop ends even on broken text.
std::uint32_t nextCodepoint(const std::string& s, std::size_t& i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    int extra = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) {
        ++i;
        return c;
    } else if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    // A sequence cut off by the end of the text uses up the rest and reads as a single U+FFFD.
    if (i + static_cast<std::size_t>(extra) >= s.size()) {
        i = s.size();
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char cc = b(i + static_cast<std::size_t>(k));
        if ((cc & 0xC0) != 0x80) {
            // Stops on the offending byte without consuming it, so C3 41 reads as U+FFFD and then
            // "A".
            i += static_cast<std::size_t>(k);
            return 0xFFFD;
        }
        // Each following byte adds six bits: C3 A9 gives 3 << 6 | 0x29 = 0xE9.
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

}  // namespace bs::platform
