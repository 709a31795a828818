/*
 * Turns a camera's settings and transform into matrices, and uses them to convert points between
 * world, viewport and screen. The viewport in pixels gives the aspect, which shapes the
 * projection; the way back from the screen inverts the combined matrix to get a ray. Nothing is
 * cached here, so each call follows the current fields and screen size. Enabling and disabling
 * enters and removes the camera at the world's Renderer.
 */
#include "platform/render/Camera.h"

#include "platform/render/Renderer.h"
#include "platform/scene/World.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

void Camera::DeclareFields(FieldList<Camera>& f) {
    f("fieldOfView", &Camera::fieldOfView)("orthographic", &Camera::orthographic)(
        "orthographicSize", &Camera::orthographicSize)("nearClipPlane", &Camera::nearClipPlane)(
        "farClipPlane", &Camera::farClipPlane)("rect", &Camera::rect)("depth", &Camera::depth)(
        "cullingMask", &Camera::cullingMask)("clearFlags", &Camera::clearFlags)(
        "backgroundColor", &Camera::backgroundColor);
}

// A Renderer's answer is final, even when null. Without one, only the single object the tag search
// returns is tried.
Camera* Camera::Main(const World& world) {
    if (const Renderer* renderer = world.GetSystem<Renderer>()) {
        return renderer->mainCamera();
    }
    GameObject* tagged = world.FindWithTag("MainCamera");
    if (tagged == nullptr) {
        return nullptr;
    }
    Camera* camera = tagged->GetComponent<Camera>();
    return camera != nullptr && camera->isActiveAndEnabled() ? camera : nullptr;
}

glm::vec4 Camera::pixelRect() const {
    const Screen& screen = world().screen();
    const auto w = static_cast<float>(screen.width);
    const auto h = static_cast<float>(screen.height);
    const glm::vec4 r = glm::clamp(rect, glm::vec4(0.0f), glm::vec4(1.0f));
    const float x0 = r.x * w;
    const float y0 = r.y * h;
    // Clips the far edge, not the width: a rect starting at x = 0.5 with width 1 on an 800-pixel
    // screen starts at 400 and is 400 wide.
    const float x1 = std::min(1.0f, r.x + r.z) * w;
    const float y1 = std::min(1.0f, r.y + r.w) * h;
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

float Camera::aspect() const {
    const glm::vec4 r = pixelRect();
    return r.w > 0.0f ? r.z / r.w : 1.0f;
}

glm::mat4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    const glm::vec3 p = t.position();
    return glm::lookAtLH(p, p + t.forward(), t.up());
}

glm::mat4 Camera::projectionMatrix() const {
    const float a = aspect();
    // Keeps the near plane in front of the camera and the far plane beyond it, so the projection
    // never divides by a zero depth range. This holds for orthographic cameras too.
    const float n = std::max(1e-4f, nearClipPlane);
    const float f = std::max(n + 1e-3f, farClipPlane);
    if (orthographic) {
        const float h = orthographicSize;
        return glm::orthoLH_NO(-h * a, h * a, -h, h, n, f);
    }
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), a, n, f);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& point) const {
    const glm::vec4 clip = viewProjectionMatrix() * glm::vec4(point, 1.0f);
    const glm::vec3 view = glm::vec3(worldToCameraMatrix() * glm::vec4(point, 1.0f));
    // Avoids dividing by zero for a point level with the camera. Behind a perspective camera w is
    // negative and x and y come out mirrored, so callers must check the sign of z.
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& point) const {
    const glm::vec3 v = WorldToViewportPoint(point);
    const glm::vec4 r = pixelRect();
    return {r.x + v.x * r.z, r.y + v.y * r.w, v.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& point) const {
    const Ray ray = ScreenPointToRay(glm::vec2(point));
    // The ray's length per unit of depth along the camera's forward axis.
    const float along = glm::dot(ray.direction, transform().forward());
    const glm::vec3 viewOrigin = glm::vec3(worldToCameraMatrix() * glm::vec4(ray.origin, 1.0f));
    // The ray starts on the near plane but point.z counts from the camera, so the start's depth is
    // taken off. At the centre of the view, near 0.3 and z = 10 give t = 9.7.
    const float t = along > 1e-6f ? (point.z - viewOrigin.z) / along : 0.0f;
    return ray.GetPoint(t);
}

Ray Camera::ScreenPointToRay(const glm::vec2& point) const {
    const glm::vec4 r = pixelRect();
    // An empty viewport falls back to its centre instead of dividing by zero.
    const float nx = r.z > 0.0f ? (point.x - r.x) / r.z * 2.0f - 1.0f : 0.0f;
    const float ny = r.w > 0.0f ? (point.y - r.y) / r.w * 2.0f - 1.0f : 0.0f;
    const glm::mat4 inv = glm::inverse(viewProjectionMatrix());
    // Depths -1 and 1 are the near and far planes in the clip range that projectionMatrix uses, so
    // the ray runs from one to the other.
    glm::vec4 a = inv * glm::vec4(nx, ny, -1.0f, 1.0f);
    glm::vec4 b = inv * glm::vec4(nx, ny, 1.0f, 1.0f);
    a /= a.w;
    b /= b.w;
    Ray ray;
    ray.origin = glm::vec3(a);
    const glm::vec3 d = glm::vec3(b) - glm::vec3(a);
    const float len = glm::length(d);
    ray.direction = len > 1e-12f ? d / len : transform().forward();
    return ray;
}

void Camera::OnEnable() {
    if (Renderer* r = world().GetSystem<Renderer>()) {
        r->Register(*this);
    }
}

void Camera::OnDisable() {
    // A camera enabled in a world with no Renderer was not registered and has nothing to undo.
    if (renderer_ != nullptr) {
        renderer_->Unregister(*this);
    }
}

}  // namespace engine
