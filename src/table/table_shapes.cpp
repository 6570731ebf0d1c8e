// Vertex data of the table's shapes, all unit-sized and centred on the origin but the felt.
#include "table/table_shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/log.h"
#include "engine/settings.h"

namespace bs::table {
namespace {

using engine::Color;
using engine::MeshDescription;
using engine::Vec3;

constexpr float kPi = 3.14159265358979323846f;

Vec3 normalize(Vec3 v) {
    const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return l > 0 ? Vec3{v.x / l, v.y / l, v.z / l} : Vec3{0, 1, 0};
}

std::uint32_t vertex(MeshDescription& m, Vec3 p, Vec3 n, float accent, float gloss, Color c = Color::white()) {
    m.vertices.push_back({p, n, c, accent, gloss});
    return static_cast<std::uint32_t>(m.vertices.size() - 1);
}

void quad(MeshDescription& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// The six faces of a cube as (normal, first tangent, second tangent), tangents chosen so
// that t1 x t2 = n (counter-clockwise seen from outside).
struct CubeFace {
    Vec3 n, t1, t2;
};
const std::array<CubeFace, 6> kFaces{{
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
    {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
    {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
}};

const std::string& registered(const std::string& name, MeshDescription (*make)()) {
    if (!engine::findMesh(name)) engine::registerMesh(name, std::make_shared<const MeshDescription>(make()));
    return name;
}

}  // namespace

MeshDescription makeDieMesh() {
    // A cube with rounded edges: each face is a grid whose points are pulled onto a box of
    // rounded corners, so the edges catch the light as a real die's do.
    constexpr int kGrid = 10;
    constexpr float kRound = 0.12f, kGloss = 0.5f;
    constexpr float inner = 0.5f - kRound;
    MeshDescription m;
    for (const CubeFace& f : kFaces) {
        const auto first = static_cast<std::uint32_t>(m.vertices.size());
        for (int j = 0; j <= kGrid; ++j)
            for (int i = 0; i <= kGrid; ++i) {
                const float s = -0.5f + static_cast<float>(i) / kGrid, t = -0.5f + static_cast<float>(j) / kGrid;
                const Vec3 p = f.n * 0.5f + f.t1 * s + f.t2 * t;
                const Vec3 c{std::clamp(p.x, -inner, inner), std::clamp(p.y, -inner, inner), std::clamp(p.z, -inner, inner)};
                const Vec3 d = normalize({p.x - c.x, p.y - c.y, p.z - c.z});
                vertex(m, c + d * kRound, d, 0, kGloss);
            }
        for (int j = 0; j < kGrid; ++j)
            for (int i = 0; i < kGrid; ++i) {
                const auto a = first + static_cast<std::uint32_t>(j * (kGrid + 1) + i);
                quad(m, a, a + 1, a + kGrid + 2, a + kGrid + 1);
            }
    }
    // Pips: dark discs just above each face, in the standard layouts. Face n lies on
    // the side given by the die's table: 1 -z, 2 +y, 3 -x, 4 +x, 5 -y, 6 +z.
    const std::array<Vec3, 7> faceNormal{{{0, 0, 0}, {0, 0, -1}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};
    using Pip = std::array<float, 2>;
    const std::array<std::vector<Pip>, 7> layouts{{
        {},
        {{0, 0}},
        {{-1, -1}, {1, 1}},
        {{-1, -1}, {0, 0}, {1, 1}},
        {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}},
        {{-1, -1}, {1, -1}, {0, 0}, {-1, 1}, {1, 1}},
        {{-1, -1}, {-1, 0}, {-1, 1}, {1, -1}, {1, 0}, {1, 1}},
    }};
    constexpr int kPipSegments = 20;
    for (int face = 1; face <= 6; ++face) {
        const Vec3 n = faceNormal[static_cast<std::size_t>(face)];
        const CubeFace* cf = nullptr;
        for (const CubeFace& f : kFaces)
            if (f.n.x == n.x && f.n.y == n.y && f.n.z == n.z) cf = &f;
        const float spacing = 0.25f;
        const float radius = face == 1 ? 0.13f : 0.085f;
        for (const Pip& pip : layouts[static_cast<std::size_t>(face)]) {
            const Vec3 centre = n * 0.502f + cf->t1 * (pip[0] * spacing) + cf->t2 * (pip[1] * spacing);
            const auto mid = vertex(m, centre, n, 1, 0.3f);
            const auto first = static_cast<std::uint32_t>(m.vertices.size());
            for (int k = 0; k < kPipSegments; ++k) {
                const float a = 2 * kPi * static_cast<float>(k) / kPipSegments;
                vertex(m, centre + cf->t1 * (std::cos(a) * radius) + cf->t2 * (std::sin(a) * radius), n, 1, 0.3f);
            }
            for (int k = 0; k < kPipSegments; ++k)
                m.indices.insert(m.indices.end(), {mid, first + static_cast<std::uint32_t>(k),
                                                   first + static_cast<std::uint32_t>((k + 1) % kPipSegments)});
        }
    }
    return m;
}

MeshDescription makeChipMesh() {
    // Eight edge inserts, each a third of its period, split into segments at their borders
    // so that the colours meet on a clean line.
    constexpr int kInserts = 8;
    constexpr int kBodySegments = 3, kInsertSegments = 1;
    struct Cut {
        float angle;
        float accent;  // of the segment that starts here
    };
    std::vector<Cut> cuts;
    const float period = 2 * kPi / kInserts;
    for (int i = 0; i < kInserts; ++i) {
        const float base = period * static_cast<float>(i);
        for (int s = 0; s < kInsertSegments; ++s)
            cuts.push_back({base + period / 3 * static_cast<float>(s) / kInsertSegments, 1});
        for (int s = 0; s < kBodySegments; ++s)
            cuts.push_back({base + period / 3 + period * 2 / 3 * static_cast<float>(s) / kBodySegments, 0});
    }
    const std::size_t n = cuts.size();
    MeshDescription m;
    constexpr float r = 0.5f, gloss = 0.35f;
    auto end = [&](std::size_t i) { return i + 1 < n ? cuts[i + 1].angle : 2 * kPi; };
    // The rim.
    for (std::size_t i = 0; i < n; ++i) {
        const float a0 = cuts[i].angle, a1 = end(i);
        const float acc = cuts[i].accent;
        const Vec3 n0{std::cos(a0), 0, -std::sin(a0)}, n1{std::cos(a1), 0, -std::sin(a1)};
        const auto p = vertex(m, {n0.x * r, -0.5f, n0.z * r}, n0, acc, gloss);
        const auto q = vertex(m, {n1.x * r, -0.5f, n1.z * r}, n1, acc, gloss);
        const auto s = vertex(m, {n1.x * r, 0.5f, n1.z * r}, n1, acc, gloss);
        const auto t = vertex(m, {n0.x * r, 0.5f, n0.z * r}, n0, acc, gloss);
        quad(m, p, q, s, t);
    }
    // Top and bottom: discs whose inserts (continuing the rim's, from 0.8 of the radius) and
    // thin inner ring (0.58 to 0.63) the renderer paints from the pattern. The disc's edge runs
    // through the rim's own corners, so the two meet without a seam.
    m.pattern = {kInserts, 1.0f / 3, 0.8f, 0.58f, 0.63f};
    for (float side : {1.0f, -1.0f}) {
        const Vec3 normal{0, side, 0};
        const auto centre = vertex(m, {0, 0.5f * side, 0}, normal, 0, gloss);
        m.vertices[centre].painted = true;
        const auto first = static_cast<std::uint32_t>(m.vertices.size());
        for (const Cut& cut : cuts) {
            const auto v = vertex(m, {std::cos(cut.angle) * r, 0.5f * side, -std::sin(cut.angle) * r}, normal, 0, gloss);
            m.vertices[v].painted = true;
        }
        for (std::size_t k = 0; k < n; ++k)
            m.indices.insert(m.indices.end(), {centre, first + static_cast<std::uint32_t>(k),
                                               first + static_cast<std::uint32_t>((k + 1) % n)});
    }
    return m;
}

MeshDescription makeFeltMesh(const FeltArt& art) {
    // Cloth, fills and outlines stacked a hair apart so that none of them flickers through
    // another; labels lie just above them all.
    constexpr float kFillLift = 0.0002f, kLineLift = 0.0004f, kLabelLift = 0.0006f;
    constexpr float kClothGloss = 0.03f;
    MeshDescription m;
    m.surface = true;
    auto rect = [&](float x0, float z0, float x1, float z1, float y, Color c) {
        const auto first = static_cast<std::uint32_t>(m.vertices.size());
        for (auto [x, z] : {std::pair{x0, z0}, std::pair{x0, z1}, std::pair{x1, z1}, std::pair{x1, z0}})
            m.vertices.push_back({{x, y, z}, {0, 1, 0}, c, 0, kClothGloss});
        m.indices.insert(m.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    };
    rect(-art.width / 2, -art.depth / 2, art.width / 2, art.depth / 2, 0, art.cloth);
    for (const FeltAreaArt& a : art.areas)
        if (a.fill) rect(a.left, a.top, a.right, a.bottom, kFillLift, *a.fill);
    const float h = art.lineWidth / 2;
    if (h > 0)
        for (const FeltAreaArt& a : art.areas) {
            if (!a.outline) continue;
            rect(a.left - h, a.top - h, a.right + h, a.top + h, kLineLift, art.lineColor);
            rect(a.left - h, a.bottom - h, a.right + h, a.bottom + h, kLineLift, art.lineColor);
            rect(a.left - h, a.top + h, a.left + h, a.bottom - h, kLineLift, art.lineColor);
            rect(a.right - h, a.top + h, a.right + h, a.bottom - h, kLineLift, art.lineColor);
        }
    // Felt (x, y) lies at local (x, 0, y); a label's rotation is counter-clockwise seen from above.
    for (const FeltAreaArt& a : art.areas)
        for (const FeltLabelArt& l : a.labels)
            m.labels.push_back({l.text, {l.x, kLabelLift, l.y}, l.size, l.color, l.bold, l.rotation});
    return m;
}

const std::string& dieMesh() {
    static const std::string name = "table/die";
    return registered(name, &makeDieMesh);
}

const std::string& chipMesh() {
    static const std::string name = "table/chip";
    return registered(name, &makeChipMesh);
}

std::string feltMesh(std::string_view asset) {
    const std::string name = "felt:" + std::string(asset);
    if (engine::findMesh(name)) return name;
    // Felt names are asset names inside the assets folder, never paths out of it.
    const std::filesystem::path relative(asset);
    bool inside = !asset.empty() && relative.is_relative();
    for (const auto& part : relative) inside = inside && part != "..";
    std::filesystem::path file = std::filesystem::path(engine::assetsDir()) / relative;
    if (file.extension() != ".json") file += ".json";
    FeltArtLoad load = inside ? loadFeltArt(file) : FeltArtLoad{std::nullopt, "not a name inside the assets folder"};
    if (!load.art) {
        engine::DebugLog::write("table: the felt \"" + std::string(asset) + "\" cannot be drawn: " + load.error +
                                "; a plain cloth is shown instead");
        load.art = FeltArt{};
    }
    engine::registerMesh(name, std::make_shared<const MeshDescription>(makeFeltMesh(*load.art)));
    return name;
}

}  // namespace bs::table
