// The 3D pass of a frame: shapes grouped by mesh for instanced drawing, see-through shapes
// sorted far to near, and text and pictures in the world as quads.
#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/render.h"
#include "engine/widgets.h"
#include "platform/gl/frame_builder.h"

namespace bs::platform {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Mat4;
using engine::MeshRenderer;
using engine::TextMesh;
using engine::Vec3;

// The inverse transpose of the matrix's upper 3x3 (up to a positive factor, since normals
// are normalised after it): keeps normals upright under uneven scaling.
void normalMatrix(const Mat4& model, float (&out)[9]) {
    const float* m = model.m;
    const float a = m[0], b = m[4], c = m[8];
    const float d = m[1], e = m[5], f = m[9];
    const float g = m[2], h = m[6], i = m[10];
    // Cofactors equal the determinant times the inverse's entries, so no division is needed, and a
    // model flattened to zero thickness yields no infinities. Scaling by (2, 1, 1) gives 1, 2, 2
    // on the diagonal, the same proportions as 1/2, 1, 1.
    const float ca = e * i - f * h, cb = -(d * i - f * g), cc = d * h - e * g;
    const float cd = -(b * i - c * h), ce = a * i - c * g, cf = -(a * h - b * g);
    const float cg = b * f - c * e, ch = -(a * f - c * d), ci = a * e - b * d;
    const float det = a * ca + b * cb + c * cc;
    // A mirrored model has a negative determinant, which would leave the cofactors pointing the
    // wrong way. Scaling by (-1, 1, 1) gives 1, -1, -1 on the diagonal; the sign turns that into
    // -1, 1, 1.
    const float s = det < 0 ? -1.0f : 1.0f;
    // Column-major: column 0 is the cofactors of the first row.
    out[0] = ca * s, out[1] = cb * s, out[2] = cc * s;
    out[3] = cd * s, out[4] = ce * s, out[5] = cf * s;
    out[6] = cg * s, out[7] = ch * s, out[8] = ci * s;
}

void copyColor(Color c, float (&out)[4]) {
    out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
}

// Collects one frame's world content while descending the object tree. Solid shapes go to per-mesh
// batches, see-through ones to batches of their own, and text, labels and pictures become quads
// already in world space. The glyph buffer is borrowed scratch space, overwritten by each text.
struct Walker {
    FrameBuilder& builder;
    DrawList& out;
    std::vector<GlyphQuad>& glyphs;

    // Each bit of k picks the low or high end of one axis: k = 5 (binary 101) is max x, min y, max
    // z. All eight corners are needed because under rotation any of them may end up outermost.
    void growBounds(const Mat4& model, const MeshData& mesh) {
        for (int k = 0; k < 8; ++k) {
            const Vec3 corner{k & 1 ? mesh.max[0] : mesh.min[0], k & 2 ? mesh.max[1] : mesh.min[1], k & 4 ? mesh.max[2] : mesh.min[2]};
            const Vec3 p = model.transformPoint(corner);
            // The first point seeds both ends; growing from a zero box would pull the world origin
            // into the bounds.
            if (!out.hasBounds) {
                out.boundsMin = out.boundsMax = p;
                out.hasBounds = true;
            }
            out.boundsMin = {std::min(out.boundsMin.x, p.x), std::min(out.boundsMin.y, p.y), std::min(out.boundsMin.z, p.z)};
            out.boundsMax = {std::max(out.boundsMax.x, p.x), std::max(out.boundsMax.y, p.y), std::max(out.boundsMax.z, p.z)};
        }
    }

    MeshBatch& batchFor(int mesh, bool castShadows) {
        // Two slots per mesh, the odd one for shadow casters: mesh 3 casting shadows lands in slot
        // 7, and the list grows to 8. Growing may move the batches, so a returned reference holds
        // only until the next call.
        const std::size_t slot = static_cast<std::size_t>(mesh) * 2 + (castShadows ? 1 : 0);
        if (out.opaque.size() <= slot) out.opaque.resize(slot + 1);
        MeshBatch& b = out.opaque[slot];
        b.mesh = mesh;
        b.castShadows = castShadows;
        return b;
    }

