// PNG pictures through stb_image, kept decoded until the renderer has uploaded them.
#include "platform/gl/pictures.h"

#include <stb_image.h>

#include "engine/log.h"

namespace bs::platform {
namespace {

// Names are the game's own: a file name, or folders and a file name joined by '/'
// ("dice/red_1"). Anything that could climb out of the sprites folder (an absolute path, an
// empty, "." or ".." part, a backslash) is refused.
bool insideFolder(const std::string& name) {
    if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) return false;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = name.find('/', start);
        const std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (end == std::string::npos) return true;
        start = end + 1;
    }
}

}  // namespace

PictureLibrary::PictureLibrary(std::filesystem::path spritesDir) : dir_(std::move(spritesDir)) {}

int PictureLibrary::find(const std::string& name) {
    if (name.empty()) return 0;
    if (auto it = ids_.find(name); it != ids_.end()) return it->second;
    int id = 0;
    const bool plain = insideFolder(name);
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
