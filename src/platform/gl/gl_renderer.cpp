// The GL side of a frame: the shadow pass, the lit 3D pass, text and pictures in the world,
// the interface, and the copy of the finished image to its target.
#include "platform/gl/gl_renderer.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>

#include "platform/gl/gl_renderer_impl.h"

namespace bs::platform {
namespace {

using engine::Mat4;
using engine::Vec3;

// Towards the key light: high above the table, a little to the left and in front.
const Vec3 kLightDir = Vec3{-0.45f, 1.0f, 0.55f}.normalized();

}  // namespace

// Draws textured quads, four vertices each, through one shared index buffer of six indices a quad.
// Depth test, depth writes and blending are left as the caller set them: render calls this once
// for world quads with the depth test on, and once for the interface with it off.
void GlRenderer::Impl::drawQuads(const std::vector<UiVertex>& quads, const std::vector<UiBatch>& batches, const Mat4& matrix) {
    if (quads.empty()) return;
    ensureQuadIndices(quads.size() / 4);
    glBindVertexArray(quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    // A fresh store every frame, so the driver need not wait for the last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(UiVertex)), quads.data(), GL_STREAM_DRAW);
    glUseProgram(quadProgram);
    glUniformMatrix4fv(quad.matrix, 1, GL_FALSE, matrix.m);
    glUniform1i(quad.atlas, 0);
    glUniform1i(quad.picture, 1);
    glUniform1f(quad.glyphEdge, FontAtlas::kEdge);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas);
    for (const UiBatch& b : batches) {
        glActiveTexture(GL_TEXTURE1);
        // Picture numbers start at 1, so picture 1 is pictures[0]. Picture 0 and numbers past the
        // end bind the white picture, so the sampler on unit 1 never keeps the texture of an
        // earlier batch.
        const bool known = b.picture > 0 && b.picture <= static_cast<int>(pictures.size());
        glBindTexture(GL_TEXTURE_2D, known ? pictures[static_cast<std::size_t>(b.picture - 1)] : whitePicture);
        // The offset is in bytes: a batch starting at quad 10 skips 60 indices, which is 240
        // bytes.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.quadCount * 6), GL_UNSIGNED_INT,
                       glOffset(static_cast<std::size_t>(b.firstQuad) * 6 * sizeof(std::uint32_t)));
        countDraw(static_cast<long long>(b.quadCount) * 4);
    }
    // Unit 0 is made active again so that a later texture bind does not land on the picture unit
    // by accident.
    glActiveTexture(GL_TEXTURE0);
}

