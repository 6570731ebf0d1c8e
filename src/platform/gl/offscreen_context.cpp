// Surfaceless EGL: a display of no screen, one ES 3 context, no surfaces at all.
#include "platform/gl/offscreen_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

namespace bs::platform {
namespace {

// The display is opened once and kept for the life of the process: terminating it unloads
// the driver, and a driver loaded again for the next context costs far more than it saves.
EGLDisplay sharedDisplay(std::string& error) {
    static EGLDisplay display = EGL_NO_DISPLAY;
    static std::string failure;
    // One attempt serves the whole process: later calls skip the setup and get the same display,
    // or the same failure text.
    static bool tried = false;
    if (!tried) {
        tried = true;
        // The entry point belongs to an extension, so it is looked up at run time and tested for
        // null before use.
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        EGLDisplay d = getPlatformDisplay ? getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)
                                          : EGL_NO_DISPLAY;
        EGLint major = 0, minor = 0;
        if (!getPlatformDisplay)
            failure = "EGL cannot choose a platform (no EGL_EXT_platform_base)";
        else if (d == EGL_NO_DISPLAY || !eglInitialize(d, &major, &minor))
            failure = "no surfaceless EGL display (Mesa's libegl-mesa0 is needed)";
        else
            display = d;
    }
    if (display == EGL_NO_DISPLAY) error = failure;
    return display;
}

}  // namespace

OffscreenContext::~OffscreenContext() { close(); }

// Steps run in the order display, API, context, make current. Each failure after the display is
// stored goes through close(), leaving both members null.
bool OffscreenContext::open(std::string& error) {
    EGLDisplay display = sharedDisplay(error);
    if (display == EGL_NO_DISPLAY) return false;
    display_ = display;
    // EGL creates a context for the API bound on the calling thread, so this must precede
    // eglCreateContext.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        error = "EGL does not offer OpenGL ES";
        close();
        return false;
    }
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    eglChooseConfig(display, configAttributes, &config, 1, &count);
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    // With no matching config, count stays 0 and the context is requested without one; no surface
    // is ever made that would need it.
    EGLContext context = eglCreateContext(display, count > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        error = "EGL cannot make an OpenGL ES 3.0 context";
        close();
        return false;
    }
    // Stored before it is made current, so that close() can destroy it if that step fails.
    context_ = context;
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        error = "the OpenGL ES context cannot be made current without a surface";
        close();
        return false;
    }
    return true;
}

// Unbinds first, because EGL puts off destroying a context that is still current. The shared
// display stays open, and the nulled members make a second call do nothing.
void OffscreenContext::close() {
    if (display_) {
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context_) eglDestroyContext(display_, context_);
    }
    display_ = nullptr;
    context_ = nullptr;
}

// Needs the context current on the calling thread; a null answer from GL becomes an empty string.
std::string OffscreenContext::renderer() const {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "";
}

}  // namespace bs::platform
