// The renderer's state behind GlRenderer: its programs, the uploaded meshes, textures and
// buffers, and the images it draws into. Shared by the two files of the renderer only.
#pragma once

#include <GLES3/gl3.h>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/gl/gl_renderer.h"

namespace bs::platform {

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
};

inline void* glOffset(std::size_t bytes) { return reinterpret_cast<void*>(bytes); }

// An orthographic projection, as glOrtho makes it.
engine::Mat4 orthoProjection(float l, float r, float b, float t, float n, float f);

struct GlRenderer::Impl {
    GLuint meshProgram = 0, depthProgram = 0, quadProgram = 0;
    struct {
        GLint viewProj, lightViewProj, lightDir, eye, shadowMap, shadowTexel, shadowsOn, lampCentre, lampRadius, pattern, ring;
    } mesh{};
    GLint depthLightViewProj = -1;
    struct {
        GLint matrix, atlas, picture, glyphEdge;
    } quad{};

    std::vector<GpuMesh> meshes;
    GLuint instanceBuffer = 0;
    GLsizeiptr instanceCapacity = 0;
    GLuint quadVao = 0, quadVbo = 0, quadIbo = 0;
    std::size_t quadIndexCapacity = 0;  // quads the index buffer covers
    GLuint atlas = 0;
    std::vector<GLuint> pictures;
    GLuint whitePicture = 0;

    GLuint shadowFbo = 0, shadowDepth = 0;
    GLuint msFbo = 0, msColor = 0, msDepth = 0;
    GLuint resolveFbo = 0, resolveColor = 0;  // only with multisampling
    // Where the finished frame is: the resolved image, or the drawn one when it has one sample.
    GLuint frameFbo() const { return samples > 1 ? resolveFbo : msFbo; }
    int width = 0, height = 0;
    bool haveFrame = false;
    int samples = 0;
    int shadowSize = 0;

    std::vector<MeshInstance> instanceScratch;

    void syncAssets(FrameBuilder& assets);
    void sizeTargets(int w, int h);
    void bindInstances(const GpuMesh& m, std::size_t firstInstance) const;
    void uploadInstances(const std::vector<const MeshBatch*>& batches);
    void drawQuads(const std::vector<UiVertex>& quads, const std::vector<UiBatch>& batches, const engine::Mat4& matrix);
    GlRenderer::Stats* stats = nullptr;
    void countDraw(long long vertices) {
        ++stats->drawCalls;
        stats->vertices += vertices;
    }
    void ensureQuadIndices(std::size_t quads);
};

}  // namespace bs::platform
