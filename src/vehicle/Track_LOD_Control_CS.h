#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace Halvard::Gearwork {

class MainBody_Setting_CS;

/// Shows the two scrolling-track objects only while the tank's main body is on screen.
class Track_LOD_Control_CS : public engine::Component {
  public:
    /// The scene objects of the left and right scrolling track.
    engine::Ref<engine::GameObject> Scroll_Track_L;
    engine::Ref<engine::GameObject> Scroll_Track_R;
    /// The tank's main body, for its visibility.
    engine::Ref<MainBody_Setting_CS> bodyScript;

    static void DeclareFields(engine::FieldList<Track_LOD_Control_CS>& f);

    /// A track broke, either side: both scrolling tracks go, and so does this component.
    void TrackBroken_Linkage(int direction);

  protected:
    void Start() override;
    void Update() override;
};

}  // namespace Halvard::Gearwork