    void addMesh(const MeshRenderer& r, const Mat4& model) {
        int mesh = MeshLibrary::Box;
        Color second = r.color;
        bool offset = false;
        bool casts = r.castShadows;
        switch (r.shape) {
            case MeshRenderer::Shape::Box: mesh = MeshLibrary::Box; break;
            case MeshRenderer::Shape::Cylinder: mesh = MeshLibrary::Cylinder; break;
            case MeshRenderer::Shape::Quad:
                if (!r.texture.empty()) {
                    // Picture 0 means none was found; the shape then falls through to the plain
                    // coloured quad.
                    if (const int picture = builder.pictures().find(r.texture)) {
                        addPictureQuad(r, model, picture);
                        return;
                    }
                }
                mesh = MeshLibrary::Quad;
                break;
            case MeshRenderer::Shape::Mesh: {
                const MeshModel* registered = builder.registered(r.mesh);
                if (!registered) return;  // nothing registered under the name
                mesh = registered->mesh;
                // Without an accent colour the accent parts take the body colour.
                if (r.accentColor.a > 0) second = r.accentColor;
                if (registered->surface) {
                    offset = true;
                    casts = false;  // a surface receives shadows; it has nothing to throw them on
                }
                // Labels are tinted with the body colour, never the accent, and travel with the
                // world quads rather than with this instance.
                addLabels(*registered, model, r.color);
                break;
            }
        }
        MeshInstance inst;
        std::copy(std::begin(model.m), std::end(model.m), inst.model);
        normalMatrix(model, inst.normal);
        copyColor(r.color, inst.colorA);
        copyColor(second, inst.colorB);
        growBounds(model, builder.meshes().mesh(mesh));
        // Only the body colour's alpha decides; a see-through accent on a solid body stays in the
        // opaque batch. Each see-through shape gets its own batch so it can be sorted by distance
        // individually.
        if (r.color.a < 1) {
            MeshBatch b;
            b.mesh = mesh;
            b.castShadows = false;
            b.offsetDepth = offset;
            b.instances.push_back(inst);
            out.transparent.push_back(std::move(b));
            return;
        }
        MeshBatch& b = batchFor(mesh, casts);
        b.offsetDepth = offset;
        b.instances.push_back(inst);
    }

