// An OpenGL ES 3.0 context without a window or a display (Mesa's surfaceless EGL), for
// drawing frames in tests and benchmarks on machines that have no screen.
#pragma once

#include <string>

namespace bs::platform {

class OffscreenContext {
public:
    OffscreenContext() = default;
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    // Makes the context current on this thread; false with the reason when none can be had.
    bool open(std::string& error);
    void close();
    // The renderer's name, such as "llvmpipe (LLVM 15.0.6, 256 bits)".
    std::string renderer() const;

private:
    void* display_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace bs::platform
