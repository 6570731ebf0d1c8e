// Clearing a frame's draw list and appending quads to it batch by batch.
#include "platform/gl/draw_list.h"

namespace bs::platform {

void DrawList::clear() {
    hasCamera = false;
    hasBounds = false;
    clearColor = engine::Color::black();
    clearToColor = true;
    // Instance lists keep their capacity from frame to frame; only empty batches go.
    for (MeshBatch& b : opaque) b.instances.clear();
    transparent.clear();
    worldQuads.clear();
    worldBatches.clear();
    uiQuads.clear();
    uiBatches.clear();
}

void pushQuad(std::vector<UiVertex>& quads, std::vector<UiBatch>& batches, const UiVertex (&corners)[4], int picture) {
    const auto index = static_cast<std::uint32_t>(quads.size() / 4);
    // Quads without a picture never sample one, so they join whatever batch is open, and a
    // batch of such quads takes the first picture that comes along.
    if (!batches.empty() && (picture == 0 || batches.back().picture == picture || batches.back().picture == 0)) {
        if (picture != 0) batches.back().picture = picture;
    } else {
        batches.push_back({index, 0, picture});
    }
    ++batches.back().quadCount;
    quads.insert(quads.end(), corners, corners + 4);
}

}  // namespace bs::platform
