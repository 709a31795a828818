#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

/// Moves the menu camera between its two views: on the title screen it glides to the title
/// view and then circles slowly around the showcase tank; on the selection screen it glides
/// to the selection view and leaves the camera to the player's finger.
class ShowcaseOrbit : public engine::Component {
  public:
    static void DeclareFields(engine::FieldList<ShowcaseOrbit>& f) {
        f("titleScreen", &ShowcaseOrbit::titleScreen)("titleView", &ShowcaseOrbit::titleView)(
            "selectionView", &ShowcaseOrbit::selectionView)("pivot", &ShowcaseOrbit::pivot)(
            "degreesPerSecond", &ShowcaseOrbit::degreesPerSecond)("glideSeconds",
                                                                  &ShowcaseOrbit::glideSeconds);
    }

    /// The camera circles while this screen is active.
    engine::Ref<engine::GameObject> titleScreen;
    /// Where the camera looks from on the title screen (its transform).
    engine::Ref<engine::GameObject> titleView;
    /// Where the camera looks from on the selection screen.
    engine::Ref<engine::GameObject> selectionView;
    /// World point the camera circles around.
    glm::vec3 pivot{0.0f};
    /// Turning speed on the title screen.
    float degreesPerSecond = 5.0f;
    /// Time to glide from one view to the other.
    float glideSeconds = 0.8f;

  protected:
    void LateUpdate() override;

  private:
    enum class Mode { None, Title, Selection };

    Mode mode_ = Mode::None;
    float glide_ = 0.0f;  // seconds of glide left
    glm::vec3 fromPosition_{0.0f};
    glm::quat fromRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};
