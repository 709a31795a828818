#include "platform/render/Renderer.h"

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Frustum.h"
#include "platform/render/GlBackend.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/World.h"

#include <algorithm>
#include <chrono>

namespace engine {

template <class T>
void Renderer::SwapRemove(std::vector<T*>& list, T& item) {
    const size_t slot = item.slot_;
    if (slot < list.size() && list[slot] == &item) {
        list[slot] = list.back();
        list[slot]->slot_ = slot;
        list.pop_back();
    }
}

Renderer::Renderer(GraphicsContext* context) : context_(context) {
    renderers_.reserve(1024);
    changed_.reserve(256);
    changedState_.reserve(256);
    views_.reserve(8);
    if (context_ != nullptr) {
        gl_ = GlBackend::Create(*context_);
        if (!gl_) {
            Log::Error("Renderer: graphics unavailable, drawing nothing");
        }
    }
}

Renderer::~Renderer() {
    for (MeshRenderer* r : renderers_) {
        r->renderer_ = nullptr;
    }
    for (Camera* c : cameras_) {
        c->renderer_ = nullptr;
    }
    for (Light* l : lights_) {
        l->renderer_ = nullptr;
    }
    for (ParticleSystem* p : particles_) {
        p->renderer_ = nullptr;
    }
    if (gl_ && context_ != nullptr) {
        context_->MakeCurrent();
    }
    gl_.reset();
}

void Renderer::WaitForGpu() {
    if (gl_ && context_->MakeCurrent()) {
        gl_->Finish();
    }
}

bool Renderer::hasGraphics() const {
    return gl_ != nullptr;
}

void Renderer::SetQuality(int level) {
    quality_ = level >= 2 ? RenderQuality::High
                          : (level == 1 ? RenderQuality::Medium : RenderQuality::Low);
}

void Renderer::Register(MeshRenderer& r) {
    if (r.renderer_ == this) {
        return;
    }
    r.renderer_ = this;
    r.slot_ = renderers_.size();
    r.visible_ = false;
    r.worldBounds_ = r.bounds();
    renderers_.push_back(&r);
}

void Renderer::Unregister(MeshRenderer& r) {
    if (r.renderer_ != this) {
        return;
    }
    SwapRemove(renderers_, r);
    r.renderer_ = nullptr;
    if (r.visible_) {
        r.visible_ = false;
        DispatchVisibility(r, false);
    }
}

void Renderer::Register(Camera& c) {
    if (c.renderer_ != this) {
        c.renderer_ = this;
        cameras_.push_back(&c);
    }
}

void Renderer::Unregister(Camera& c) {
    if (c.renderer_ == this) {
        std::erase(cameras_, &c);
        c.renderer_ = nullptr;
    }
}

void Renderer::Register(Light& l) {
    if (l.renderer_ != this) {
        l.renderer_ = this;
        lights_.push_back(&l);
    }
}

void Renderer::Unregister(Light& l) {
    if (l.renderer_ == this) {
        std::erase(lights_, &l);
        l.renderer_ = nullptr;
    }
}

void Renderer::Register(ParticleSystem& p) {
    if (p.renderer_ != this) {
        p.renderer_ = this;
        p.slot_ = particles_.size();
        particles_.push_back(&p);
    }
}

void Renderer::Unregister(ParticleSystem& p) {
    if (p.renderer_ == this) {
        SwapRemove(particles_, p);
        p.renderer_ = nullptr;
    }
}

Camera* Renderer::mainCamera() const {
    for (Camera* c : cameras_) {
        if (c->gameObject().CompareTag("MainCamera")) {
            return c;
        }
    }
    return nullptr;
}

Light* Renderer::sun() const {
    for (Light* l : lights_) {
        if (l->type == LightType::Directional) {
            return l;
        }
    }
    return nullptr;
}

void Renderer::UpdateFps(float dt) {
    fpsTime_ += dt;
    ++fpsFrames_;
    if (fpsTime_ >= 0.5f) {
        fps_ = static_cast<float>(fpsFrames_) / fpsTime_;
        fpsTime_ = 0.0f;
        fpsFrames_ = 0;
    }
}

void Renderer::BuildViews(World& world) {
    (void)world;
    views_.clear();
    for (Camera* c : cameras_) {
        View v;
        v.camera = c;
        v.pixelRect = c->pixelRect();
        if (v.pixelRect.z < 1.0f || v.pixelRect.w < 1.0f) {
            continue;
        }
        v.view = c->worldToCameraMatrix();
        v.projection = c->projectionMatrix();
        v.viewProjection = v.projection * v.view;
        v.position = c->transform().position();
        v.mask = static_cast<uint32_t>(c->cullingMask);
        ExtractFrustumPlanes(v.viewProjection, v.planes);
        v.order = views_.size();
        views_.push_back(v);
    }
    // Lower depth draws first; equal depths keep the order they were enabled in. A plain
    // sort with the tie broken by hand needs no scratch buffer, unlike stable_sort.
    std::sort(views_.begin(), views_.end(), [](const View& a, const View& b) {
        return a.camera->depth != b.camera->depth ? a.camera->depth < b.camera->depth
                                                  : a.order < b.order;
    });
}

void Renderer::UpdateVisibility() {
    changed_.clear();
    changedState_.clear();
    int visibleCount = 0;
    for (MeshRenderer* r : renderers_) {
        r->worldBounds_ = r->bounds();
        bool visible = false;
        if (r->mesh) {
            const uint32_t layerBit = 1u << (r->gameObject().layer() & 31);
            for (const View& v : views_) {
                if ((v.mask & layerBit) != 0 && FrustumContains(v.planes, r->worldBounds_)) {
                    visible = true;
                    break;
                }
            }
        }
        visibleCount += visible ? 1 : 0;
        if (visible != r->visible_) {
            r->visible_ = visible;
            changed_.push_back(r);
            changedState_.push_back(visible ? 1 : 0);
        }
    }
    stats_.visibleRenderers = visibleCount;
    // Hooks run after the scan: they may enable or disable renderers.
    for (size_t i = 0; i < changed_.size(); ++i) {
        MeshRenderer* r = changed_[i];
        if (r->visible_ == (changedState_[i] != 0)) {
            DispatchVisibility(*r, changedState_[i] != 0);
        }
    }
}

void Renderer::DispatchVisibility(MeshRenderer& renderer, bool visible) {
    const auto& components = renderer.gameObject().components();
    for (size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (c == &renderer || !c->isActiveAndEnabled()) {
            continue;
        }
        if (visible) {
            ComponentHooks::BecameVisible(*c);
        } else {
            ComponentHooks::BecameInvisible(*c);
        }
    }
}

void Renderer::Render(World& world) {
    UpdateFps(world.time().unscaledDeltaTime());
    const bool drawing = gl_ != nullptr && context_->MakeCurrent();
    if (drawing) {
        Screen& screen = world.screen();
        screen.width = context_->drawableWidth();
        screen.height = context_->drawableHeight();
    }
    const auto prepareStart = std::chrono::steady_clock::now();
    BuildViews(world);
    UpdateVisibility();
    stats_.prepareMilliseconds =
        std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - prepareStart)
            .count();
    stats_.cameras = static_cast<int>(views_.size());
    stats_.drawCalls = 0;
    stats_.triangles = 0;
    if (!drawing) {
        return;
    }
    const UiDrawList* overlay = nullptr;
    if (overlay_ != nullptr) {
        overlayList_.Clear();
        overlay_->BuildOverlay(overlayList_, world.screen().width, world.screen().height);
        overlay = &overlayList_;
    }
    GlBackend::Frame frame{views_,    renderers_, lights_, particles_,  sun(), mainCamera(),
                           settings_, quality_,   overlay, passTiming_, stats_};
    gl_->DrawFrame(frame);
}

bool Renderer::SaveScreenshot(const std::filesystem::path& path) {
    if (!gl_ || !context_->MakeCurrent()) {
        Log::Error("Screenshot '{}' not written: no graphics", path.string());
        return false;
    }
    return gl_->SaveScreenshot(path);
}

bool Renderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (!gl_ || !context_->MakeCurrent()) {
        return false;
    }
    return gl_->ReadPixels(rgba, width, height);
}

}  // namespace engine
