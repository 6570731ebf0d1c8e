// Text in boxes: wrapping, alignment, line breaks and broken UTF-8.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/gl/font_atlas.h"
#include "platform/gl/text_layout.h"
#include "render_fixtures.h"

namespace bs::platform {
namespace {

// All tests share one font atlas, loaded once for the suite. They lay text out into glyph quads
// and judge the result by the extent of those quads, so no pixels need to be drawn.
class TextLayoutTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        atlas = new FontAtlas;
        std::string error;
        const RenderAssets a = testing::sourceAssets();
        ASSERT_TRUE(atlas->load(a.regularFont, a.boldFont, error)) << error;
    }
    static void TearDownTestSuite() { delete atlas; }

    struct Extent {
        float left, right, bottom, top;
        int lines;
    };
    // The ink's extent and the number of distinct baselines (glyph rows).
    static Extent extent(const std::vector<GlyphQuad>& q, float lineHeight) {
        // The limits start inside out, so the first glyph replaces all four. With no glyphs they
        // stay that way and only the line count of zero means anything.
        Extent e{1e9f, -1e9f, 1e9f, -1e9f, 0};
        for (const GlyphQuad& g : q) {
            e.left = std::min(e.left, g.x0), e.right = std::max(e.right, g.x1);
            e.bottom = std::min(e.bottom, g.y0), e.top = std::max(e.top, g.y1);
        }
        // The count is estimated from the height, not from baselines. Adding 0.2 makes up for ink
        // that is shorter than a full line: a block 2.7 line heights tall gives 2.9 and rounds to
        // three, while anything from 0.3 up to 1.3 counts as one.
        e.lines = q.empty() ? 0 : static_cast<int>(std::lround((e.top - e.bottom) / lineHeight + 0.2f));
        return e;
    }
    static FontAtlas* atlas;
};
FontAtlas* TextLayoutTest::atlas = nullptr;

TEST_F(TextLayoutTest, LongTextWrapsBetweenWordsToTheBoxWidth) {
    TextStyle style;
    style.size = 32;
    std::vector<GlyphQuad> one, wrapped;
    const std::string text = "Not Enough Chips Try Collecting chips from bonus";
    layoutText(*atlas, style, text, 2000, Wrap::AtWidth, one);
    layoutText(*atlas, style, text, 300, Wrap::AtWidth, wrapped);
    // lineHeight is per unit of font size, so it is multiplied by the style's size.
    const float lh = atlas->lineHeight(FontFace::Regular) * 32;
    EXPECT_EQ(extent(one, lh).lines, 1);
    const Extent w = extent(wrapped, lh);
    EXPECT_GE(w.lines, 3);
    // The box is centred on x = 0, so a width of 300 reaches from -150 to 150, with half a unit to
    // spare.
    EXPECT_GT(w.left, -150.5f);
    EXPECT_LT(w.right, 150.5f);
    // Spaces at the breaks are not drawn: every glyph is ink.
    EXPECT_EQ(one.size(), wrapped.size());
}

// Wrapping breaks only between words; a single long word runs past the box instead of being split.
TEST_F(TextLayoutTest, AWordWiderThanTheBoxStaysWhole) {
    TextStyle style;
    style.size = 40;
    std::vector<GlyphQuad> q;
    layoutText(*atlas, style, "CONGRATULATIONS", 100, Wrap::AtWidth, q);
    EXPECT_EQ(extent(q, atlas->lineHeight(FontFace::Regular) * 40).lines, 1);
}

TEST_F(TextLayoutTest, AlignmentPutsTheLineAgainstTheChosenSide) {
    std::vector<GlyphQuad> left, centre, right;
    TextStyle style;
    style.size = 30;
    style.align = engine::Text::Align::Left;
    layoutText(*atlas, style, "BET", 400, Wrap::AtWidth, left);
    style.align = engine::Text::Align::Center;
    layoutText(*atlas, style, "BET", 400, Wrap::AtWidth, centre);
    style.align = engine::Text::Align::Right;
    layoutText(*atlas, style, "BET", 400, Wrap::AtWidth, right);
    const float lh = atlas->lineHeight(FontFace::Regular) * 30;
    // Glyph quads reach past the ink by the distance field's padding.
    const float slack = 1 + static_cast<float>(FontAtlas::kPadding) / FontAtlas::kBakePixels * 30;
    // A box 400 wide has its sides at -200 and 200.
    EXPECT_NEAR(extent(left, lh).left, -200, slack);
    EXPECT_NEAR(extent(right, lh).right, 200, slack);
    const Extent c = extent(centre, lh);
    // The sum of both edges is twice the distance of the middle from zero, so a limit of 4 lets
    // the line sit 2 units off centre.
    EXPECT_NEAR(c.left + c.right, 0, 4);
    // Vertically the block is centred too.
    EXPECT_NEAR(c.top + c.bottom, 0, 0.25f * 30);
}

TEST_F(TextLayoutTest, LineBreaksStartNewLinesAndBoldIsWider) {
    TextStyle style;
    style.size = 20;
    std::vector<GlyphQuad> q;
    // Wrapping is off and the width is zero, so the second line can only come from the line break
    // in the text.
    layoutText(*atlas, style, "Not Enough Chips\nTry again", 0, Wrap::Never, q);
    EXPECT_EQ(extent(q, atlas->lineHeight(FontFace::Regular) * 20).lines, 2);
    TextStyle bold = style;
    bold.face = FontFace::Bold;
    EXPECT_GT(measureLine(*atlas, bold, "TABLE LIMIT"), measureLine(*atlas, style, "TABLE LIMIT"));
}

TEST_F(TextLayoutTest, Utf8IsDecodedAndBrokenBytesDoNotDerail) {
    struct Case {
        std::string text;
        std::vector<std::uint32_t> codepoints;
    };
    // Some literals are split in two because a hex escape swallows every hex digit after it:
    // without the split, the 5 would become part of the escape before it.
    const std::vector<Case> cases{
        {"A\xC3\xA9", {'A', 0xE9}},                       // é
        {"\xE2\x82\xAC" "5", {0x20AC, '5'}},              // €5
        {"\xF0\x9F\x8E\xB2", {0x1F3B2}},                   // a die
        {"\xC3", {0xFFFD}},                                // cut short
        {"\xE2\x28\xA1" "x", {0xFFFD, '(', 0xFFFD, 'x'}},  // cut by a plain character, then a stray byte
        {"\xFF" "a", {0xFFFD, 'a'}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> got;
        // The loop has no step of its own: nextCodepoint must move i forward on every call, broken
        // bytes included, or the loop would never end.
        for (std::size_t i = 0; i < c.text.size();) got.push_back(nextCodepoint(c.text, i));
        EXPECT_EQ(got, c.codepoints) << c.text;
    }
    TextStyle style;
    std::vector<GlyphQuad> q;
    layoutText(*atlas, style, "\xE2\x28\xA1\xC3", 100, Wrap::AtWidth, q);  // no crash, something drawn
    EXPECT_FALSE(q.empty());
}

}  // namespace
}  // namespace bs::platform
