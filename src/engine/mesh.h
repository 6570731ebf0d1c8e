// Meshes the game describes and registers by name; a MeshRenderer of shape Mesh draws one. The
// engine and its renderers know only vertices, two colours and flat labels: what a mesh
// depicts is the game's business.
//
// A vertex takes the renderer's body colour times its own colour where `accent` is 0 and the
// renderer's accent colour where it is 1 (pips on a die, inserts on a chip). Labels are text
// lying flat on the mesh's XZ plane, face up: a label at rotation 0 reads along +x with its
// tops towards -z, and `rotation` turns it counter-clockwise as seen from above (degrees).
// A `surface` mesh (a cloth things lie on) is drawn a hair behind what lies on it and throws
// no shadow.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"

namespace bs::engine {

struct MeshVertex {
    Vec3 position;
    Vec3 normal{0, 1, 0};
    Color color = Color::white();
    float accent = 0;   // 0 the body colour, 1 the accent colour
    float gloss = 0.2f;  // strength of the highlight
};

struct MeshLabel {
    std::string text;
    Vec3 position;       // of the label's centre
    float size = 0.1f;   // height of one line
    Color color = Color::white();
    bool bold = false;
    float rotation = 0;  // degrees, counter-clockwise seen from above
};

struct MeshDescription {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles, counter-clockwise seen from outside
    std::vector<MeshLabel> labels;
    bool surface = false;
};

// Registers (or replaces) the mesh under `name`, for every engine of the process.
void registerMesh(const std::string& name, std::shared_ptr<const MeshDescription> mesh);
// The mesh registered under `name`; null when there is none.
std::shared_ptr<const MeshDescription> findMesh(const std::string& name);

}  // namespace bs::engine
