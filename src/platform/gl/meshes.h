// The shapes of the 3D pass as vertex data: box, chip, quad and die, plus felt meshes added
// at run time. Each mesh is made once; the renderer uploads those it has not seen yet.
#pragma once

#include <cstdint>
#include <vector>

namespace bs::platform {

// `accent` 0 takes the instance's body colour, 1 its second colour (chip inserts, pips);
// `gloss` is the strength of the highlight. `pattern` 1 marks a chip's face, whose rings
// and inserts the fragment shader paints from the position, so the face is a plain disc.
struct MeshVertex {
    float px, py, pz;
    float nx, ny, nz;
    float r, g, b, a;
    float accent, gloss, pattern;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    // Axis-aligned bounds of the vertices.
    float min[3] = {0, 0, 0}, max[3] = {0, 0, 0};
    void computeBounds();
};

MeshData makeBox();
MeshData makeChip();
MeshData makeQuad();
MeshData makeDie();

class MeshLibrary {
public:
    enum Builtin { Box = 0, Chip = 1, Quad = 2, Die = 3 };
    MeshLibrary();
    int add(MeshData mesh);
    const MeshData& mesh(int id) const { return meshes_[static_cast<std::size_t>(id)]; }
    int count() const { return static_cast<int>(meshes_.size()); }

private:
    std::vector<MeshData> meshes_;
};

}  // namespace bs::platform
