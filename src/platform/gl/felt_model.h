// The felt turned into geometry once: a mesh for the cloth, fills and lines, and the
// labels as glyph quads in the felt object's own coordinates.
#pragma once

#include <vector>

#include "platform/gl/draw_list.h"
#include "platform/gl/felt_layout.h"
#include "platform/gl/font_atlas.h"
#include "platform/gl/meshes.h"

namespace bs::platform {

struct FeltModel {
    int mesh = -1;
    float width = 6, depth = 3;
    // Four corners per glyph, positions in the felt object's local space.
    std::vector<UiVertex> labelQuads;
};

FeltModel buildFeltModel(const FeltArt& art, FontAtlas& fonts, MeshLibrary& meshes);

}  // namespace bs::platform
