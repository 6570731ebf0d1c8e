// Turns the engine's scene into one frame's draw list: the 3D pass from the main camera,
// the MeshRenderer and TextMesh components, then every interface in order.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "platform/gl/draw_list.h"
#include "platform/gl/felt_model.h"
#include "platform/gl/font_atlas.h"
#include "platform/gl/meshes.h"
#include "platform/gl/pictures.h"
#include "platform/gl/text_layout.h"
#include "platform/gl/ui_layout.h"
#include "platform/gl/ui_pointer.h"

namespace bs::platform {

struct RenderAssets {
    // The game's asset folder: felt descriptions and sprites/ are read from here.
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
    const FeltModel* felt(const std::string& name);

    RenderAssets assets_;
    FontAtlas fonts_;
    MeshLibrary meshes_;
    PictureLibrary pictures_;
    std::map<std::string, std::unique_ptr<FeltModel>> felts_;  // null: could not be read
    FeltModel fallbackFelt_;
    std::vector<UiNode> nodes_;
    std::vector<GlyphQuad> glyphs_;  // scratch, kept for its capacity
};

}  // namespace bs::platform
