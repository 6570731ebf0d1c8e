// Meshes the game describes and registers by name; a MeshRenderer of shape Mesh draws one. The
// engine and its renderers know only vertices, two colours and flat labels: what a mesh
// depicts is the game's business.
//
// A vertex takes the renderer's body colour times its own colour where `accent` is 0 and the
// renderer's accent colour where it is 1 (pips on a die, inserts on a chip). Labels are text
// lying flat on the mesh's XZ plane, face up: a label at rotation 0 reads along +x with its
// tops towards -z, and `rotation` turns it counter-clockwise as seen from above (degrees).
// A `surface` mesh (a cloth things lie on) is drawn a hair behind what lies on it and throws
// no shadow. Vertices marked `painted` lie on a disc face whose accent the renderer paints from
// the mesh's `pattern` (crisp at any size, with no vertices of its own): the position's
// distance from the y axis, as a share of 0.5, and its angle counter-clockwise from +x seen
// from above.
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
    bool painted = false;  // the accent comes from the mesh's pattern
};

// Rings and sectors painted in the accent colour on the painted faces; all shares of the
// disc's radius (0.5 in the mesh's units).
struct RadialPattern {
    int sectors = 0;          // sectors round the edge band; 0: no band
    float sectorShare = 0;    // the painted part of each sector, from its start
    float bandFrom = 1;       // the edge band runs from here to the edge
    float ringFrom = 0, ringTo = 0;  // a painted ring; equal: none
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
    RadialPattern pattern;
    bool surface = false;
};

// Registers (or replaces) the mesh under `name`, for every engine of the process.
void registerMesh(const std::string& name, std::shared_ptr<const MeshDescription> mesh);
// The mesh registered under `name`; null when there is none.
std::shared_ptr<const MeshDescription> findMesh(const std::string& name);
// Counts the registrations so far: a renderer that holds meshes asks again only when it moved.
std::uint64_t meshGeneration();

}  // namespace bs::engine
