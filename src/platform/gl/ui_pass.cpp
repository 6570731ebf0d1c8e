// The interface pass: images, texts and input fields of every canvas, back to front, with
// the buttons' hovered, pressed and disabled looks.
#include <algorithm>
#include <cmath>

#include "engine/widgets.h"
#include "platform/gl/frame_builder.h"

namespace bs::platform {
namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

// Multipliers of a button's picture, as interface toolkits usually tint them.
constexpr Color kHovered{0.96f, 0.96f, 0.96f, 1};
constexpr Color kPressed{0.78f, 0.78f, 0.78f, 1};
constexpr Color kDisabled{0.78f, 0.78f, 0.78f, 0.5f};
constexpr float kRoundedRadius = 14;  // reference pixels
constexpr float kFieldPadding = 12;
constexpr float kModalShade = 0.45f;  // opacity of the shade behind a dialog

Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

struct Shape {
    UiKind kind = UiKind::Solid;
    float radius = 0;
    int picture = 0;
};

// Cuts an axis-aligned quad to the clip rectangle, carrying every interpolated value along
// (bilinear over the corners); false when nothing of it is left. A turned quad is kept whole
// unless it lies wholly outside.
bool clipQuad(UiVertex (&v)[4], const float (&clip)[4]) {
    float x0 = v[0].x, x1 = v[0].x, y0 = v[0].y, y1 = v[0].y;
    for (const UiVertex& c : v) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    if (x1 <= clip[0] || x0 >= clip[2] || y1 <= clip[1] || y0 >= clip[3]) return false;
    if (x0 >= clip[0] && x1 <= clip[2] && y0 >= clip[1] && y1 <= clip[3]) return true;
    // The corner at each end of the two axes: index [right][top].
    int corner[2][2] = {{-1, -1}, {-1, -1}};
    for (int k = 0; k < 4; ++k) {
        const bool right = v[k].x > (x0 + x1) / 2, top = v[k].y > (y0 + y1) / 2;
        if ((v[k].x != x0 && v[k].x != x1) || (v[k].y != y0 && v[k].y != y1)) return true;  // turned
        corner[right][top] = k;
    }
    for (auto& side : corner)
        for (int k : side)
            if (k < 0) return true;
    const UiVertex original[4] = {v[0], v[1], v[2], v[3]};
    constexpr int kCarried = 11;  // x, y, z, u, v, r, g, b, a, lx, ly
    for (UiVertex& c : v) {
        const float x = std::clamp(c.x, clip[0], clip[2]), y = std::clamp(c.y, clip[1], clip[3]);
        const float tx = x1 > x0 ? (x - x0) / (x1 - x0) : 0, ty = y1 > y0 ? (y - y0) / (y1 - y0) : 0;
        const float* bl = &original[corner[0][0]].x;
        const float* br = &original[corner[1][0]].x;
        const float* tl = &original[corner[0][1]].x;
        const float* tr = &original[corner[1][1]].x;
        float* out = &c.x;
        for (int i = 0; i < kCarried; ++i)
            out[i] = (bl[i] * (1 - tx) + br[i] * tx) * (1 - ty) + (tl[i] * (1 - tx) + tr[i] * tx) * ty;
    }
    return true;
}

struct Emitter {
    DrawList& out;

    void push(const UiNode& node, UiVertex (&v)[4], int picture) {
        if (node.clipped && !clipQuad(v, node.clip)) return;
        pushQuad(out.uiQuads, out.uiBatches, v, picture);
    }

    // A rectangle centred on (cx, cy) in the node's own units, of half size (hx, hy).
    void rect(const UiNode& node, float cx, float cy, float hx, float hy, Color c, const Shape& shape, float u1 = 1) {
        UiVertex v[4];
        const float sx[4] = {-1, 1, 1, -1}, sy[4] = {-1, -1, 1, 1};
        const float us[4] = {0, u1, u1, 0}, vs[4] = {1, 1, 0, 0};
        for (int k = 0; k < 4; ++k) {
            const Vec3 p = node.toScreen.transformPoint({cx + sx[k] * hx, cy + sy[k] * hy, 0});
            v[k] = {p.x, p.y, 0, us[k], vs[k], c.r, c.g, c.b, c.a,
                    sx[k] * hx, sy[k] * hy, hx, hy, shape.radius, static_cast<float>(shape.kind)};
        }
        push(node, v, shape.picture);
    }

    void glyphs(const UiNode& node, const std::vector<GlyphQuad>& quads, Color c, float dx = 0) {
        for (const GlyphQuad& q : quads) {
            UiVertex v[4];
            const float xs[4] = {q.x0, q.x1, q.x1, q.x0}, ys[4] = {q.y0, q.y0, q.y1, q.y1};
            const float us[4] = {q.u0, q.u1, q.u1, q.u0}, vs[4] = {q.v0, q.v0, q.v1, q.v1};
            for (int k = 0; k < 4; ++k) {
                const Vec3 p = node.toScreen.transformPoint({xs[k] + dx, ys[k], 0});
                v[k] = {p.x, p.y, 0, us[k], vs[k], c.r, c.g, c.b, c.a, 0, 0, 0, 0, 0, static_cast<float>(UiKind::Glyph)};
            }
            push(node, v, 0);
        }
    }
};

Shape shapeFor(const std::string& sprite, Vec2 size, PictureLibrary& pictures) {
    Shape s;
    const float half = std::min(size.x, size.y) / 2;
    if (sprite.empty()) return s;
    if (sprite == "#rounded") {
        s.radius = std::min(kRoundedRadius, half);
    } else if (sprite == "#circle" || sprite == "#pill") {
        s.radius = half;
    } else if (sprite == "#chip") {
        s.kind = UiKind::Chip;
        s.radius = half;
    } else if (const int id = pictures.find(sprite)) {
        s.kind = UiKind::Picture;
        s.picture = id;
    }
    return s;
}

Color buttonTint(const engine::Button& b, const UiNode& node, const UiPointer* pointer) {
    if (!b.interactable || !node.interactable) return kDisabled;
    if (!pointer) return Color::white();
    if (pointer->pressed() == &b) return pointer->hovered() == &b ? kPressed : kHovered;
    if (pointer->hovered() == &b && !pointer->pressed()) return kHovered;
    return Color::white();
}

}  // namespace

