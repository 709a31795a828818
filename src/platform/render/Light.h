#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <glm/glm.hpp>

namespace engine {

class Renderer;

/// Kinds of light.
enum class LightType { Directional = 1, Point = 2 };

/// A light source: directional (shines along its object's +Z, may cast shadows) or point
/// (from its object's position, fading to nothing at `range`).
class Light : public Component {
  public:
    LightType type = LightType::Directional;
    glm::vec3 color{1.0f, 0.96f, 0.9f};
    float intensity = 1.0f;
    /// Reach of a point light in world units.
    float range = 10.0f;
    /// Directional lights only: casts shadows (at a quality that has them).
    bool shadows = true;

    static void DeclareFields(FieldList<Light>& f);

    /// The direction the light travels (directional lights).
    glm::vec3 direction() const;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class Renderer;
    Renderer* renderer_ = nullptr;
    size_t slot_ = 0;
};

}  // namespace engine
