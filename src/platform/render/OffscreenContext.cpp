/*
 * Sets up a windowless OpenGL or OpenGL ES context through EGL and gives it a framebuffer object
 * to draw into, since there is no window surface. Create runs the steps in a fixed order: display,
 * API binding, context, make current, framebuffer. GL calls work only once the context is current,
 * so Resize and the destructor make it current before they touch the framebuffer.
 */
#include "platform/render/OffscreenContext.h"

#include "platform/core/Log.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cstring>
#include <vector>

namespace engine {

namespace {
bool Fail(std::string* error, const std::string& text) {
    Log::Error("Offscreen graphics unavailable: {}", text);
    if (error != nullptr) {
        *error = text;
    }
    return false;
}
}  // namespace

std::unique_ptr<OffscreenContext> OffscreenContext::Create(int width, int height, GraphicsApi api,
                                                           std::string* error) {
    // Owned from the start, so each early return below runs the destructor, which copes with a
    // half-built object by checking display_ and context_ for null.
    std::unique_ptr<OffscreenContext> ctx(new OffscreenContext());
    ctx->api_ = api;
    // A renderbuffer with a zero dimension makes the framebuffer incomplete, so a request for 0 x
    // -5 becomes 1 x 1.
    ctx->width_ = width < 1 ? 1 : width;
    ctx->height_ = height < 1 ? 1 : height;

    // Asking without a display yields the client extensions, or null where EGL cannot report them;
    // both that and a missing name end the attempt here.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (clientExtensions == nullptr ||
        std::strstr(clientExtensions, "EGL_MESA_platform_surfaceless") == nullptr) {
        Fail(error, "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)");
        return nullptr;
    }
    // The extension entry point: the EGL 1.5 core one aborts through some loaders.
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) {
        Fail(error, "eglGetPlatformDisplayEXT is missing");
        return nullptr;
    }
    EGLDisplay display =
        getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0;
    EGLint minor = 0;
    if (display == EGL_NO_DISPLAY || eglInitialize(display, &major, &minor) == EGL_FALSE) {
        Fail(error, "cannot initialise the surfaceless EGL display");
        return nullptr;
    }
    // Stored only after eglInitialize succeeded, so a failure above leaves the destructor nothing
    // to do.
    ctx->display_ = display;
    const bool gles = api == GraphicsApi::OpenGLES3;
    // eglCreateContext makes a context for whichever API is bound on this thread, so the binding
    // has to come first.
    if (eglBindAPI(gles ? EGL_OPENGL_ES_API : EGL_OPENGL_API) == EGL_FALSE) {
        Fail(error, gles ? "EGL cannot bind OpenGL ES" : "EGL cannot bind OpenGL");
        return nullptr;
    }
    std::vector<EGLint> attribs;
    if (gles) {
        attribs = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    } else {
        attribs = {EGL_CONTEXT_MAJOR_VERSION,
                   3,
                   EGL_CONTEXT_MINOR_VERSION,
                   3,
                   EGL_CONTEXT_OPENGL_PROFILE_MASK,
                   EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                   EGL_NONE};
    }
    // No config is chosen because the context never gets an EGL surface; the colour and depth
    // formats are set by the renderbuffers in CreateFramebuffer.
    EGLContext context =
        eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attribs.data());
    if (context == EGL_NO_CONTEXT) {
        Fail(error, gles ? "cannot create an OpenGL ES 3.0 context"
                         : "cannot create an OpenGL 3.3 core context");
        return nullptr;
    }
    ctx->context_ = context;
    if (!ctx->MakeCurrent()) {
        Fail(error, "cannot make the offscreen context current");
        return nullptr;
    }
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    ctx->rendererName_ = name != nullptr ? name : "unknown";
    if (!ctx->CreateFramebuffer()) {
        Fail(error, "cannot create the offscreen framebuffer");
        return nullptr;
    }
    return ctx;
}

OffscreenContext::~OffscreenContext() {
    if (display_ == nullptr) {
        return;
    }
    auto display = static_cast<EGLDisplay>(display_);
    if (context_ != nullptr) {
        // The framebuffer names belong to this context, so they can be deleted only while it is
        // current. If that fails, the deletes are skipped rather than sent to another context.
        if (MakeCurrent()) {
            DestroyFramebuffer();
        }
        // EGL postpones destroying a context that is still current, so it is released first.
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display, static_cast<EGLContext>(context_));
    }
    // The display is shared process-wide by EGL and is left initialised for later contexts.
}

bool OffscreenContext::MakeCurrent() {
    if (context_ == nullptr) {
        return false;
    }
    return eglMakeCurrent(static_cast<EGLDisplay>(display_), EGL_NO_SURFACE, EGL_NO_SURFACE,
                          static_cast<EGLContext>(context_)) == EGL_TRUE;
}

bool OffscreenContext::CreateFramebuffer() {
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &color_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width_, height_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    // On failure the three names are kept, and a later DestroyFramebuffer call, from Resize or the
    // destructor, deletes them.
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Leaves framebuffer 0 bound, which has no storage without a surface, so drawing code must
    // bind targetFramebuffer() itself.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return ok;
}

void OffscreenContext::DestroyFramebuffer() {
    if (fbo_ != 0) {
        glDeleteFramebuffers(1, &fbo_);
        glDeleteRenderbuffers(1, &color_);
        glDeleteRenderbuffers(1, &depth_);
        fbo_ = color_ = depth_ = 0;
    }
}

bool OffscreenContext::Resize(int width, int height) {
    // Checked before anything changes, so a failure here keeps the old size and framebuffer.
    if (!MakeCurrent()) {
        return false;
    }
    // Storage is rebuilt rather than resized: the old picture is lost and the framebuffer name may
    // differ, so callers should ask for targetFramebuffer() again.
    DestroyFramebuffer();
    width_ = width < 1 ? 1 : width;
    height_ = height < 1 ? 1 : height;
    return CreateFramebuffer();
}

}  // namespace engine