void FrameBuilder::buildInterface(engine::Engine& engine, Vec2 screen, const UiPointer* pointer, DrawList& out) {
    collectInterface(engine, screen, nodes_);
    Emitter emit{out};
    const double now = engine.clock.realTime();
    for (const UiNode& node : nodes_) {
        const engine::GameObject& g = *node.object;
        if (node.alpha <= 0) continue;
        const Vec2 size = node.size;
        const auto* field = g.get<engine::InputField>();
        const auto* text = g.get<engine::Text>();
        if (const auto* image = g.get<engine::Image>(); image && image->enabled()) {
            if (image->modal) {
                // A dialog dims everything behind it, so that it reads as the one thing to answer.
                UiNode whole;  // screen pixels
                emit.rect(whole, screen.x / 2, screen.y / 2, screen.x / 2, screen.y / 2,
                          {0, 0, 0, kModalShade * node.alpha}, Shape{});
            }
            Color c = image->color;
            if (const auto* button = g.get<engine::Button>(); button && button->enabled())
                c = times(c, buttonTint(*button, node, pointer));
            c.a *= node.alpha;
            Shape shape;
            if (image->pictureBytes && !image->sprite.empty()) {
                shape.picture = pictures_.findEncoded(image->sprite, *image->pictureBytes);
                if (shape.picture) shape.kind = UiKind::Picture;
            } else {
                shape = shapeFor(image->sprite, size, pictures_);
            }
            const float fill = image->filled ? std::clamp(image->fillAmount, 0.0f, 1.0f) : 1.0f;
            if (fill > 0 && c.a > 0) {
                const float hx = size.x / 2 * fill;
                emit.rect(node, -size.x / 2 + hx, 0, hx, size.y / 2, c, shape, fill);
            }
        }
        if (!fonts_.loaded()) continue;
        if (field && field->enabled()) {
            // The field shows its text (or the placeholder, fainter) in the style of a Text on
            // the same object if there is one, and a caret while it has the keyboard.
            TextStyle style;
            Color color{0.12f, 0.12f, 0.14f, 1};
            style.size = std::min(size.y * 0.5f, 40.0f);
            style.align = engine::Text::Align::Left;
            if (text) {
                style.size = text->fontSize;
                style.face = text->bold ? FontFace::Bold : FontFace::Regular;
                style.align = text->align;
                color = text->color;
            }
            const bool empty = field->text.empty();
            Color shown = color;
            if (empty) shown.a *= 0.5f;
            shown.a *= node.alpha;
            const float boxWidth = std::max(0.0f, size.x - 2 * kFieldPadding);
            const std::string& value = empty ? field->placeholder : field->text;
            glyphs_.clear();
            layoutText(fonts_, style, value, boxWidth, Wrap::Never, glyphs_);
            // A value wider than the field slides left so that its end, where typing
            // happens, stays in view; what falls off the left is not drawn.
            const float width = measureLine(fonts_, style, value);
            float shift = 0;
            if (!empty && width > boxWidth) {
                shift = boxWidth - width;
                if (style.align == engine::Text::Align::Center) shift = (boxWidth - width) / 2;
                if (style.align == engine::Text::Align::Right) shift = 0;
                const float left = -boxWidth / 2;
                std::erase_if(glyphs_, [&](const GlyphQuad& q) { return q.x0 + shift < left; });
            }
            emit.glyphs(node, glyphs_, shown, shift);
            if (field->focused && std::fmod(now, 1.0) < 0.5) {
                float caretX = 0;
                const float textWidth = empty ? 0 : std::min(width, boxWidth);
                switch (style.align) {
                    case engine::Text::Align::Left: caretX = -boxWidth / 2 + textWidth; break;
                    case engine::Text::Align::Center: caretX = textWidth / 2; break;
                    case engine::Text::Align::Right: caretX = boxWidth / 2; break;
                }
                Color caret = color;
                caret.a *= node.alpha;
                emit.rect(node, caretX + 1.5f, 0, 1.5f, style.size * 0.6f, caret, Shape{});
            }
            continue;  // the field's Text is its style, not a second label
        }
        if (text && text->enabled() && !text->text.empty()) {
            TextStyle style;
            style.face = text->bold ? FontFace::Bold : FontFace::Regular;
            style.size = text->fontSize;
            style.align = text->align;
            glyphs_.clear();
            layoutText(fonts_, style, text->text, size.x, Wrap::AtWidth, glyphs_);
            Color c = text->color;
            c.a *= node.alpha;
            emit.glyphs(node, glyphs_, c);
        }
    }
}

}  // namespace bs::platform