// Draws the shadow map first, since the lit pass samples it, then the opaque meshes, the
// see-through ones, the world quads and the interface into an offscreen framebuffer. The result is
// copied to `target` only when `present` is set. A size of zero or less returns before anything
// changes, so the statistics and the last frame stay as they were.
void GlRenderer::render(const DrawList& list, FrameBuilder& assets, int width, int height, unsigned target, bool present) {
    Impl& d = *impl_;
    if (width <= 0 || height <= 0) return;
    stats_ = {};
    d.stats = &stats_;
    d.syncAssets(assets);
    d.sizeTargets(width, height);

    // Every batch with instances, opaque ones first; their instances go up in one buffer.
    std::vector<const MeshBatch*> batches;
    // Cleared opaque batches stay in the list for their capacity, so empty ones are passed over
    // here, as are mesh numbers beyond the meshes held on the GL side.
    for (const MeshBatch& b : list.opaque)
        if (!b.instances.empty() && b.mesh < static_cast<int>(d.meshes.size())) batches.push_back(&b);
    // Marks where the see-through batches begin: the shadow pass stops here and the lit pass
    // changes its blending here.
    const std::size_t opaqueCount = batches.size();
    for (const MeshBatch& b : list.transparent)
        if (!b.instances.empty() && b.mesh < static_cast<int>(d.meshes.size())) batches.push_back(&b);
    d.uploadInstances(batches);
    std::vector<std::size_t> firstInstance(batches.size());
    // Running totals in the same batch order as the upload: batches of 3, 5 and 2 instances start
    // at 0, 3 and 8.
    for (std::size_t i = 0, at = 0; i < batches.size(); ++i) {
        firstInstance[i] = at;
        at += batches[i]->instances.size();
    }

    Mat4 lightViewProj;
    bool shadows = false;
    if (list.hasCamera && list.hasBounds && d.shadowSize > 0) {
        const Vec3 centre = (list.boundsMin + list.boundsMax) * 0.5f;
        // The box is wrapped in a sphere, so the fit holds from any light direction. The floor
        // keeps the projection from collapsing when the box is a single point.
        const float radius = std::max(0.01f, (list.boundsMax - list.boundsMin).length() * 0.5f);
        const Mat4 lightView = Mat4::lookAt(centre + kLightDir * (radius * 2), centre, {0, 0, -1});
        // The light stands two radii from the centre, so the sphere spans depths of one to three
        // radii and the planes leave half a radius to spare at each end. With a diagonal of 10 the
        // radius is 5, the light is 10 away, and the planes lie at 2.5 and 17.5.
        lightViewProj = orthoProjection(-radius, radius, -radius, radius, radius * 0.5f, radius * 3.5f) * lightView;
        glBindFramebuffer(GL_FRAMEBUFFER, d.shadowFbo);
        glViewport(0, 0, d.shadowSize, d.shadowSize);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LEQUAL);
        glClear(GL_DEPTH_BUFFER_BIT);
        glUseProgram(d.depthProgram);
        glUniformMatrix4fv(d.depthLightViewProj, 1, GL_FALSE, lightViewProj.m);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes the stored depths slightly away from the light, so lit surfaces do not shadow
        // themselves in speckles.
        glPolygonOffset(2.0f, 4.0f);
        for (std::size_t i = 0; i < opaqueCount; ++i) {
            if (!batches[i]->castShadows) continue;
            const GpuMesh& m = d.meshes[static_cast<std::size_t>(batches[i]->mesh)];
            d.bindInstances(m, firstInstance[i]);
            glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(batches[i]->instances.size()));
            d.countDraw(static_cast<long long>(assets.meshes().mesh(batches[i]->mesh).vertices.size()) *
                        static_cast<long long>(batches[i]->instances.size()));
            // Set only once something was really drawn, so a scene without casters is lit with
            // shadows switched off.
            shadows = true;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    glBindFramebuffer(GL_FRAMEBUFFER, d.msFbo);
    glViewport(0, 0, width, height);
    const engine::Color bg = list.hasCamera ? list.clearColor : engine::Color::black();
    glClearColor(bg.r, bg.g, bg.b, 1);
    // glClear leaves the depth buffer alone while depth writes are masked, so the mask has to be
    // opened first.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (list.hasCamera) {
        const Mat4 viewProj = list.projection * list.view;
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_CULL_FACE);
        glUseProgram(d.meshProgram);
        glUniformMatrix4fv(d.mesh.viewProj, 1, GL_FALSE, viewProj.m);
        glUniformMatrix4fv(d.mesh.lightViewProj, 1, GL_FALSE, lightViewProj.m);
        glUniform3f(d.mesh.lightDir, kLightDir.x, kLightDir.y, kLightDir.z);
        glUniform3f(d.mesh.eye, list.eye.x, list.eye.y, list.eye.z);
        glUniform1i(d.mesh.shadowMap, 2);
        // Size of one shadow map texel in texture coordinates; the max avoids dividing by zero
        // when shadows are turned off with a size of 0.
        glUniform1f(d.mesh.shadowTexel, 1.0f / static_cast<float>(std::max(1, d.shadowSize)));
        glUniform1f(d.mesh.shadowsOn, shadows ? 1.0f : 0.0f);
        const Vec3 lampCentre = list.hasBounds ? (list.boundsMin + list.boundsMax) * 0.5f : Vec3{};
        // Reaches a little past the box's corners: a diagonal of 10 gives 6, where the corners are
        // 5 from the centre. Without bounds the radius is made huge instead.
        const float lampRadius = list.hasBounds ? std::max(1.0f, (list.boundsMax - list.boundsMin).length() * 0.6f) : 1e6f;
        glUniform3f(d.mesh.lampCentre, lampCentre.x, lampCentre.y, lampCentre.z);
        glUniform1f(d.mesh.lampRadius, lampRadius);
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, d.shadowDepth);
        glActiveTexture(GL_TEXTURE0);
        glDisable(GL_BLEND);
        for (std::size_t i = 0; i < batches.size(); ++i) {
            const MeshBatch& b = *batches[i];
            // Reached once, at the first see-through batch. Depth writes stop so that these shapes
            // do not hide one another, while the depth test still puts them behind opaque ones;
            // their far-to-near order makes the blending come out right.
            if (i == opaqueCount) {
                glEnable(GL_BLEND);
                // Alpha has its own factors so that an opaque background stays opaque: source
                // alpha 0.5 over 1 gives 0.5 + 0.5 = 1, where the colour factors would give 0.75.
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
            }
            if (b.offsetDepth) {
                glEnable(GL_POLYGON_OFFSET_FILL);
                glPolygonOffset(1.0f, 2.0f);
            }
            const GpuMesh& m = d.meshes[static_cast<std::size_t>(b.mesh)];
            // The pattern belongs to the mesh but lives in uniforms, so it is set again for each
            // batch or the previous mesh's pattern would carry over.
            const engine::RadialPattern& pattern = assets.meshes().mesh(b.mesh).pattern;
            glUniform3f(d.mesh.pattern, static_cast<float>(pattern.sectors), pattern.sectorShare, pattern.bandFrom);
            glUniform2f(d.mesh.ring, pattern.ringFrom, pattern.ringTo);
            d.bindInstances(m, firstInstance[i]);
            glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.instances.size()));
            d.countDraw(static_cast<long long>(assets.meshes().mesh(b.mesh).vertices.size()) *
                        static_cast<long long>(b.instances.size()));
            // Switched off straight away, or the following batches would be pushed back too.
            if (b.offsetDepth) glDisable(GL_POLYGON_OFFSET_FILL);
        }
        // Set again because the switch inside the loop never happens when there are no see-through
        // batches.
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        d.drawQuads(list.worldQuads, list.worldBatches, viewProj);
        glDepthMask(GL_TRUE);
    }

    // The interface ignores depth: later quads simply cover earlier ones, so list order decides
    // what is on top.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // One unit is one pixel, with the origin at the bottom left; at width 1280, x = 640 falls in
    // the middle.
    d.drawQuads(list.uiQuads, list.uiBatches, orthoProjection(0, static_cast<float>(width), 0, static_cast<float>(height), -1, 1));
    glDisable(GL_BLEND);
    glBindVertexArray(0);

    // Multisampled pixels cannot be read back directly, so they are first resolved into a plain
    // framebuffer of the same size.
    if (d.samples > 1) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, d.msFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d.resolveFbo);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    // Without `present` the target keeps its old image, yet the finished frame can still be
    // fetched with readPixels.
    if (present) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, d.frameFbo());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    d.haveFrame = true;
}

// Copies the last rendered frame as tightly packed RGBA, top row first. Before the first frame it
// returns false and leaves the outputs untouched.
bool GlRenderer::readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const {
    const Impl& d = *impl_;
    if (!d.haveFrame) return false;
    width = d.width;
    height = d.height;
    rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    // The caller's read framebuffer is remembered and bound again after the read.
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.frameFbo());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    // GL's rows run bottom up; pictures run top down. The frame is opaque whatever alpha
    // the blending left behind.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> line(row);
    // Swaps rows from the outside in; with an odd height the middle row stays put, so for 5 rows 0
    // trades with 4 and 1 with 3.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = rgba.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* b = rgba.data() + static_cast<std::size_t>(height - 1 - y) * row;
        std::copy(a, a + row, line.begin());
        std::copy(b, b + row, a);
        std::copy(line.begin(), line.end(), b);
    }
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

bool writePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height) {
    // The multiplication is done in size_t so large pictures do not overflow int; 1280 x 720 needs
    // 3,686,400 bytes. A longer buffer is accepted and its excess ignored.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return false;
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace bs::platform
