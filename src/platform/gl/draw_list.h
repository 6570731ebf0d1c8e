// One frame's drawing, as plain data: built from the scene on the CPU, submitted by the GL
// renderer. Nothing here touches the graphics library, so it can be built and measured alone.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math.h"

namespace bs::platform {

// Vertex of the interface and of text and pictures in the world. `kind` selects what the
// fragment does: a plain or rounded rectangle, a glyph of the atlas, a picture, or a chip.
struct UiVertex {
    float x, y, z;
    float u, v;
    float r, g, b, a;
    // Position inside the rectangle relative to its centre, its half size and corner radius,
    // all in the rectangle's own units; they give shapes and edges their smooth outline.
    float lx, ly, hx, hy, radius;
    float kind;
};

enum class UiKind { Solid = 0, Glyph = 1, Picture = 2, Chip = 3 };

// A run of quads (six indices each, in order) with one picture bound; picture 0 is none.
struct UiBatch {
    std::uint32_t firstQuad = 0;
    std::uint32_t quadCount = 0;
    int picture = 0;
};

// Per-instance data of a mesh: placement, the normal matrix and the two colours.
struct MeshInstance {
    float model[16];
    float normal[9];
    float colorA[4];
    float colorB[4];
};

struct MeshBatch {
    int mesh = 0;
    bool castShadows = true;
    bool offsetDepth = false;  // the felt: drawn a hair behind what lies on it
    std::vector<MeshInstance> instances;
};

struct DrawList {
    // 3D pass; absent without a main camera.
    bool hasCamera = false;
    engine::Color clearColor = engine::Color::black();
    bool clearToColor = true;
    engine::Mat4 view, projection;
    engine::Vec3 eye;
    // Everything that casts a shadow lies inside this box (world units).
    engine::Vec3 boundsMin, boundsMax;
    bool hasBounds = false;
    std::vector<MeshBatch> opaque;
    // See-through shapes, one instance each, sorted far to near.
    std::vector<MeshBatch> transparent;
    // Text and pictures in the world, in world coordinates.
    std::vector<UiVertex> worldQuads;
    std::vector<UiBatch> worldBatches;

    // Interface pass, in screen pixels with the origin at the bottom-left corner.
    std::vector<UiVertex> uiQuads;
    std::vector<UiBatch> uiBatches;

    void clear();
    // A hash of everything the frame would show: two lists with the same fingerprint draw the
    // same picture (to the odds of a 64-bit hash), so an unchanged frame need not be drawn.
    std::uint64_t fingerprint() const;
};

// Appends one quad (four vertices) to `quads`, continuing the last batch or starting a new
// one when the picture changes.
void pushQuad(std::vector<UiVertex>& quads, std::vector<UiBatch>& batches, const UiVertex (&corners)[4], int picture);

}  // namespace bs::platform
