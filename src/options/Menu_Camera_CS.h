#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <glm/glm.hpp>
#include "platform/render/Camera.h"

namespace engine {
class Transform;
}

namespace Halvard::Gearwork {

/// The orthographic camera of an option menu: the right mouse button turns it and, with the
/// wheel, zooms it; the middle button sends it towards the clicked point; Escape quits.
class Menu_Camera_CS : public engine::Component {
  public:
    static void DeclareFields(engine::FieldList<Menu_Camera_CS>& f) {
        f("previousMousePos", &Menu_Camera_CS::previousMousePos)(
            "currentPos", &Menu_Camera_CS::currentPos)("targetPos", &Menu_Camera_CS::targetPos);
    }

    /// The camera on this object.
    engine::Camera* thisCamera = nullptr;
    /// This object's transform.
    engine::Transform* thisTransform = nullptr;
    /// The pointer position at the last turning step.
    glm::vec2 previousMousePos{0.0f};
    /// Where the camera is.
    glm::vec3 currentPos{0.0f};
    /// Where the camera is heading.
    glm::vec3 targetPos{0.0f};

  protected:
    void Awake() override;
    void Update() override;
};

}  // namespace Halvard::Gearwork
