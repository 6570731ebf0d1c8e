// Clearing a frame's draw list and appending quads to it batch by batch.
#include "platform/gl/draw_list.h"

#include <cstring>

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

namespace {

// An FNV-style hash over plain float and integer data (none of it has padding), taken eight
// bytes at a time: a busy frame holds some 170 KB of vertices and instances.
struct Fnv {
    std::uint64_t h = 1469598103934665603ull;
    void word(std::uint64_t w) {
        h = (h ^ w) * 1099511628211ull;
        h ^= h >> 29;
    }
    void bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        std::size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            std::uint64_t w;
            std::memcpy(&w, p + i, 8);
            word(w);
        }
        std::uint64_t tail = 0;
        if (i < n) {
            std::memcpy(&tail, p + i, n - i);
            word(tail ^ (static_cast<std::uint64_t>(n - i) << 56));
        }
    }
    template <class T>
    void value(const T& v) {
        bytes(&v, sizeof v);
    }
    template <class T>
    void all(const std::vector<T>& v) {
        value(v.size());
        if (!v.empty()) bytes(v.data(), v.size() * sizeof(T));
    }
    void batches(const std::vector<MeshBatch>& list) {
        for (const MeshBatch& b : list) {
            if (b.instances.empty()) continue;  // kept only for its capacity
            value(b.mesh);
            value(b.castShadows);
            value(b.offsetDepth);
            all(b.instances);
        }
    }
    void runs(const std::vector<UiBatch>& list) {
        for (const UiBatch& b : list) {
            value(b.firstQuad);
            value(b.quadCount);
            value(b.picture);
        }
    }
};

}  // namespace

std::uint64_t DrawList::fingerprint() const {
    Fnv f;
    f.value(hasCamera);
    if (hasCamera) {
        f.value(clearColor);
        f.value(clearToColor);
        f.value(view);
        f.value(projection);
        f.value(eye);
        f.value(hasBounds);
        if (hasBounds) {
            f.value(boundsMin);
            f.value(boundsMax);
        }
        f.batches(opaque);
        f.value(std::uint8_t{0xFF});
        f.batches(transparent);
        f.all(worldQuads);
        f.runs(worldBatches);
    }
    f.all(uiQuads);
    f.runs(uiBatches);
    return f.h;
}

}  // namespace bs::platform
