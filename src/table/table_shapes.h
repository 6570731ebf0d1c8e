// The craps table's own shapes, as meshes registered with the engine: the die with its pips,
// the chip with its edge inserts and inner ring, and the printed felt with its labels.
//
//   die   cube of side 1 with rounded edges and pips (the accent colour): in the die's own
//         axes 1 on -forward, 2 on +up, 3 on -right, 4 on +right, 5 on -up, 6 on +forward.
//   chip  diameter 1 and height 1 along local y, centred, like the engine's Cylinder; eight
//         edge inserts (a third of each eighth) round the rim and on both faces, and a thin
//         ring inside on the faces, in the accent colour.
//   felt  the table layout of a felt description asset ("table/felt" for
//         assets/table/felt.json) in felt units on the local XZ plane, with its fills, lines
//         and labels; a plain cloth when the description cannot be read.
#pragma once

#include <string>
#include <string_view>

#include "engine/mesh.h"
#include "table/felt_art.h"

namespace bs::table {

// The meshes' names, registered on first use.
const std::string& dieMesh();
const std::string& chipMesh();
// The felt of the asset named `asset`, registered as "felt:<asset>".
std::string feltMesh(std::string_view asset);

// The meshes themselves.
engine::MeshDescription makeDieMesh();
engine::MeshDescription makeChipMesh();
engine::MeshDescription makeFeltMesh(const FeltArt& art);

}  // namespace bs::table
