// Vertex data of the built-in shapes, all unit-sized and centred on the origin, and of the
// meshes the game registers.
#include "platform/gl/meshes.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace bs::platform {
namespace {

// Builds indexed triangle meshes and keeps them in a list. The shape builders append corners
// through vertex(), which returns each new corner's index, and join those indices into triangles
// directly or through quad(). Bounds are computed last in each builder, since they are read from
// the finished vertices. MeshLibrary stores the results, and a mesh's id is its position in that
// list, so the order of insertion matters.
constexpr float kPi = 3.14159265358979323846f;

struct V3 {
    float x, y, z;
};

V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }

// The colour is opaque white and `pattern` is 0, so a built-in shape is never marked as painted.
// The returned index is valid in `m` alone.
std::uint32_t vertex(MeshData& m, V3 p, V3 n, float accent, float gloss) {
    m.vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z, 1, 1, 1, 1, accent, gloss, 0});
    return static_cast<std::uint32_t>(m.vertices.size() - 1);
}

// Corners must go round the outline, counter-clockwise seen from the front; 0, 1, 2, 3 becomes
// triangles 0, 1, 2 and 0, 2, 3, which share the diagonal.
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

// Starts from the first vertex rather than zero, so a mesh spanning x from 2 to 5 gets a minimum
// of 2. An empty mesh keeps the bounds it had.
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
    // Faces share no vertices, because a cube corner needs a different normal on each of its three
    // faces: 24 vertices, not 8.
    for (const CubeFace& f : kFaces) {
        const V3 c = f.n * 0.5f;
        // For the +x face this gives (0.5, -0.5, 0.5).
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

MeshData makeCylinder() {
    constexpr int kSegments = 32;
    constexpr float r = 0.5f, gloss = 0.35f;
    MeshData m;
    for (int i = 0; i < kSegments; ++i) {
        // Both angles come from the same formula, so one segment's end equals the next one's start
        // exactly.
        const float a0 = 2 * kPi * static_cast<float>(i) / kSegments, a1 = 2 * kPi * static_cast<float>(i + 1) / kSegments;
        // The minus on the sine runs the segments towards -z from angle 0, which makes p, q, s, t
        // counter-clockwise seen from outside.
        const V3 n0{std::cos(a0), 0, -std::sin(a0)}, n1{std::cos(a1), 0, -std::sin(a1)};
        const auto p = vertex(m, {n0.x * r, -0.5f, n0.z * r}, n0, 0, gloss);
        const auto q = vertex(m, {n1.x * r, -0.5f, n1.z * r}, n1, 0, gloss);
        const auto s = vertex(m, {n1.x * r, 0.5f, n1.z * r}, n1, 0, gloss);
        const auto t = vertex(m, {n0.x * r, 0.5f, n0.z * r}, n0, 0, gloss);
        quad(m, p, q, s, t);
    }
    // Top and bottom: discs whose edges run through the rim's own corners, so the two meet
    // without a seam.
    for (float side : {1.0f, -1.0f}) {
        const V3 normal{0, side, 0};
        const auto centre = vertex(m, {0, 0.5f * side, 0}, normal, 0, gloss);
        // Taken after the centre and before the rim, so rim vertex k is `first + k`. The modulo
        // below closes the disc: k = 31 joins back to rim vertex 0.
        const auto first = static_cast<std::uint32_t>(m.vertices.size());
        for (int k = 0; k < kSegments; ++k) {
            const float a = 2 * kPi * static_cast<float>(k) / kSegments;
            vertex(m, {std::cos(a) * r, 0.5f * side, -std::sin(a) * r}, normal, 0, gloss);
        }
        for (int k = 0; k < kSegments; ++k)
            m.indices.insert(m.indices.end(), {centre, first + static_cast<std::uint32_t>(k),
                                               first + static_cast<std::uint32_t>((k + 1) % kSegments)});
    }
    m.computeBounds();
    return m;
}

// Vertices are converted one for one and in order, so the indices carry over unchanged. One or two
// indices left over at the end are ignored: 7 indices give at most two triangles.
MeshData meshOf(const engine::MeshDescription& d) {
    MeshData m;
    m.vertices.reserve(d.vertices.size());
    for (const engine::MeshVertex& v : d.vertices)
        m.vertices.push_back({v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z, v.color.r,
                              v.color.g, v.color.b, v.color.a, v.accent, v.gloss, v.painted ? 1.0f : 0.0f});
    // Indices that name no vertex are dropped, a triangle at a time.
    for (std::size_t i = 0; i + 2 < d.indices.size(); i += 3)
        if (d.indices[i] < m.vertices.size() && d.indices[i + 1] < m.vertices.size() && d.indices[i + 2] < m.vertices.size())
            m.indices.insert(m.indices.end(), {d.indices[i], d.indices[i + 1], d.indices[i + 2]});
    m.pattern = d.pattern;
    m.computeBounds();
    return m;
}

// The order must match the Builtin values, which are used as ids.
MeshLibrary::MeshLibrary() {
    meshes_.push_back(makeBox());
    meshes_.push_back(makeCylinder());
    meshes_.push_back(makeQuad());
}

// Ids stay valid because nothing is removed, the first added mesh getting 3. Growth may move the
// stored meshes, so a reference from mesh() must not be held across this call.
int MeshLibrary::add(MeshData mesh) {
    meshes_.push_back(std::move(mesh));
    return count() - 1;
}

}  // namespace bs::platform
