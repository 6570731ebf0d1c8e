// Making, uploading and freeing the renderer's GL objects: programs, meshes, glyph atlas,
// pictures, the shadow map and the frame images.
#include <algorithm>
#include <string_view>

#include "engine/log.h"
#include "platform/gl/gl_renderer_impl.h"
#include "platform/gl/gl_shaders.h"

namespace bs::platform {
namespace {

// Mipmap levels of the glyph atlas below the baked one.
constexpr int kAtlasMipLevels = 2;

// Gives back the shader's name, or 0 with the reason in `error`; GL never hands out 0 for a
// shader, so callers can test the result directly. The log array starts zeroed and the driver cuts
// longer messages to fit it.
GLuint compile(GLenum type, const char* source, std::string& error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader does not compile: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Stops at the first stage that fails, so `error` holds that stage's log. Each failure path frees
// what was made before it, and the caller owns only the program that comes back.
GLuint link(const char* vs, const char* fs, std::string& error) {
    GLuint v = compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    GLuint f = compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Deleting an attached shader only marks it: GL keeps it until the program goes, so the
    // program's name is the only one left to look after.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("program does not link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Whether the driver named by GL_RENDERER draws on the CPU.
bool isSoftwareRasteriser(std::string_view rendererName) {
    // Looks for a part of the name, since drivers add further details around it, and the match is
    // case-sensitive.
    for (const char* name : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"}) {
        if (rendererName.find(name) != std::string_view::npos) return true;
    }
    return false;
}

}  // namespace

// Maps l..r, b..t and the depths -n..-f to -1..1, column by column. With l = 0 and r = 800, m[0]
// is 0.0025 and m[12] is -1, so x = 800 lands on 2 - 1 = 1. Only six elements are written; the
// others keep what Mat4's default gives them. Each pair of bounds must differ, or the division is
// by zero.
engine::Mat4 orthoProjection(float l, float r, float b, float t, float n, float f) {
    engine::Mat4 m;
    m.m[0] = 2 / (r - l);
    m.m[5] = 2 / (t - b);
    m.m[10] = -2 / (f - n);
    m.m[12] = -(r + l) / (r - l);
    m.m[13] = -(t + b) / (t - b);
    m.m[14] = -(f + n) / (f - n);
    return m;
}

// Makes no GL call, so the object can exist before there is a context; init() does the GL work.
GlRenderer::GlRenderer() : impl_(new Impl) {}

// Frees the memory only. The GL objects have to be released by shutdown() beforehand, because the
// context may be gone by now.
GlRenderer::~GlRenderer() { delete impl_; }

// Each object's name is stored in the Impl as soon as it exists, so after a false return
// shutdown() can still free what was made up to then.
bool GlRenderer::init(std::string& error, const RendererSettings& settings) {
    Impl& d = *impl_;
    // glGetString gives null when it fails, and a string_view must not be built from null.
    const auto* driver = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const bool software = isSoftwareRasteriser(driver ? driver : "");
    // Only negative settings fall back to the defaults. A sample count of 0 passes through here
    // and is raised to 1 by the clamp further down, while a shadow size of 0 is kept.
    const int wantSamples = settings.samples >= 0 ? settings.samples : (software ? 1 : 4);
    d.shadowSize = settings.shadowMapSize >= 0 ? settings.shadowMapSize : (software ? 1024 : 2048);
    d.meshProgram = link(shaders::kMeshVertex, shaders::kMeshFragment, error);
    if (!d.meshProgram) return false;
    d.depthProgram = link(shaders::kDepthVertex, shaders::kDepthFragment, error);
    if (!d.depthProgram) return false;
    d.quadProgram = link(shaders::kQuadVertex, shaders::kQuadFragment, error);
    if (!d.quadProgram) return false;

    const GLuint mp = d.meshProgram;
    // The list fills the struct in the order its fields are declared. All of them are GLint, so
    // two swapped entries would still compile and send values to the wrong uniform.
    d.mesh = {glGetUniformLocation(mp, "uViewProj"),     glGetUniformLocation(mp, "uLightViewProj"),
              glGetUniformLocation(mp, "uLightDir"),     glGetUniformLocation(mp, "uEye"),
              glGetUniformLocation(mp, "uShadowMap"),    glGetUniformLocation(mp, "uShadowTexel"),
              glGetUniformLocation(mp, "uShadowsOn"),    glGetUniformLocation(mp, "uLampCentre"),
              glGetUniformLocation(mp, "uLampRadius"),   glGetUniformLocation(mp, "uPattern"),
              glGetUniformLocation(mp, "uRing")};
    d.depthLightViewProj = glGetUniformLocation(d.depthProgram, "uLightViewProj");
    const GLuint qp = d.quadProgram;
    d.quad = {glGetUniformLocation(qp, "uMatrix"), glGetUniformLocation(qp, "uAtlas"),
              glGetUniformLocation(qp, "uPicture"), glGetUniformLocation(qp, "uGlyphEdge")};

    // Only the name is made here; uploadInstances() gives the buffer its storage. The name has to
    // exist before syncAssets() prepares a mesh.
    glGenBuffers(1, &d.instanceBuffer);

    glGenVertexArrays(1, &d.quadVao);
    glGenBuffers(1, &d.quadVbo);
    glGenBuffers(1, &d.quadIbo);
    // The vertex array remembers the index buffer bound while it is current, and each attribute
    // pointer remembers the array buffer bound at its call, so all three are bound before the
    // layout is described.
    glBindVertexArray(d.quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.quadVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.quadIbo);
    // Locations and sizes must agree with kQuadVertex: position, texture coordinates, colour,
    // shape and extra. The last two are read as runs of four floats from `lx` and two from
    // `radius`, so those fields must stay next to each other in UiVertex.
    constexpr GLsizei stride = sizeof(UiVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, glOffset(offsetof(UiVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, glOffset(offsetof(UiVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, glOffset(offsetof(UiVertex, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, glOffset(offsetof(UiVertex, lx)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, stride, glOffset(offsetof(UiVertex, radius)));
    glBindVertexArray(0);

    glGenTextures(1, &d.atlas);
    glBindTexture(GL_TEXTURE_2D, d.atlas);
    // Rows of one-byte texels are packed without gaps; under the default alignment of 4, GL would
    // expect padding after any row whose length is not a multiple of four.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, FontAtlas::kSize, FontAtlas::kSize, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    // Mipmapped, so that print far smaller than it was baked (the felt's labels in the pulled-back
    // view) is averaged rather than sampled at scattered points; the glyphs' padding keeps two
    // levels free of their neighbours.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, kAtlasMipLevels);
    // Creates the storage of levels 1 and 2, which the mipmapped filter needs for the texture to
    // be complete. A texel of level 2 stands for a block of 4 x 4 baked ones.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // Bound to the picture unit whenever a batch has no picture of its own.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &d.whitePicture);
    glBindTexture(GL_TEXTURE_2D, d.whitePicture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps, and this texture has none; without a plain
    // filter it would be incomplete and not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // Without shadows a one-texel map stays bound, so the lit program always has its sampler.
    const int mapSize = std::max(1, d.shadowSize);
    glGenTextures(1, &d.shadowDepth);
    glBindTexture(GL_TEXTURE_2D, d.shadowDepth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, mapSize, mapSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Makes a lookup through sampler2DShadow return the result of a comparison, 1 where the
    // fragment's depth is at most the stored one, instead of the depth itself. Linear filtering of
    // a depth texture is also only allowed in this mode.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &d.shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, d.shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, d.shadowDepth, 0);
    // The framebuffer has a depth attachment and nothing else, so colour output and reading are
    // both switched off.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "the shadow map cannot be drawn into";
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Wanting 8 where the driver offers 4 gives 4, and wanting 0 gives 1. The inner max keeps the
    // upper bound from falling below the lower one, which std::clamp does not allow.
    d.samples = std::clamp(wantSamples, 1, std::max(1, static_cast<int>(maxSamples)));
    samples_ = d.samples;
    // Both framebuffers stay empty until sizeTargets() knows the frame's size and attaches images.
    glGenFramebuffers(1, &d.msFbo);
    glGenFramebuffers(1, &d.resolveFbo);
    // GL keeps an error until it is asked for, so this one check covers the calls above, and also
    // any error still pending on the context when init() began.
    if (glGetError() != GL_NO_ERROR) {
        error = "OpenGL ES reported an error while starting";
        return false;
    }
    return true;
}

// GL ignores the name 0 in these delete calls, so this also works after an init() that stopped
// halfway, or without a resolve image. The final reset puts every name back to 0, which makes a
// second call harmless.
void GlRenderer::shutdown() {
    Impl& d = *impl_;
    for (GpuMesh& m : d.meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    d.meshes.clear();
    if (!d.pictures.empty()) glDeleteTextures(static_cast<GLsizei>(d.pictures.size()), d.pictures.data());
    d.pictures.clear();
    const GLuint textures[] = {d.atlas, d.whitePicture, d.shadowDepth};
    glDeleteTextures(3, textures);
    const GLuint buffers[] = {d.instanceBuffer, d.quadVbo, d.quadIbo};
    glDeleteBuffers(3, buffers);
    glDeleteVertexArrays(1, &d.quadVao);
    const GLuint fbos[] = {d.shadowFbo, d.msFbo, d.resolveFbo};
    glDeleteFramebuffers(3, fbos);
    const GLuint rbs[] = {d.msColor, d.msDepth, d.resolveColor};
    glDeleteRenderbuffers(3, rbs);
    glDeleteProgram(d.meshProgram);
    glDeleteProgram(d.depthProgram);
    glDeleteProgram(d.quadProgram);
    *impl_ = Impl{};
}

// Brings the GL copies up to date with the libraries. Meshes and pictures are only ever added,
// while the atlas is refreshed in place. Vertex array and texture bindings change along the way,
// so a caller must set its own afterwards.
void GlRenderer::Impl::syncAssets(FrameBuilder& assets) {
    // Meshes: each is uploaded once, in the order the library made them.
    const MeshLibrary& library = assets.meshes();
    // The number uploaded so far doubles as the next index: with 3 here and 5 in the library,
    // meshes 3 and 4 are uploaded. A mesh thus has the same index in both lists.
    while (static_cast<int>(meshes.size()) < library.count()) {
        const MeshData& data = library.mesh(static_cast<int>(meshes.size()));
        GpuMesh m;
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ibo);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        constexpr GLsizei stride = sizeof(MeshVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, glOffset(offsetof(MeshVertex, px)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, glOffset(offsetof(MeshVertex, nx)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, glOffset(offsetof(MeshVertex, r)));
        glEnableVertexAttribArray(3);
        // Three floats starting at `accent`; kMeshFragment uses them as the accent share, the
        // gloss and the switch to the painted pattern.
        glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, stride, glOffset(offsetof(MeshVertex, accent)));
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        // Locations 4 to 12 carry per-instance data, and a divisor of 1 advances them once per
        // instance rather than per vertex. Their pointers are not set here: bindInstances() must
        // do so before the mesh is drawn.
        for (GLuint loc = 4; loc <= 12; ++loc) {
            glEnableVertexAttribArray(loc);
            glVertexAttribDivisor(loc, 1);
        }
        m.indexCount = static_cast<GLsizei>(data.indices.size());
        meshes.push_back(m);
        glBindVertexArray(0);
    }

    int first = 0, rows = 0;
    assets.fonts().takeDirtyRows(first, rows);
    // Uploads a full-width band of rows. With first = 100 and rows = 20, the source starts 100 *
    // kSize bytes in and 20 rows are replaced. Only level 0 is written by that call, so the
    // smaller levels are then rebuilt from it.
    if (rows > 0) {
        glBindTexture(GL_TEXTURE_2D, atlas);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, FontAtlas::kSize, rows, GL_RED, GL_UNSIGNED_BYTE,
                        assets.fonts().pixels() + static_cast<std::ptrdiff_t>(first) * FontAtlas::kSize);
        glGenerateMipmap(GL_TEXTURE_2D);
    }

    const PictureLibrary& pics = assets.pictures();
    while (static_cast<int>(pictures.size()) < pics.count()) {
        // Picture numbers start at 1 while the vector starts at 0, so picture number k ends up in
        // pictures[k - 1].
        const Picture& p = pics.picture(static_cast<int>(pictures.size()) + 1);
        GLuint t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, p.width, p.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        pictures.push_back(t);
    }
}

// Remakes the frame images only when the size changes. It leaves one of the frame framebuffers
// bound when it does and touches no binding otherwise, so the caller has to bind its own target
// either way.
void GlRenderer::Impl::sizeTargets(int w, int h) {
    if (w == width && h == height) return;
    width = w;
    height = h;
    const GLuint old[] = {msColor, msDepth, resolveColor};
    glDeleteRenderbuffers(3, old);
    glGenRenderbuffers(1, &msColor);
    glBindRenderbuffer(GL_RENDERBUFFER, msColor);
    // A count of 0 asks for ordinary single-sample storage, so one call serves both cases. Colour
    // and depth must get the same count, or the framebuffer is incomplete.
    const int msaa = samples > 1 ? samples : 0;
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, msaa, GL_RGBA8, w, h);
    glGenRenderbuffers(1, &msDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, msDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, msaa, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, msFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth);
    // The old name was deleted above, and unlike the other two it is only replaced when
    // multisampling is on.
    resolveColor = 0;
    // Multisampled pixels cannot be read back directly; they are first resolved into this image,
    // which has the same size and colour format because the resolving blit requires it.
    if (msaa > 0) {
        glGenRenderbuffers(1, &resolveColor);
        glBindRenderbuffer(GL_RENDERBUFFER, resolveColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        engine::DebugLog::write("render: the frame image of " + std::to_string(w) + " x " + std::to_string(h) +
                                " cannot be drawn into");
}

// Joins the instances of all batches into one buffer, in list order. Batches of 3, 5 and 2
// instances begin at 0, 3 and 8, and those are the values bindInstances() expects, so drawing must
// follow the same order. A new call overwrites the previous contents.
void GlRenderer::Impl::uploadInstances(const std::vector<const MeshBatch*>& batches) {
    instanceScratch.clear();
    for (const MeshBatch* b : batches) instanceScratch.insert(instanceScratch.end(), b->instances.begin(), b->instances.end());
    const auto bytes = static_cast<GLsizeiptr>(instanceScratch.size() * sizeof(MeshInstance));
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // Grows to at least double, so slowly rising counts do not reallocate each time: from 1000
    // bytes, a need of 1200 gives 2000 and a need of 5000 gives 5000. The buffer keeps its name,
    // so vertex arrays that refer to it stay valid.
    if (bytes > instanceCapacity) {
        instanceCapacity = std::max<GLsizeiptr>(bytes, instanceCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, instanceCapacity, nullptr, GL_STREAM_DRAW);
    }
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instanceScratch.data());
}

// OpenGL ES 3.0 has no draw call that takes a first instance, so the start is built into the
// attribute offsets instead. Call it after uploadInstances() and before each instanced draw; it
// leaves the mesh's vertex array bound.
void GlRenderer::Impl::bindInstances(const GpuMesh& m, std::size_t firstInstance) const {
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    constexpr GLsizei stride = sizeof(MeshInstance);
    const std::size_t base = firstInstance * sizeof(MeshInstance);
    // A matrix attribute takes one location per column. Model columns are 16 bytes apart, so
    // column 2 is read 32 bytes in at location 6; normal columns are 12 bytes apart, so column 2
    // is read 24 bytes in at location 10.
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, stride, glOffset(base + offsetof(MeshInstance, model) + c * 16));
    for (GLuint c = 0; c < 3; ++c)
        glVertexAttribPointer(8 + c, 3, GL_FLOAT, GL_FALSE, stride, glOffset(base + offsetof(MeshInstance, normal) + c * 12));
    glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride, glOffset(base + offsetof(MeshInstance, colorA)));
    glVertexAttribPointer(12, 4, GL_FLOAT, GL_FALSE, stride, glOffset(base + offsetof(MeshInstance, colorB)));
}

// Every quad uses the same index pattern, so the buffer is filled ahead and only rewritten when
// more quads are needed than it covers.
void GlRenderer::Impl::ensureQuadIndices(std::size_t quads) {
    if (quads <= quadIndexCapacity) return;
    // Doubles from 1024 or the present capacity: a first request for 1500 quads gives 2048, and a
    // later one for 5000 gives 8192.
    std::size_t capacity = std::max<std::size_t>(1024, quadIndexCapacity);
    while (capacity < quads) capacity *= 2;
    std::vector<std::uint32_t> indices(capacity * 6);
    for (std::size_t q = 0; q < capacity; ++q) {
        // Four vertices per quad, given in order round its edge, make two triangles sharing the
        // diagonal from the first to the third. Quad 2 gets 8, 9, 10 and 8, 10, 11.
        const auto v = static_cast<std::uint32_t>(q * 4);
        const std::uint32_t pattern[6] = {v, v + 1, v + 2, v, v + 2, v + 3};
        std::copy(pattern, pattern + 6, indices.begin() + static_cast<std::ptrdiff_t>(q * 6));
    }
    // The index buffer binding belongs to the current vertex array; without this line it would
    // replace the index buffer of whichever mesh was bound last.
    glBindVertexArray(quadVao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    quadIndexCapacity = capacity;
}

}  // namespace bs::platform
