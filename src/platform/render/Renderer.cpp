/*
 * Turns the registered cameras, lights, mesh renderers and particle systems into one frame. Render
 * builds sorted views and a shadow view, moves static renderers into the batcher, culls both
 * groups into per-view draw queues, hands the result to the GL backend and finally reports
 * visibility changes to components. Without graphics the culling and the visibility reports still
 * run. Each registered object holds a pointer back to its renderer, which makes repeated
 * registration harmless and must be cleared on removal.
 */
#include "platform/render/Renderer.h"

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameTimeGraph.h"
#include "platform/render/Frustum.h"
#include "platform/render/GlBackend.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/World.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

namespace engine {

namespace {
// Lower limit for both the manual scale and the minimum of the automatic one.
constexpr float kMinimumScale = 0.25f;
// Renderers this large (bounding radius) are ground or terrain: drawn after the rest.
constexpr float kBackgroundRadius = 100.0f;

// Cores this process may run on (a process pinned to two cores counts two).
int UsableCores() {
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        return CPU_COUNT(&set);
    }
#endif
    // The standard lets this return 0 when the count is unknown; RecommendedQuality then treats
    // the machine as having few cores.
    return static_cast<int>(std::thread::hardware_concurrency());
}
}  // namespace

// Removes in constant time by moving the last entry into the gap, so the list's order is not kept:
// taking slot 1 out of four puts the entry from slot 3 there. The moved entry's slot_ must follow
// it, or its own removal would miss. An item whose slot does not point back at it is left alone.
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
    leaving_.reserve(64);
    views_.reserve(8);
    queues_.reserve(8);
    instances_.reserve(8192);
    if (context_ != nullptr) {
        gl_ = GlBackend::Create(*context_);
        if (!gl_) {
            Log::Error("Renderer: graphics unavailable, drawing nothing");
        } else {
            software_ = gl_->softwareRasterizer();
        }
    }
    // Comes after the backend is created, because the defaults for a level depend on software_.
    SetQuality(static_cast<int>(RenderQuality::High));
}

