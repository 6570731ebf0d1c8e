// Cloth, fills and outlines stacked a hair apart so that none of them flickers through
// another; labels lie just above them all.
#include "platform/gl/felt_model.h"

#include <cmath>

#include "platform/gl/text_layout.h"

namespace bs::platform {
namespace {

// Builds one mesh and a list of glyph quads from a felt description, in the felt object's local
// space with felt y laid along z. buildFeltModel collects the cloth, the fills and the outlines in
// a single MeshData at rising heights and gives it to the mesh library, keeping the returned
// number. The labels follow as separate quads, laid out from the font atlas and turned into place.
constexpr float kFillLift = 0.0002f, kLineLift = 0.0004f, kLabelLift = 0.0006f;
constexpr float kClothGloss = 0.03f;

// The corners run so that triangles 0-1-2 and 0-2-3 are counter-clockwise seen from above,
// matching the upward normal. Indices are offset by `first` because all rectangles share one mesh.
void rect(MeshData& m, float x0, float z0, float x1, float z1, float y, engine::Color c) {
    const auto first = static_cast<std::uint32_t>(m.vertices.size());
    for (auto [x, z] : {std::pair{x0, z0}, std::pair{x0, z1}, std::pair{x1, z1}, std::pair{x1, z0}})
        m.vertices.push_back({x, y, z, 0, 1, 0, c.r, c.g, c.b, c.a, 0, kClothGloss, 0});
    m.indices.insert(m.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
}

void addLabel(const FeltLabelArt& label, FontAtlas& fonts, std::vector<UiVertex>& out) {
    TextStyle style;
    style.face = label.bold ? FontFace::Bold : FontFace::Regular;
    // The label gives a line height, so dividing by the face's line height in em yields the em
    // size: 0.12 at 1.2 em gives 0.1.
    style.size = label.size / fonts.lineHeight(style.face);
    std::vector<GlyphQuad> glyphs;
    layoutText(fonts, style, label.text, 0, Wrap::Never, glyphs);
    // Counter-clockwise seen from above, with y towards the player: reading runs along
    // (cos, -sin) and the letters' tops point along (-sin, -cos) in felt (x, y).
    const float a = label.rotation * 3.14159265f / 180.0f;
    // At 0 degrees reading runs along (1, 0) with tops at (0, -1), away from the player; at 90 it
    // runs along (0, -1) with tops to the left.
    const float rx = std::cos(a), ry = -std::sin(a);
    const float ux = -std::sin(a), uy = -std::cos(a);
    auto place = [&](float tx, float ty, float u, float v) {
        const float fx = label.x + tx * rx + ty * ux;
        const float fy = label.y + tx * ry + ty * uy;
        return UiVertex{fx, kLabelLift, fy, u, v, label.color.r, label.color.g, label.color.b, label.color.a,
                        0, 0, 0, 0, 0, static_cast<float>(UiKind::Glyph)};
    };
    for (const GlyphQuad& q : glyphs) {
        out.push_back(place(q.x0, q.y0, q.u0, q.v0));
        out.push_back(place(q.x1, q.y0, q.u1, q.v0));
        out.push_back(place(q.x1, q.y1, q.u1, q.v1));
        out.push_back(place(q.x0, q.y1, q.u0, q.v1));
    }
}

}  // namespace

FeltModel buildFeltModel(const FeltArt& art, FontAtlas& fonts, MeshLibrary& meshes) {
    FeltModel model;
    model.width = art.width;
    model.depth = art.depth;
    MeshData m;
    rect(m, -art.width / 2, -art.depth / 2, art.width / 2, art.depth / 2, 0, art.cloth);
    for (const FeltAreaArt& a : art.areas)
        if (a.fill) rect(m, a.left, a.top, a.right, a.bottom, kFillLift, *a.fill);
    const float h = art.lineWidth / 2;
    if (h > 0)
        for (const FeltAreaArt& a : art.areas) {
            if (!a.outline) continue;
            // Strips are centred on the area's edge: a width of 0.012 puts an edge at 1 between
            // 0.994 and 1.006. The top and bottom strips take the corners and the side strips stop
            // short of them, so the strips do not overlap.
            rect(m, a.left - h, a.top - h, a.right + h, a.top + h, kLineLift, art.lineColor);
            rect(m, a.left - h, a.bottom - h, a.right + h, a.bottom + h, kLineLift, art.lineColor);
            rect(m, a.left - h, a.top + h, a.left + h, a.bottom - h, kLineLift, art.lineColor);
            rect(m, a.right - h, a.top + h, a.right + h, a.bottom - h, kLineLift, art.lineColor);
        }
    m.computeBounds();
    // The mesh data is moved away here, so its bounds must be computed before.
    model.mesh = meshes.add(std::move(m));
    for (const FeltAreaArt& a : art.areas)
        for (const FeltLabelArt& l : a.labels) addLabel(l, fonts, model.labelQuads);
    return model;
}

}  // namespace bs::platform