    void addPictureQuad(const MeshRenderer& r, const Mat4& model, int picture) {
        UiVertex v[4];
        const float xs[4] = {-0.5f, 0.5f, 0.5f, -0.5f}, ys[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
        // v runs from 1 at the bottom edge to 0 at the top.
        const float us[4] = {0, 1, 1, 0}, vs[4] = {1, 1, 0, 0};
        for (int k = 0; k < 4; ++k) {
            const Vec3 p = model.transformPoint({xs[k], ys[k], 0});
            v[k] = {p.x, p.y, p.z, us[k], vs[k], r.color.r, r.color.g, r.color.b, r.color.a,
                    0, 0, 0, 0, 0, static_cast<float>(UiKind::Picture)};
        }
        pushQuad(out.worldQuads, out.worldBatches, v, picture);
    }

    void addLabels(const MeshModel& mesh, const Mat4& model, Color tint) {
        const std::size_t n = mesh.labelQuads.size();
        // Four vertices make a quad, and an incomplete group at the end is dropped: with 10
        // vertices, those from 0 and 4 are drawn and the last two ignored.
        for (std::size_t q = 0; q + 3 < n; q += 4) {
            UiVertex v[4];
            for (int k = 0; k < 4; ++k) {
                // Works on a copy, since the model's own quads serve every object that uses it.
                v[k] = mesh.labelQuads[q + static_cast<std::size_t>(k)];
                const Vec3 p = model.transformPoint({v[k].x, v[k].y, v[k].z});
                v[k].x = p.x, v[k].y = p.y, v[k].z = p.z;
                v[k].r *= tint.r, v[k].g *= tint.g, v[k].b *= tint.b, v[k].a *= tint.a;
            }
            pushQuad(out.worldQuads, out.worldBatches, v, 0);
        }
    }

    void addText(const TextMesh& t, const Mat4& model) {
        if (t.text.empty() || !builder.textAvailable() || t.characterSize <= 0) return;
        TextStyle style;
        style.face = t.bold ? FontFace::Bold : FontFace::Regular;
        // Makes one line characterSize tall in the object's own units: with a line height of 1.25,
        // a characterSize of 0.5 gives a style size of 0.4.
        style.size = t.characterSize / builder.fonts().lineHeight(style.face);
        style.align = t.align;
        glyphs.clear();
        layoutText(builder.fonts(), style, t.text, 0, Wrap::Never, glyphs);
        for (const GlyphQuad& q : glyphs) {
            UiVertex v[4];
            const float xs[4] = {q.x0, q.x1, q.x1, q.x0}, ys[4] = {q.y0, q.y0, q.y1, q.y1};
            const float us[4] = {q.u0, q.u1, q.u1, q.u0}, vs[4] = {q.v0, q.v0, q.v1, q.v1};
            for (int k = 0; k < 4; ++k) {
                const Vec3 p = model.transformPoint({xs[k], ys[k], 0});
                v[k] = {p.x, p.y, p.z, us[k], vs[k], t.color.r, t.color.g, t.color.b, t.color.a,
                        0, 0, 0, 0, 0, static_cast<float>(UiKind::Glyph)};
            }
            pushQuad(out.worldQuads, out.worldBatches, v, 0);
        }
    }

    void walk(const GameObject& g, const Mat4& parent) {
        // An inactive object takes its whole subtree with it.
        if (!g.activeInHierarchy()) return;
        const Mat4 model = parent * g.localMatrix();
        for (const auto& c : g.components()) {
            const engine::Component& component = *c;
            // Compares exact types, so a class derived from one of these would not be matched.
            const std::type_info& type = typeid(component);
            // An enabled Canvas ends the walk for its children too, while a disabled one is walked
            // like any other object.
            if (type == typeid(engine::Canvas) && c->enabled()) return;  // an interface: the other pass
            if (type == typeid(MeshRenderer) && c->enabled())
                addMesh(static_cast<const MeshRenderer&>(*c), model);
            else if (type == typeid(TextMesh) && c->enabled())
                addText(static_cast<const TextMesh&>(*c), model);
        }
        for (const auto& child : g.children()) walk(*child, model);
    }
};

}  // namespace

// Only adds to the list and never empties it, so leftovers from an earlier frame would be drawn
// again. Without an active main camera it returns before touching anything.
void FrameBuilder::buildWorld(engine::Engine& engine, engine::Vec2 screen, DrawList& out) {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera || !camera->isActiveAndEnabled()) return;
    out.hasCamera = true;
    out.clearColor = camera->background;
    out.clearToColor = camera->clearToColor;
    out.view = camera->view();
    // A zero-height window would divide by zero, so it gets a square aspect.
    out.projection = camera->projection(screen.y > 0 ? screen.x / screen.y : 1.0f);
    out.eye = camera->gameObject()->worldPosition();

    Walker walker{*this, out, glyphs_};
    const Mat4 identity;
    for (engine::Scene* scene : {&engine.activeScene(), &engine.persistentScene()})
        for (const auto& root : scene->roots()) walker.walk(*root, identity);

    // Empty slots stay in the list (their capacity is reused next frame); the renderer skips them.
    const Vec3 eye = out.eye;
    // Squared distance from the eye to the model's origin, enough for ordering without a square
    // root. From an eye at the origin, a pane at (0, 3, 4) scores 25 and one at (0, 0, 6) scores
    // 36, so the second is drawn first. Taking front() relies on every transparent batch holding
    // one instance, as addMesh makes them.
    auto depth = [&](const MeshBatch& b) {
        const float* m = b.instances.front().model;
        const Vec3 d{m[12] - eye.x, m[13] - eye.y, m[14] - eye.z};
        return Vec3::dot(d, d);
    };
    // Stable, so shapes at equal distance keep their walk order and do not swap from frame to
    // frame.
    std::stable_sort(out.transparent.begin(), out.transparent.end(),
                     [&](const MeshBatch& a, const MeshBatch& b) { return depth(a) > depth(b); });
}

}  // namespace bs::platform
