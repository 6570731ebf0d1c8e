// Vertex data of the built-in shapes, all unit-sized and centred on the origin.
#include "platform/gl/meshes.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace bs::platform {
namespace {

constexpr float kPi = 3.14159265358979323846f;

struct V3 {
    float x, y, z;
};

V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }

V3 normalize(V3 v) {
    const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return l > 0 ? V3{v.x / l, v.y / l, v.z / l} : V3{0, 1, 0};
}

std::uint32_t vertex(MeshData& m, V3 p, V3 n, float accent, float gloss, float pattern = 0) {
    m.vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z, 1, 1, 1, 1, accent, gloss, pattern});
    return static_cast<std::uint32_t>(m.vertices.size() - 1);
}

void quad(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// The six faces of a cube as (normal, first tangent, second tangent), tangents chosen so
// that t1 x t2 = n (counter-clockwise seen from outside).
struct CubeFace {
    V3 n, t1, t2;
};
constexpr std::array<CubeFace, 6> kFaces{{
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
    {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
    {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
}};

}  // namespace

void MeshData::computeBounds() {
    if (vertices.empty()) return;
    min[0] = max[0] = vertices[0].px;
    min[1] = max[1] = vertices[0].py;
    min[2] = max[2] = vertices[0].pz;
    for (const MeshVertex& v : vertices) {
        min[0] = std::min(min[0], v.px), max[0] = std::max(max[0], v.px);
        min[1] = std::min(min[1], v.py), max[1] = std::max(max[1], v.py);
        min[2] = std::min(min[2], v.pz), max[2] = std::max(max[2], v.pz);
    }
}

MeshData makeBox() {
    MeshData m;
    for (const CubeFace& f : kFaces) {
        const V3 c = f.n * 0.5f;
        const auto a = vertex(m, c + f.t1 * -0.5f + f.t2 * -0.5f, f.n, 0, 0.15f);
        const auto b = vertex(m, c + f.t1 * 0.5f + f.t2 * -0.5f, f.n, 0, 0.15f);
        const auto cc = vertex(m, c + f.t1 * 0.5f + f.t2 * 0.5f, f.n, 0, 0.15f);
        const auto d = vertex(m, c + f.t1 * -0.5f + f.t2 * 0.5f, f.n, 0, 0.15f);
        quad(m, a, b, cc, d);
    }
    m.computeBounds();
    return m;
}

MeshData makeQuad() {
    MeshData m;
    const V3 n{0, 0, 1};
    const auto a = vertex(m, {-0.5f, -0.5f, 0}, n, 0, 0.1f);
    const auto b = vertex(m, {0.5f, -0.5f, 0}, n, 0, 0.1f);
    const auto c = vertex(m, {0.5f, 0.5f, 0}, n, 0, 0.1f);
    const auto d = vertex(m, {-0.5f, 0.5f, 0}, n, 0, 0.1f);
    quad(m, a, b, c, d);
    m.computeBounds();
    return m;
}

MeshData makeChip() {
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
        // (The faces' painted inserts in the mesh shader use the same eight, a third wide.)
    }
    const std::size_t n = cuts.size();
    MeshData m;
    constexpr float r = 0.5f, gloss = 0.35f;
    // The rim.
    for (std::size_t i = 0; i < n; ++i) {
        const float a0 = cuts[i].angle, a1 = i + 1 < n ? cuts[i + 1].angle : 2 * kPi;
        const float acc = cuts[i].accent;
        const V3 n0{std::cos(a0), 0, -std::sin(a0)}, n1{std::cos(a1), 0, -std::sin(a1)};
        const auto p = vertex(m, {n0.x * r, -0.5f, n0.z * r}, n0, acc, gloss);
        const auto q = vertex(m, {n1.x * r, -0.5f, n1.z * r}, n1, acc, gloss);
        const auto s = vertex(m, {n1.x * r, 0.5f, n1.z * r}, n1, acc, gloss);
        const auto t = vertex(m, {n0.x * r, 0.5f, n0.z * r}, n0, acc, gloss);
        quad(m, p, q, s, t);
    }
    // Top and bottom: discs whose rings and inserts the fragment shader paints (pattern 1),
    // matching the rim's inserts in angle.
    // The disc's edge runs through the rim's own corners, so the two meet without a seam.
    for (float side : {1.0f, -1.0f}) {
        const V3 normal{0, side, 0};
        const auto centre = vertex(m, {0, 0.5f * side, 0}, normal, 0, gloss, 1);
        const auto first = static_cast<std::uint32_t>(m.vertices.size());
        for (const Cut& cut : cuts) vertex(m, {std::cos(cut.angle) * r, 0.5f * side, -std::sin(cut.angle) * r}, normal, 0, gloss, 1);
        for (std::size_t k = 0; k < n; ++k)
            m.indices.insert(m.indices.end(), {centre, first + static_cast<std::uint32_t>(k),
                                               first + static_cast<std::uint32_t>((k + 1) % n)});
    }
    m.computeBounds();
    return m;
}

MeshData makeDie() {
    // A cube with rounded edges: each face is a grid whose points are pulled onto a box of
    // rounded corners, so the edges catch the light as a real die's do.
    constexpr int kGrid = 10;
    constexpr float kRound = 0.12f, kGloss = 0.5f;
    constexpr float inner = 0.5f - kRound;
    MeshData m;
    for (const CubeFace& f : kFaces) {
        const auto first = static_cast<std::uint32_t>(m.vertices.size());
        for (int j = 0; j <= kGrid; ++j)
            for (int i = 0; i <= kGrid; ++i) {
                const float s = -0.5f + static_cast<float>(i) / kGrid, t = -0.5f + static_cast<float>(j) / kGrid;
                const V3 p = f.n * 0.5f + f.t1 * s + f.t2 * t;
                const V3 c{std::clamp(p.x, -inner, inner), std::clamp(p.y, -inner, inner), std::clamp(p.z, -inner, inner)};
                const V3 d = normalize({p.x - c.x, p.y - c.y, p.z - c.z});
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
    const std::array<V3, 7> faceNormal{{{0, 0, 0}, {0, 0, -1}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};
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
        const V3 n = faceNormal[static_cast<std::size_t>(face)];
        const CubeFace* cf = nullptr;
        for (const CubeFace& f : kFaces)
            if (f.n.x == n.x && f.n.y == n.y && f.n.z == n.z) cf = &f;
        const float spacing = 0.25f;
        const float radius = face == 1 ? 0.13f : 0.085f;
        for (const Pip& pip : layouts[static_cast<std::size_t>(face)]) {
            const V3 centre = n * 0.502f + cf->t1 * (pip[0] * spacing) + cf->t2 * (pip[1] * spacing);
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
    m.computeBounds();
    return m;
}

MeshLibrary::MeshLibrary() {
    meshes_.push_back(makeBox());
    meshes_.push_back(makeChip());
    meshes_.push_back(makeQuad());
    meshes_.push_back(makeDie());
}

int MeshLibrary::add(MeshData mesh) {
    meshes_.push_back(std::move(mesh));
    return count() - 1;
}

}  // namespace bs::platform
