// Pictures of the game by name (assets/sprites/<name>.png), decoded once for the renderer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace bs::platform {

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // top row first
};

class PictureLibrary {
public:
    explicit PictureLibrary(std::filesystem::path spritesDir);
    // The picture's number (from 1), or 0 when there is no readable picture of that name.
    // An unreadable file is logged once, and so is a missing one when the folder exists.
    int find(const std::string& name);
    // The same for a picture received at run time under that name: decoded from `encoded`
    // the first time the name is seen; 0 when it cannot be read.
    int findEncoded(const std::string& name, const std::string& encoded);
    const Picture& picture(int id) const { return pictures_[static_cast<std::size_t>(id - 1)]; }
    int count() const { return static_cast<int>(pictures_.size()); }

private:
    std::filesystem::path dir_;
    std::map<std::string, int> ids_;
    std::vector<Picture> pictures_;
};

}  // namespace bs::platform
