#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <glm/glm.hpp>

namespace engine {
class Image;
}

namespace Halvard::Gearwork {

class Gun_Camera_CS;
class ReticleWheel_Control_CS;

/// On the sight's reticle image, a child of a canvas with a scaler: shows the reticle over
/// the gun camera's view, filling the screen in the full-screen view and shrunk into the
/// lower-left window in the picture-in-picture view, and passes each change of view on to
/// the range wheel.
class Reticle_Control_CS : public engine::Component {
  public:
    /// The range wheel to update with the reticle; may be empty.
    engine::Ref<ReticleWheel_Control_CS> ReticleWheel_Script;
    /// The image on this object.
    engine::Ref<engine::Image> reticleImage;
    /// The reference resolution of the canvas scaler on the parent canvas.
    glm::vec2 refResolution{0.0f};

    static void DeclareFields(engine::FieldList<Reticle_Control_CS>& f);

    /// Follows a change of the gun camera's view: 2 full screen, 1 the lower-left window,
    /// 0 hidden; other values leave the reticle as it is.
    void Change_GunCam_Mode(int mode, Gun_Camera_CS& gunCamScript);

  protected:
    void Awake() override;
};

}  // namespace Halvard::Gearwork
