// Glyphs of the game's two typefaces as signed distance fields in one shared atlas.
//
// A distance field scales to any text size and stays sharp, so one bitmap per glyph serves
// the interface and the labels in the world alike. Glyphs are made on first use and packed
// into rows; the renderer uploads whatever changed since it last looked.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace bs::platform {

enum class FontFace { Regular, Bold };

struct Glyph {
    // Corners of the glyph's quad relative to the pen on the baseline, in em (y up).
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The same corners in the atlas, 0 to 1 (v grows downwards).
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float advance = 0;  // em
    bool visible = false;  // false for spaces and glyphs the atlas had no room for
};

class FontAtlas {
public:
    static constexpr int kSize = 1024;
    // Glyph bitmaps are made at this many pixels to the em.
    static constexpr float kBakePixels = 40;
    // Distance value of the outline, 0 to 1, and the distance field's reach in baked pixels.
    static constexpr float kEdge = 0.7f;
    static constexpr int kPadding = 5;

    FontAtlas();
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // Reads both typefaces; false, with the reason in `error`, when either is missing or
    // unreadable (text is then not drawn, the rest of the picture is).
    bool load(const std::string& regularPath, const std::string& boldPath, std::string& error);
    bool loaded() const { return loaded_; }
    // Makes the glyphs of printable ASCII ahead of time, so the first frames do not stall.
    void warmUp();

    const Glyph& glyph(FontFace face, std::uint32_t codepoint);
    float kerning(FontFace face, std::uint32_t left, std::uint32_t right);
    // Height of one line and the distance from the line's top to its baseline, in em.
    float lineHeight(FontFace face) const;
    float ascent(FontFace face) const;

    // The atlas bitmap (one byte a pixel, kSize x kSize) and the rows changed since the
    // last call of takeDirtyRows (first row, row count; count 0 when nothing changed).
    const std::uint8_t* pixels() const { return pixels_.data(); }
    void takeDirtyRows(int& firstRow, int& rowCount);

    // One typeface and the glyphs made from it so far.
    struct Face;

private:
    Face& face(FontFace f) const;
    Glyph bake(Face& f, std::uint32_t codepoint);

    std::unique_ptr<Face> regular_, bold_;
    bool loaded_ = false;
    bool fullLogged_ = false;
    std::vector<std::uint8_t> pixels_;
    int penX_ = 1, penY_ = 1, rowHeight_ = 0;
    int dirtyTop_ = kSize, dirtyBottom_ = 0;
};

// Decodes one UTF-8 character at `i` and moves past it; broken bytes read as U+FFFD.
std::uint32_t nextCodepoint(const std::string& text, std::size_t& i);

}  // namespace bs::platform
