// The shapes of the 3D pass as vertex data: box, cylinder and quad, plus the meshes the game
// registers (engine/mesh.h), added when first drawn. Each mesh is made once; the renderer
// uploads those it has not seen yet.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/mesh.h"

namespace bs::platform {

// `accent` 0 takes the instance's body colour, 1 its second colour; `gloss` is the strength
// of the highlight. `pattern` 1 marks a painted face: its accent is painted by the fragment
// shader from the mesh's radial pattern and the position.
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
    engine::RadialPattern pattern;
    void computeBounds();
};

MeshData makeBox();
MeshData makeCylinder();
MeshData makeQuad();
// A registered mesh as vertex data; triangles naming a vertex it lacks are dropped.
MeshData meshOf(const engine::MeshDescription& mesh);

class MeshLibrary {
public:
    enum Builtin { Box = 0, Cylinder = 1, Quad = 2 };
    MeshLibrary();
    int add(MeshData mesh);
    const MeshData& mesh(int id) const { return meshes_[static_cast<std::size_t>(id)]; }
    int count() const { return static_cast<int>(meshes_.size()); }

private:
    std::vector<MeshData> meshes_;
};

}  // namespace bs::platform
