// The frame builder's set-up: typefaces, the registered meshes and the order of the two passes.
#include "platform/gl/frame_builder.h"

#include <cmath>

#include "engine/log.h"

namespace bs::platform {

std::filesystem::path defaultAssetsDir() { return std::filesystem::path(BRIGHTSTAKE_SOURCE_DIR) / "assets"; }

FrameBuilder::FrameBuilder(RenderAssets assets) : assets_(std::move(assets)), pictures_(assets_.assetsDir / "sprites") {
    std::string error;
    if (fonts_.load(assets_.regularFont, assets_.boldFont, error))
        fonts_.warmUp();
    else
        engine::DebugLog::write("render: " + error + "; text is not drawn (install fonts-dejavu-core)");
}

namespace {

// A label lying flat on the mesh's XZ plane: at rotation 0 it reads along +x with its tops
// towards -z; the rotation turns it counter-clockwise as seen from above.
void addLabel(const engine::MeshLabel& label, FontAtlas& fonts, std::vector<UiVertex>& out) {
    TextStyle style;
    style.face = label.bold ? FontFace::Bold : FontFace::Regular;
    style.size = label.size / fonts.lineHeight(style.face);
    std::vector<GlyphQuad> glyphs;
    layoutText(fonts, style, label.text, 0, Wrap::Never, glyphs);
    const float a = label.rotation * 3.14159265f / 180.0f;
    const float rx = std::cos(a), rz = -std::sin(a);
    const float ux = -std::sin(a), uz = -std::cos(a);
    auto place = [&](float tx, float ty, float u, float v) {
        const float x = label.position.x + tx * rx + ty * ux;
        const float z = label.position.z + tx * rz + ty * uz;
        return UiVertex{x, label.position.y, z, u, v, label.color.r, label.color.g, label.color.b, label.color.a,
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

const MeshModel* FrameBuilder::registered(const std::string& name) {
    // While nothing new was registered, what is held is current (a name found missing included).
    const std::uint64_t generation = engine::meshGeneration();
    auto it = registered_.find(name);
    if (it != registered_.end() && it->second.generation == generation)
        return it->second.description ? &it->second.model : nullptr;
    std::shared_ptr<const engine::MeshDescription> description = engine::findMesh(name);
    if (!description) {
        registered_[name] = Held{nullptr, {}, generation};
        return nullptr;
    }
    if (it != registered_.end() && it->second.description == description) {
        it->second.generation = generation;
        return &it->second.model;
    }
    Held held;
    held.description = description;
    held.generation = generation;
    held.model.mesh = meshes_.add(meshOf(*description));
    held.model.surface = description->surface;
    if (fonts_.loaded())
        for (const engine::MeshLabel& label : description->labels) addLabel(label, fonts_, held.model.labelQuads);
    auto& slot = registered_[name];
    slot = std::move(held);
    return &slot.model;
}

void FrameBuilder::build(engine::Engine& engine, engine::Vec2 screen, const UiPointer* pointer, DrawList& out) {
    out.clear();
    buildWorld(engine, screen, out);
    buildInterface(engine, screen, pointer, out);
}

}  // namespace bs::platform
