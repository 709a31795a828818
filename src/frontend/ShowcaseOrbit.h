#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

/// Circles the menu camera slowly around the showcase tank while the title screen is up,
/// and glides it back to where it started when the player moves on to tank selection.
class ShowcaseOrbit : public engine::Component {
  public:
    static void DeclareFields(engine::FieldList<ShowcaseOrbit>& f) {
        f("titleScreen", &ShowcaseOrbit::titleScreen)("pivot", &ShowcaseOrbit::pivot)(
            "degreesPerSecond", &ShowcaseOrbit::degreesPerSecond)("returnSeconds",
                                                                  &ShowcaseOrbit::returnSeconds);
    }

    /// The camera circles while this screen is active.
    engine::Ref<engine::GameObject> titleScreen;
    /// World point the camera circles around.
    glm::vec3 pivot{0.0f};
    /// Turning speed.
    float degreesPerSecond = 6.0f;
    /// Time to glide back to the starting pose.
    float returnSeconds = 0.6f;

  protected:
    void Start() override;
    void LateUpdate() override;

  private:
    glm::vec3 homePosition_{0.0f};
    glm::quat homeRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    bool orbiting_ = false;
    float returning_ = 0.0f;  // seconds of glide left
    glm::vec3 fromPosition_{0.0f};
    glm::quat fromRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};
