#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace engine {
class Transform;
}

namespace Halvard::Gearwork {

class MainBody_Setting_CS;
class Static_Track_CS;
class Track_Scroll_CS;

/// A visual wheel without physics of its own (an idler, a return roller): turned in step
/// with its side's track, faster when it is smaller than the track's reference wheel. It
/// follows a scrolling track of its side, or else the tank's track of linked pieces.
class Static_Wheel_CS : public engine::Component {
  public:
    /// Added to both radii: the track's thickness.
    float Radius_Offset = 0.0f;
    /// Own transform.
    engine::Transform* thisTransform = nullptr;
    /// A left wheel (local Z angle exactly 0).
    bool isLeft = false;
    /// Spin ratio to the reference wheel of the static and of the scrolling track.
    float staticTrackRate = 0.0f;
    float scrollTrackRate = 0.0f;
    /// The tank's main body, for its visibility.
    engine::Ref<MainBody_Setting_CS> bodyScript;
    /// The track parent of linked pieces followed when there is no scrolling track.
    engine::Ref<Static_Track_CS> staticTrackScript;
    /// The scrolling track followed.
    engine::Ref<Track_Scroll_CS> scrollTrackScript;

    static void DeclareFields(engine::FieldList<Static_Wheel_CS>& f);

    /// A track broke (0 left, 1 right): a wheel of that side rolls on its rim and stops.
    void TrackBroken_Linkage(int direction);

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    bool TryScrollTrack(Track_Scroll_CS* track);
    void LinkStaticTrack();
};

}  // namespace Halvard::Gearwork
