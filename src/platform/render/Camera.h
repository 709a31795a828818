#pragma once

#include "platform/core/Ray.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <glm/glm.hpp>

namespace engine {

class Renderer;
class World;

/// What a camera clears its viewport to before drawing.
enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

/// A view into the scene: perspective or orthographic projection from its object's
/// transform (looking along +Z), drawn into a rectangle of the screen. Cameras draw in
/// order of depth (lower first); each draws only objects whose layer is in its mask.
class Camera : public Component {
  public:
    /// Vertical field of view in degrees (perspective).
    float fieldOfView = 60.0f;
    bool orthographic = false;
    /// Half the vertical size of the view in world units (orthographic).
    float orthographicSize = 5.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    /// Viewport as screen fractions: x, y (from the bottom-left), width, height.
    glm::vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};
    /// Drawing order: lower depth draws first, higher depth on top.
    float depth = 0.0f;
    /// Layers drawn: bit n set draws objects on layer n; -1 draws all.
    int cullingMask = -1;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    /// Clear colour for SolidColor.
    glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};

    static void DeclareFields(FieldList<Camera>& f);

    /// The first enabled camera on an active object tagged "MainCamera", or null.
    static Camera* Main(const World& world);

    /// Viewport in pixels (x, y from the bottom-left, width, height) on the current screen.
    glm::vec4 pixelRect() const;
    /// Width over height of the viewport.
    float aspect() const;
    /// World to camera space (left-handed, +Z forward).
    glm::mat4 worldToCameraMatrix() const;
    /// Camera space to clip space.
    glm::mat4 projectionMatrix() const;
    /// projection * view.
    glm::mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    /// A world point on the screen: x, y in pixels from the bottom-left, z its distance in
    /// front of the camera in world units (negative behind it).
    glm::vec3 WorldToScreenPoint(const glm::vec3& point) const;
    /// A world point in viewport fractions (0..1 across the camera's rectangle), z as above.
    glm::vec3 WorldToViewportPoint(const glm::vec3& point) const;
    /// The ray from the near plane through a screen point in pixels.
    Ray ScreenPointToRay(const glm::vec2& point) const;
    /// The world point at a screen position in pixels and a distance z in front.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& point) const;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class Renderer;
    Renderer* renderer_ = nullptr;
    size_t slot_ = 0;
};

}  // namespace engine
