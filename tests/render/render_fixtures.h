// Shared pieces of the renderer tests: the typefaces and the source tree's assets.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/gl/frame_builder.h"

namespace bs::platform::testing {

inline std::filesystem::path sourceDir() {
    if (const char* dir = std::getenv("BRIGHTSTAKE_SOURCE_DIR")) return dir;
    return BS_RENDER_TEST_SOURCE_DIR;
}

inline RenderAssets sourceAssets() { return RenderAssets{sourceDir() / "assets"}; }

}  // namespace bs::platform::testing
