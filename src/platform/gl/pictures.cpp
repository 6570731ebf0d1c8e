// PNG pictures through stb_image, kept decoded until the renderer has uploaded them.
#include "platform/gl/pictures.h"

#include <stb_image.h>

#include "engine/log.h"

namespace bs::platform {

PictureLibrary::PictureLibrary(std::filesystem::path spritesDir) : dir_(std::move(spritesDir)) {}

int PictureLibrary::find(const std::string& name) {
    if (name.empty()) return 0;
    if (auto it = ids_.find(name); it != ids_.end()) return it->second;
    int id = 0;
    // Names are the game's own and never paths: anything that could climb out of the
    // folder is refused.
    const bool plain = name.find('/') == std::string::npos && name.find('\\') == std::string::npos && name != "." && name != "..";
    const std::filesystem::path file = dir_ / (name + ".png");
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = plain ? stbi_load(file.string().c_str(), &w, &h, &channels, 4) : nullptr;
    if (data) {
        Picture p;
        p.width = w;
        p.height = h;
        p.rgba.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        stbi_image_free(data);
        pictures_.push_back(std::move(p));
        id = count();
    } else {
        // Without a sprites folder every picture is a plain shape by design; with one, a
        // missing or unreadable file is worth a line, and so is a name that is not a name.
        std::error_code ec;
        if (plain && std::filesystem::exists(file, ec)) {
            engine::DebugLog::write("render: the picture " + file.string() + " cannot be read (" +
                                    stbi_failure_reason() + "); drawn as a plain rectangle");
        } else if (!plain || std::filesystem::is_directory(dir_, ec)) {
            engine::DebugLog::write("render: no picture named \"" + name + "\" (" + file.string() +
                                    "); drawn as a plain rectangle");
        }
    }
    ids_.emplace(name, id);
    return id;
}

int PictureLibrary::findEncoded(const std::string& name, const std::string& encoded) {
    const std::string key = "@" + name;  // apart from the assets' names
    if (auto it = ids_.find(key); it != ids_.end()) return it->second;
    int id = 0, w = 0, h = 0, channels = 0;
    stbi_uc* data = encoded.size() < 16u << 20
                        ? stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(encoded.data()),
                                                static_cast<int>(encoded.size()), &w, &h, &channels, 4)
                        : nullptr;
    if (data) {
        Picture p;
        p.width = w;
        p.height = h;
        p.rgba.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        stbi_image_free(data);
        pictures_.push_back(std::move(p));
        id = count();
    } else {
        engine::DebugLog::write("render: the picture \"" + name + "\" received cannot be read; drawn as a plain rectangle");
    }
    ids_.emplace(key, id);
    return id;
}

}  // namespace bs::platform
