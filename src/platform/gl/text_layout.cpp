// Greedy word wrapping over the glyph advances, with kerning between neighbours.
#include "platform/gl/text_layout.h"

namespace bs::platform {
namespace {

struct Line {
    std::size_t begin, end;  // byte range
    float width;
};

// Width of text[begin, end), in em.
float spanWidth(FontAtlas& atlas, FontFace face, const std::string& text, std::size_t begin, std::size_t end) {
    float w = 0;
    // 0 means no left neighbour yet, so the first glyph gets no kerning.
    std::uint32_t previous = 0;
    // nextCodepoint moves i past the bytes it reads, hence no increment here.
    for (std::size_t i = begin; i < end;) {
        const std::uint32_t cp = nextCodepoint(text, i);
        if (previous) w += atlas.kerning(face, previous, cp);
        w += atlas.glyph(face, cp).advance;
        previous = cp;
    }
    return w;
}

// Appends at least one line, even for an empty range, so blank lines keep their height. A limit of
// 0 or less turns wrapping off.
void breakParagraph(FontAtlas& atlas, FontFace face, const std::string& text, std::size_t begin, std::size_t end,
                    float maxWidthEm, std::vector<Line>& lines) {
    if (maxWidthEm <= 0) {
        lines.push_back({begin, end, spanWidth(atlas, face, text, begin, end)});
        return;
    }
    std::size_t lineStart = begin;
    while (true) {
        // Grow the line word by word while it fits; a single word too wide stays whole.
        std::size_t lineEnd = lineStart;
        float width = 0;
        std::size_t scan = lineStart;
        while (scan < end) {
            std::size_t wordEnd = scan;
            while (wordEnd < end && text[wordEnd] == ' ') ++wordEnd;
            while (wordEnd < end && text[wordEnd] != ' ') ++wordEnd;
            // Measured again from the line's start, so spaces and kerning across word joins count.
            const float w = spanWidth(atlas, face, text, lineStart, wordEnd);
            // The second condition lets the first word through at any width; without it an
            // overlong word would leave lineEnd at lineStart and the loop would never advance.
            if (w > maxWidthEm && lineEnd > lineStart) break;
            lineEnd = wordEnd;
            width = w;
            scan = wordEnd;
        }
        lines.push_back({lineStart, lineEnd, width});
        if (lineEnd >= end) return;
        lineStart = lineEnd;
        while (lineStart < end && text[lineStart] == ' ') ++lineStart;  // spaces at a break vanish
        // Only spaces were left, so stop here rather than add an empty line.
        if (lineStart >= end) return;
    }
}

}  // namespace

float measureLine(FontAtlas& atlas, const TextStyle& style, const std::string& text) {
    return spanWidth(atlas, style.face, text, 0, text.size()) * style.size;
}

// Appends to `out` without clearing it. Lines are all broken first, since the block's height sets
// the first baseline.
void layoutText(FontAtlas& atlas, const TextStyle& style, const std::string& text, float width, Wrap wrap,
                std::vector<GlyphQuad>& out) {
    if (text.empty() || style.size <= 0 || !atlas.loaded()) return;
    const float em = style.size;
    std::vector<Line> lines;
    std::size_t start = 0;
    // `<=` lets a final newline open one more, empty line: "a\n" gives two.
    while (start <= text.size()) {
        std::size_t nl = text.find('\n', start);
        if (nl == std::string::npos) nl = text.size();
        // Widths are compared in em: a box 320 wide at size 32 allows 10 em.
        breakParagraph(atlas, style.face, text, start, nl, wrap == Wrap::AtWidth && width > 0 ? width / em : 0, lines);
        start = nl + 1;
    }
    const float lineHeight = atlas.lineHeight(style.face) * em;
    const float blockHeight = lineHeight * static_cast<float>(lines.size());
    // Optical centre: the middle of the block sits a little above the geometric one, since
    // the descender space of the last line is mostly empty.
    float baseline = blockHeight / 2 - atlas.ascent(style.face) * em - 0.04f * em;
    for (const Line& line : lines) {
        float x = 0;
        const float lineWidth = line.width * em;
        // In a box 200 wide, a line of 60 starts at -100, -30 or 40 for left, centre or right.
        // With width 0 both edges meet at the origin.
        const float left = width > 0 ? -width / 2 : 0;
        const float right = width > 0 ? width / 2 : 0;
        switch (style.align) {
            case engine::Text::Align::Left: x = left; break;
            case engine::Text::Align::Center: x = (left + right) / 2 - lineWidth / 2; break;
            case engine::Text::Align::Right: x = right - lineWidth; break;
        }
        // The pen repeats spanWidth's steps, kerning restarting on each line, so the drawn line
        // matches the width used to align it.
        std::uint32_t previous = 0;
        for (std::size_t i = line.begin; i < line.end;) {
            const std::uint32_t cp = nextCodepoint(text, i);
            if (previous) x += atlas.kerning(style.face, previous, cp) * em;
            const Glyph& g = atlas.glyph(style.face, cp);
            if (g.visible)
                out.push_back({x + g.x0 * em, baseline + g.y0 * em, x + g.x1 * em, baseline + g.y1 * em, g.u0, g.v0, g.u1, g.v1});
            // Invisible glyphs add no quad but still move the pen.
            x += g.advance * em;
            previous = cp;
        }
        baseline -= lineHeight;
    }
}

}  // namespace bs::platform
