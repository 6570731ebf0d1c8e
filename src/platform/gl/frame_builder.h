// Turns the engine's scene into one frame's draw list: the 3D pass from the main camera,
// the MeshRenderer and TextMesh components, then every interface in order.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/mesh.h"
#include "platform/gl/draw_list.h"
#include "platform/gl/font_atlas.h"
#include "platform/gl/meshes.h"
#include "platform/gl/pictures.h"
#include "platform/gl/text_layout.h"
#include "platform/gl/ui_layout.h"
#include "platform/gl/ui_pointer.h"

namespace bs::platform {

// A mesh the game registered, as the renderer holds it: its vertex data in the library and its
// labels as glyph quads in the mesh's own coordinates.
struct MeshModel {
    int mesh = -1;
    bool surface = false;
    std::vector<UiVertex> labelQuads;
};

struct RenderAssets {
    // The game's asset folder: sprites/ is read from here.
    std::filesystem::path assetsDir;
    std::string regularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string boldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
};

// The source tree's assets folder, where the game's assets live while it runs from a build.
std::filesystem::path defaultAssetsDir();

class FrameBuilder {
public:
    explicit FrameBuilder(RenderAssets assets);

    // `pointer` (may be null) gives buttons their hovered and pressed looks.
    void build(engine::Engine& engine, engine::Vec2 screen, const UiPointer* pointer, DrawList& out);

    // The interface as laid out by the last build, for hit-testing.
    const std::vector<UiNode>& interfaceNodes() const { return nodes_; }

    FontAtlas& fonts() { return fonts_; }
    MeshLibrary& meshes() { return meshes_; }
    PictureLibrary& pictures() { return pictures_; }
    bool textAvailable() const { return fonts_.loaded(); }

private:
    void buildWorld(engine::Engine& engine, engine::Vec2 screen, DrawList& out);
    void buildInterface(engine::Engine& engine, engine::Vec2 screen, const UiPointer* pointer, DrawList& out);
public:
    // The mesh registered under `name`, made into vertex data when first drawn (and again when
    // the game registers another under that name); null when none is registered.
    const MeshModel* registered(const std::string& name);

private:

    RenderAssets assets_;
    FontAtlas fonts_;
    MeshLibrary meshes_;
    PictureLibrary pictures_;
    struct Held {
        std::shared_ptr<const engine::MeshDescription> description;  // null: none registered
        MeshModel model;
        std::uint64_t generation = 0;  // of the registry when last asked
    };
    std::map<std::string, Held, std::less<>> registered_;
    std::vector<UiNode> nodes_;
    std::vector<GlyphQuad> glyphs_;  // scratch, kept for its capacity
};

}  // namespace bs::platform
