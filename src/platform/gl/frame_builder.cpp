// The frame builder's set-up: typefaces, the felt cache and the order of the two passes.
#include "platform/gl/frame_builder.h"

#include "engine/log.h"

namespace bs::platform {

std::filesystem::path defaultAssetsDir() { return std::filesystem::path(BRIGHTSTAKE_SOURCE_DIR) / "assets"; }

FrameBuilder::FrameBuilder(RenderAssets assets) : assets_(std::move(assets)), pictures_(assets_.assetsDir / "sprites") {
    std::string error;
    if (fonts_.load(assets_.regularFont, assets_.boldFont, error))
        fonts_.warmUp();
    else
        engine::DebugLog::write("render: " + error + "; text is not drawn (install fonts-dejavu-core)");
    // A plain cloth stands in for a felt whose description cannot be read.
    FeltArt plain;
    fallbackFelt_ = buildFeltModel(plain, fonts_, meshes_);
}

const FeltModel* FrameBuilder::felt(const std::string& name) {
    auto it = felts_.find(name);
    if (it != felts_.end()) return it->second ? it->second.get() : &fallbackFelt_;
    std::unique_ptr<FeltModel> model;
    std::filesystem::path file = assets_.assetsDir / name;
    if (file.extension() != ".json") file += ".json";
    // Felt names are asset names inside the assets folder, never paths out of it.
    const std::filesystem::path relative(name);
    bool inside = !name.empty() && relative.is_relative();
    for (const auto& part : relative) inside = inside && part != "..";
    FeltArtLoad load = inside ? loadFeltArt(file) : FeltArtLoad{std::nullopt, "not a name inside the assets folder"};
    if (load.art)
        model = std::make_unique<FeltModel>(buildFeltModel(*load.art, fonts_, meshes_));
    else
        engine::DebugLog::write("render: the felt \"" + name + "\" cannot be drawn: " + load.error +
                                "; a plain cloth is shown instead");
    const FeltModel* result = model ? model.get() : &fallbackFelt_;
    felts_.emplace(name, std::move(model));
    return result;
}

void FrameBuilder::build(engine::Engine& engine, engine::Vec2 screen, const UiPointer* pointer, DrawList& out) {
    out.clear();
    buildWorld(engine, screen, out);
    buildInterface(engine, screen, pointer, out);
}

}  // namespace bs::platform
