// The browser has no EGL: pictures there come from the page's own canvas.
#include "platform/core/Log.h"
#include "platform/render/OffscreenContext.h"

namespace engine {

std::unique_ptr<OffscreenContext> OffscreenContext::Create(int /*width*/, int /*height*/,
                                                           GraphicsApi /*api*/,
                                                           std::string* error) {
    const char* text = "no offscreen rendering in the browser";
    Log::Error("OffscreenContext: {}", text);
    if (error != nullptr) {
        *error = text;
    }
    return nullptr;
}

OffscreenContext::~OffscreenContext() = default;

bool OffscreenContext::MakeCurrent() {
    return false;
}

bool OffscreenContext::Resize(int /*width*/, int /*height*/) {
    return false;
}

bool OffscreenContext::CreateFramebuffer() {
    return false;
}

void OffscreenContext::DestroyFramebuffer() {
    fbo_ = color_ = depth_ = 0;
    display_ = context_ = nullptr;
}

}  // namespace engine
