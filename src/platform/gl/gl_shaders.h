// Sources of the renderer's three programs, in the OpenGL ES 3.00 shading language (which
// WebGL 2 shares): lit instanced meshes, their depth from the light, and flat quads.
#pragma once

namespace bs::platform::shaders {

extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kQuadVertex;
extern const char* const kQuadFragment;

}  // namespace bs::platform::shaders