// Clears every back pointer, so objects that outlive the renderer do not try to unregister from
// it. Static renderers live in the batcher's cells or its pending list rather than in renderers_,
// hence the separate loops.
Renderer::~Renderer() {
    for (MeshRenderer* r : renderers_) {
        r->renderer_ = nullptr;
    }
    for (StaticBatcher::Cell& cell : static_.cells()) {
        for (StaticBatcher::Member& m : cell.members) {
            m.renderer->renderer_ = nullptr;
        }
    }
    for (MeshRenderer* r : static_.pending()) {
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
    // The context has to be current while the backend releases its GL objects.
    if (gl_ && context_ != nullptr) {
        context_->MakeCurrent();
    }
    gl_.reset();
}

void Renderer::WaitForGpu() {
    // gl_ is only ever created from a context, so a non-null gl_ implies a non-null context_.
    if (gl_ && context_->MakeCurrent()) {
        gl_->Finish();
    }
}

bool Renderer::hasGraphics() const {
    return gl_ != nullptr;
}

// Starts over from the level's defaults: an earlier SetBloom or SetRenderScale value is lost, and
// the automatic scale begins measuring again. Levels of 2 and up mean High, 1 means Medium and
// anything lower means Low.
void Renderer::SetQuality(int level) {
    if (heldLevel_ >= 0) {
        level = heldLevel_;
    }
    quality_ = level >= 2 ? RenderQuality::High
                          : (level == 1 ? RenderQuality::Medium : RenderQuality::Low);
    qualitySettings_ = DefaultQualitySettings(quality_, software_);
    manualScale_ = heldScale_ > 0.0f ? heldScale_ : qualitySettings_.renderScale;
    scaleController_.Reset(manualScale_);
}

void Renderer::HoldQuality(int level) {
    // The old hold is lifted first, since SetQuality would otherwise replace the new level with
    // it. A negative level only lifts the hold and leaves the current settings in place.
    heldLevel_ = -1;
    if (level >= 0) {
        SetQuality(level);
        heldLevel_ = level;
    }
}

void Renderer::SetBloom(bool on) {
    // While a level is held, bloom can be turned off but not on beyond what that level offers:
    // held at Medium, it stays off.
    const bool allowed = heldLevel_ < 0 || DefaultQualitySettings(quality_, software_).bloom;
    qualitySettings_.bloom = on && allowed;
}

bool Renderer::PrepareShaders() {
    if (!gl_ || !context_->MakeCurrent()) {
        return false;
    }
    return gl_->PrepareShaders(qualitySettings_, settings_);
}

RenderQuality Renderer::recommendedQuality() const {
    return RecommendedQuality(software_, UsableCores());
}

// Also ends automatic scaling, even when a held scale overrides the value asked for. A NaN or
// infinite scale becomes 1.
void Renderer::SetRenderScale(float scale) {
    manualScale_ = heldScale_ > 0.0f
                       ? heldScale_
                       : std::clamp(std::isfinite(scale) ? scale : 1.0f, kMinimumScale, 1.0f);
    autoScale_ = false;
}

void Renderer::HoldRenderScale(float scale) {
    // Cleared first so that SetRenderScale takes the new value instead of the old hold. The hold
    // then stores the clamped result: asking for 0.1 holds 0.25. Zero, negative or non-finite
    // input just releases it.
    heldScale_ = 0.0f;
    if (std::isfinite(scale) && scale > 0.0f) {
        SetRenderScale(scale);
        heldScale_ = manualScale_;
    }
}

float Renderer::renderScale() const {
    return autoScale_ ? scaleController_.scale() : manualScale_;
}

void Renderer::SetAutoRenderScale(bool on, float targetFps, float minimum) {
    // Only the change from off to on restarts the controller, so calling this every frame with the
    // same setting does not throw away its measurements.
    if (on && !autoScale_) {
        scaleController_.Reset(manualScale_);
    }
    autoScale_ = on;
    autoTarget_ = targetFps;
    autoMinimum_ = std::clamp(minimum, kMinimumScale, 1.0f);
}

void Renderer::Register(MeshRenderer& r) {
    if (r.renderer_ == this) {
        return;
    }
    // Static ones move to the batcher at the next frame, once their fields are set.
    r.renderer_ = this;
    // slot_ must equal the index the renderer is about to get, as SwapRemove relies on it.
    r.slot_ = renderers_.size();
    // Starting as hidden makes the first cull that sees the renderer report it as newly visible.
    r.visible_ = false;
    r.worldBounds_ = r.bounds();
    renderers_.push_back(&r);
}

void Renderer::Unregister(MeshRenderer& r) {
    if (r.renderer_ != this) {
        return;
    }
    // A staticCell_ of -1 means the renderer is in renderers_; otherwise the batcher holds it.
    if (r.staticCell_ != -1) {
        static_.Remove(r);
    } else {
        SwapRemove(renderers_, r);
    }
    r.renderer_ = nullptr;
    // The hook fires at once, as later frames no longer look at this renderer. Its state is
    // already cleared by then, so a hook that unregisters it again returns early.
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

// Erasing keeps the remaining cameras in the order they were enabled, unlike SwapRemove. That
// order decides between several tagged main cameras and between views of equal depth.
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

// Order is kept here too, because sun() takes the first directional light.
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

// The first enabled camera with the tag wins; null when there is none.
Camera* Renderer::mainCamera() const {
    for (Camera* c : cameras_) {
        if (c->gameObject().CompareTag("MainCamera")) {
            return c;
        }
    }
    return nullptr;
}

// The first directional light is chosen whatever its intensity. If it is dark, no other light
// takes over its shadows.
Light* Renderer::sun() const {
    for (Light* l : lights_) {
        if (l->type == LightType::Directional) {
            return l;
        }
    }
    return nullptr;
}

void Renderer::BuildViews(World& world) {
    (void)world;
    views_.clear();
    for (Camera* c : cameras_) {
        View v;
        v.camera = c;
        v.pixelRect = c->pixelRect();
        // A view smaller than a pixel shows nothing and would give a useless projection.
        if (v.pixelRect.z < 1.0f || v.pixelRect.w < 1.0f) {
            continue;
        }
        v.view = c->worldToCameraMatrix();
        v.projection = c->projectionMatrix();
        v.viewProjection = v.projection * v.view;
        v.position = c->transform().position();
        v.mask = static_cast<uint32_t>(c->cullingMask);
        v.orthographic = c->orthographic;
        // Pixels covered by one world unit, at distance 1 for a perspective camera and at any
        // distance for an orthographic one. With a view 1080 pixels high, an orthographicSize of 5
        // gives 1080 / 10 = 108, and a 60 degree field of view gives 1080 / 1.155, about 935.
        v.pixelsPerUnit =
            c->orthographic
                ? v.pixelRect.w / std::max(1e-4f, 2.0f * c->orthographicSize)
                : v.pixelRect.w /
                      std::max(1e-4f, 2.0f * std::tan(glm::radians(c->fieldOfView) * 0.5f));
        v.drawDistance = std::min(qualitySettings_.drawDistance, c->farClipPlane);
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
    // Queue i belongs to view i after sorting. The list only grows, so queues keep their memory
    // when a camera goes away.
    if (queues_.size() < views_.size()) {
        queues_.resize(views_.size());
    }
}

// Leaves the shadow view inactive unless every condition holds; active is set only at the very
// end. One shadow map serves all views and is fitted to a single camera: the main one, or else the
// camera of the first view drawn.
void Renderer::BuildShadowView() {
    shadow_.active = false;
    const Light* light = sun();
    const QualitySettings& q = qualitySettings_;
    if (!q.shadows || light == nullptr || !light->shadows || light->intensity <= 0.0f) {
        return;
    }
    const Camera* cam = mainCamera();
    if (cam == nullptr && !views_.empty()) {
        cam = views_.front().camera;
    }
    if (cam == nullptr) {
        return;
    }
    // A box around the near part of the camera's view, snapped to shadow texels so the
    // shadow edges do not crawl as the camera moves.
    const int size = std::clamp(q.shadowMapSize, 256, 4096);
    // At a distance of 80 the radius is 48 and the centre lies 32 ahead of the camera, so the
    // covered sphere reaches from 16 behind it to 80 in front.
    const float distance = std::max(1.0f, std::min(settings_.shadowDistance, q.shadowDistance));
    const float radius = distance * 0.6f;
    const glm::vec3 dir = glm::normalize(light->direction());
    const glm::vec3 center =
        cam->transform().position() + cam->transform().forward() * (distance * 0.4f);
    // A light shining almost straight up or down would be parallel to the usual up vector, which
    // leaves the view matrix undefined.
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // Looking from the world origin makes this a pure rotation, so the texel grid stays fixed in
    // the world while the camera moves. Snapping to it would achieve nothing if the view followed
    // the camera.
    const glm::mat4 view = glm::lookAtLH(glm::vec3(0.0f), dir, up);
    glm::vec3 c = glm::vec3(view * glm::vec4(center, 1.0f));
    const float texel = 2.0f * radius / static_cast<float>(size);
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    // The depth range reaches three radii towards the sun but two away from it, so that casters
    // standing between the sun and the covered area are included.
    const glm::mat4 proj = glm::orthoLH_NO(c.x - radius, c.x + radius, c.y - radius, c.y + radius,
                                           c.z - radius * 3.0f, c.z + radius * 2.0f);
    shadow_.viewProjection = proj * view;
    ExtractFrustumPlanes(shadow_.viewProjection, shadow_.planes);
    shadow_.mapSize = size;
    shadow_.texel = texel;
    shadow_.origin = cam->transform().position();
    shadow_.active = true;
}

// Picks the mesh for a distance and may return null. With lodDistance 100 and lodScale 0.75 the
// change comes beyond 75; if there is no lodMesh, nothing is drawn from there on. A lodDistance of
// 0 means the full mesh at every distance, unless only a lodMesh exists.
const Mesh* Renderer::MeshAt(const MeshRenderer& r, float distance) const {
    if (distance > r.lodDistance * qualitySettings_.lodScale && (r.lodDistance > 0.0f || !r.mesh)) {
        return r.lodMesh.get();
    }
    return r.mesh.get();
}

bool Renderer::Drawn(const View& v, const Bounds& b, float distance) const {
    if (!culling_) {
        return true;
    }
    if (!FrustumContains(v.planes, b)) {
        return false;
    }
    const float radius = glm::length(b.extents);
    // Measured to the nearest point of the bounding sphere, so a big object does not vanish while
    // part of it is in range.
    if (distance - radius > v.drawDistance) {
        return false;
    }
    // Objects of less than a pixel or so are left out: they would only flicker.
    const float pixels = 2.0f * radius * v.pixelsPerUnit /
                         (v.orthographic ? 1.0f : std::max(distance - radius, 1e-3f));
    // A radius of 0.5 seen from 100.5 away at 935 pixels per unit covers 935 / 100, about 9
    // pixels. From inside the sphere the divisor bottoms out at 0.001, so the object counts as
    // huge and stays.
    return pixels >= qualitySettings_.minimumPixels;
}

void Renderer::ReleaseStaticRenderers() {
    // Everything goes back to drawing one by one.
    for (StaticBatcher::Cell& cell : static_.cells()) {
        // Remove shrinks the very list being emptied, so the last member is taken each time
        // instead of iterating.
        while (!cell.members.empty()) {
            MeshRenderer* r = cell.members.back().renderer;
            static_.Remove(*r);
            r->slot_ = renderers_.size();
            renderers_.push_back(r);
        }
    }
    while (!static_.pending().empty()) {
        MeshRenderer* r = static_.pending().back();
        static_.Remove(*r);
        r->slot_ = renderers_.size();
        renderers_.push_back(r);
    }
}

void Renderer::AdoptStaticRenderers() {
    // Renderers marked static (in data or after they were enabled) join the batcher.
    for (size_t i = 0; i < renderers_.size();) {
        MeshRenderer* r = renderers_[i];
        if (batching_ && r->isStatic && StaticBatcher::Accepts(*r)) {
            SwapRemove(renderers_, *r);
            static_.Add(*r);
        } else {
            // Advances only when nothing was removed; after a removal this slot holds the former
            // last renderer, which still needs checking.
            ++i;
        }
    }
    static_.Flush();
}

// Called once per renderer and frame, so one seen by several cameras counts once. Changes are only
// noted here, in two parallel lists, because calling hooks now could alter the lists being walked.
void Renderer::NoteVisibility(MeshRenderer& r, bool visible) {
    visibleCount_ += visible ? 1 : 0;
    if (visible != r.visible_) {
        r.visible_ = visible;
        changed_.push_back(&r);
        changedState_.push_back(visible ? 1 : 0);
    }
}

// Tests every non-static renderer against every view and the shadow box. Without drawing it only
// settles visibility and fills no queues.
void Renderer::CullDynamic(bool drawing) {
    const bool casting = drawing && shadow_.active;
    // Casters less than one and a half shadow texels across are skipped. A box 96 wide on a 2048
    // map has texels of 0.047, which puts the limit near 0.07 units.
    const float minimumCaster = shadow_.texel * 1.5f;
    for (MeshRenderer* r : renderers_) {
        r->worldBounds_ = r->bounds();
        bool visible = false;
        if ((!r->mesh || r->mesh->indices.empty()) && !r->lodMesh) {
            NoteVisibility(*r, false);
            continue;
        }
        const Bounds& b = r->worldBounds_;
        // The mask keeps the shift below 32, beyond which it would be undefined.
        const uint32_t layerBit = 1u << (r->gameObject().layer() & 31);
        const Material* material = r->drawnMaterial();
        const bool opaque = material == nullptr || material->blend == BlendMode::Opaque;
        const glm::mat4* model = nullptr;
        const bool background = glm::length(b.extents) > kBackgroundRadius;
        for (size_t i = 0; i < views_.size(); ++i) {
            const View& v = views_[i];
            if ((v.mask & layerBit) == 0) {
                continue;
            }
            const float d = glm::length(b.center - v.position);
            const Mesh* mesh = MeshAt(*r, d);
            if (mesh == nullptr || mesh->indices.empty() || !Drawn(v, b, d)) {
                continue;
            }
            visible = true;
            if (!drawing) {
                // One view that sees it is enough when nothing is drawn.
                break;
            }
            // The matrix is fetched only once some view draws the renderer, then reused for the
            // other views.
            if (model == nullptr) {
                model = &r->transform().localToWorldMatrix();
            }
            const glm::vec4 tint = material != nullptr ? material->color : glm::vec4(1.0f);
            DrawQueue& queue = opaque ? queues_[i].opaque : queues_[i].transparent;
            // Opaque draws go front to back by their nearest point; blended ones back to
            // front by their centres.
            const float order = opaque ? std::max(0.0f, d - glm::length(b.extents)) : d;
            DrawKey key = DrawKey::Of(mesh, material, r->receiveShadows);
            // A negative determinant means the transform mirrors the mesh, as a scale of (-1, 1,
            // 1) does, which reverses the winding of its triangles.
            key.mirrored = glm::determinant(glm::mat3(*model)) < 0.0f;
            const std::vector<MeshChunk>& chunks = mesh->chunks();
            if (!culling_ || chunks.empty()) {
                queue.Add(key, *model, tint, order, background);
                continue;
            }
            // A large mesh draws the runs of its chunks in the frustum, neighbours in one
            // call, each run placed by its nearest chunk. Only the frustum decides: a
            // terrain's far hills stay, whatever the draw distance.
            key.indexCount = 0;
            float runOrder = 0.0f;
            for (const MeshChunk& chunk : chunks) {
                const Bounds box = chunk.bounds.Transformed(*model);
                if (!FrustumContains(v.planes, box)) {
                    continue;
                }
                const float near =
                    std::max(0.0f, glm::length(box.center - v.position) - glm::length(box.extents));
                // A chunk that starts where the current run ends extends it: indices 0 to 299
                // followed by a chunk at 300 make one draw. If the chunk in between was culled,
                // the run is queued and a new one begins.
                if (key.indexCount > 0 && key.firstIndex + key.indexCount == chunk.firstIndex) {
                    key.indexCount += chunk.indexCount;
                    runOrder = std::min(runOrder, near);
                    continue;
                }
                if (key.indexCount > 0) {
                    queue.Add(key, *model, tint, opaque ? runOrder : d, background);
                }
                key.firstIndex = chunk.firstIndex;
                key.indexCount = chunk.indexCount;
                runOrder = near;
            }
            // The last run has no following chunk to push it out, so it is queued here.
            if (key.indexCount > 0) {
                queue.Add(key, *model, tint, opaque ? runOrder : d, background);
            }
        }
        // Independent of the views, since an object off screen can still throw its shadow into the
        // picture.
        if (casting && r->castShadows && opaque &&
            (!culling_ || (FrustumContains(shadow_.planes, b) &&
                           2.0f * glm::length(b.extents) >= minimumCaster))) {
            const Mesh* mesh = MeshAt(*r, glm::length(b.center - shadow_.origin));
            if (mesh != nullptr && !mesh->indices.empty()) {
                const glm::mat4& m = r->transform().localToWorldMatrix();
                // The key carries no material, so casters that differ only in material get equal
                // keys.
                DrawKey key;
                key.mesh = mesh;
                key.mirrored = glm::determinant(glm::mat3(m)) < 0.0f;
                shadowQueue_.Add(key, m, glm::vec4(1.0f), 0.0f);
            }
        }
        NoteVisibility(*r, visible);
    }
}

// Works from coarse to fine: whole cells first, then the members for visibility and the batches
// for drawing. A hidden cell costs one bounds test per view and one for the shadow.
void Renderer::CullStatic(bool drawing) {
    static const glm::mat4 kIdentity(1.0f);
    for (StaticBatcher::Cell& cell : static_.cells()) {
        if (cell.members.empty()) {
            continue;
        }
        // Bit i is set when view i may see something in the cell.
        uint32_t viewBits = 0;
        for (size_t i = 0; i < views_.size() && i < 32; ++i) {
            const View& v = views_[i];
            if ((v.mask & cell.layers) != 0 &&
                Drawn(v, cell.bounds, glm::length(cell.bounds.center - v.position))) {
                viewBits |= 1u << i;
            }
        }
        const bool casting = drawing && shadow_.active && cell.casts &&
                             (!culling_ || FrustumContains(shadow_.planes, cell.bounds));
        if (viewBits == 0 && !casting) {
            // Members are told once that they are hidden; anyVisible then spares walking them
            // again in later frames.
            if (cell.anyVisible) {
                for (StaticBatcher::Member& m : cell.members) {
                    NoteVisibility(*m.renderer, false);
                }
                cell.anyVisible = false;
            }
            continue;
        }
        // Only cells about to be drawn are checked for changed members.
        static_.Refresh(cell, leaving_);
        bool anyVisible = false;
        // Visibility is decided per member even though drawing goes by batch, so a member outside
        // the view may still be drawn as part of its batch while it reports itself hidden.
        for (StaticBatcher::Member& m : cell.members) {
            bool visible = false;
            const uint32_t layerBit = 1u << m.layer;
            for (size_t i = 0; i < views_.size() && !visible; ++i) {
                const View& v = views_[i];
                visible = (viewBits & (1u << i)) != 0 && (v.mask & layerBit) != 0 &&
                          Drawn(v, m.bounds, glm::length(m.bounds.center - v.position));
            }
            m.renderer->worldBounds_ = m.bounds;
            NoteVisibility(*m.renderer, visible);
            anyVisible = anyVisible || visible;
        }
        cell.anyVisible = anyVisible;
        if (!drawing) {
            continue;
        }
        for (const StaticBatcher::Batch& batch : cell.batches) {
            const uint32_t layerBit = 1u << batch.layer;
            for (size_t i = 0; i < views_.size(); ++i) {
                const View& v = views_[i];
                const float d = glm::length(batch.bounds.center - v.position);
                if ((viewBits & (1u << i)) != 0 && (v.mask & layerBit) != 0 &&
                    Drawn(v, batch.bounds, d)) {
                    // The identity matrix and white tint mean the batch mesh must already hold
                    // world-space vertices and its final colours.
                    queues_[i].opaque.Add(batch.key, kIdentity, glm::vec4(1.0f),
                                          std::max(0.0f, d - glm::length(batch.bounds.extents)));
                }
            }
            if (casting && batch.castShadows &&
                (!culling_ || FrustumContains(shadow_.planes, batch.bounds))) {
                DrawKey key;
                key.mesh = batch.mesh.get();
                shadowQueue_.Add(key, kIdentity, glm::vec4(1.0f), 0.0f);
            }
        }
    }
    // Members that stopped being static draw one by one again.
    for (MeshRenderer* r : leaving_) {
        // Added after the cells have been walked; CullDynamic has already run, so it picks them up
        // in the next frame.
        r->slot_ = renderers_.size();
        renderers_.push_back(r);
    }
    leaving_.clear();
}

void Renderer::DispatchVisibility(MeshRenderer& renderer, bool visible) {
    const auto& components = renderer.gameObject().components();
    // Goes by index and reads the size on each pass, because a hook may add components and move
    // the array.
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
    // Unscaled time, so slow motion or a paused game does not distort the measured frame cost.
    const float frameSeconds = world.time().unscaledDeltaTime();
    frameTimes_.Add(frameSeconds);
    if (autoScale_) {
        float target = autoTarget_;
        // Without a target of its own the controller follows the world's frame rate, kept between
        // 30 and 60: 144 becomes 60, 20 becomes 30, and no limit means 60.
        if (target <= 0.0f) {
            const int wanted = world.time().targetFrameRate();
            target = wanted > 0 ? std::clamp(static_cast<float>(wanted), 30.0f, 60.0f) : 60.0f;
        }
        scaleController_.Update(frameSeconds, target, autoMinimum_, 1.0f);
    }
    const bool drawing = gl_ != nullptr && !skipDrawing_ && context_->MakeCurrent();
    if (drawing) {
        // The size must be current before BuildViews asks the cameras for their pixel rectangles.
        Screen& screen = world.screen();
        screen.width = context_->drawableWidth();
        screen.height = context_->drawableHeight();
    }
    const auto prepareStart = std::chrono::steady_clock::now();
    BuildViews(world);
    // When batching has been switched off, members go back to renderers_ before culling, so they
    // are handled as ordinary renderers in this same frame.
    if (!batching_ && static_.size() > 0) {
        ReleaseStaticRenderers();
    }
    AdoptStaticRenderers();
    if (drawing) {
        BuildShadowView();
    } else {
        shadow_.active = false;
    }
    // Room for everything that could be drawn, made when the scene grows, not per frame.
    size_t most = renderers_.size();
    for (const StaticBatcher::Cell& cell : static_.cells()) {
        most += cell.batches.size();
    }
    for (ViewQueues& q : queues_) {
        q.opaque.Clear();
        q.transparent.Clear();
        q.opaque.Reserve(most);
        q.transparent.Reserve(most);
    }
    shadowQueue_.Clear();
    shadowQueue_.Reserve(most);
    instances_.clear();
    // One share for each view and one for the shadow map: 1000 possible draws and two views
    // reserve 3000 instances.
    if (instances_.capacity() < most * (views_.size() + 1)) {
        instances_.reserve(most * (views_.size() + 1));
    }
    changed_.clear();
    changedState_.clear();
    visibleCount_ = 0;
    CullDynamic(drawing);
    CullStatic(drawing);
    stats_.visibleRenderers = visibleCount_;
    stats_.shadowCasters = static_cast<int>(shadowQueue_.size());
    if (drawing) {
        // All queues append to the one shared instances_ array, which was cleared above.
        shadowQueue_.Build(false, batching_, instances_);
        for (size_t i = 0; i < views_.size(); ++i) {
            queues_[i].opaque.Build(false, batching_, instances_);
            queues_[i].transparent.Build(true, batching_, instances_);
        }
    }
    // Covers culling and queue building on the CPU, not the drawing that follows.
    stats_.prepareMilliseconds =
        std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - prepareStart)
            .count();
    stats_.cameras = static_cast<int>(views_.size());
    stats_.drawCalls = 0;
    stats_.triangles = 0;
    stats_.stateChanges = 0;
    stats_.instances = 0;
    stats_.renderScale = renderScale();
    if (drawing) {
        // Stays null when there is neither an overlay nor a frame graph. Otherwise both share one
        // list, with the graph appended last.
        const UiDrawList* overlay = nullptr;
        if (overlay_ != nullptr || frameGraph_) {
            overlayList_.Clear();
            if (overlay_ != nullptr) {
                overlay_->BuildOverlay(overlayList_, world.screen().width, world.screen().height);
            }
            if (frameGraph_) {
                FrameTimeGraph::Append(overlayList_, frameTimes_, world.screen().width,
                                       world.screen().height);
            }
            overlay = &overlayList_;
        }
        const Light* light = sun();
        GlBackend::Frame frame{
            views_,      queues_,  shadow_,   shadowQueue_,     instances_,         lights_,
            particles_,  light,    settings_, qualitySettings_, stats_.renderScale, overlay,
            passTiming_, culling_, stats_};
        gl_->DrawFrame(frame);
    }
    // Hooks run after drawing: they may enable or disable renderers.
    for (size_t i = 0; i < changed_.size(); ++i) {
        MeshRenderer* r = changed_[i];
        // An earlier hook may have disabled this renderer, in which case Unregister has already
        // reported it hidden and the noted change is out of date.
        if (r->visible_ == (changedState_[i] != 0)) {
            DispatchVisibility(*r, changedState_[i] != 0);
        }
    }
}

bool Renderer::SaveScreenshot(const std::filesystem::path& path) {
    if (!gl_ || !context_->MakeCurrent()) {
        Log::Error("Screenshot '{}' not written: no graphics", path.string());
        return false;
    }
    return gl_->SaveScreenshot(path);
}

// Without a usable context this returns false and leaves the buffer and both sizes untouched.
bool Renderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (!gl_ || !context_->MakeCurrent()) {
        return false;
    }
    return gl_->ReadPixels(rgba, width, height);
}

}  // namespace engine
