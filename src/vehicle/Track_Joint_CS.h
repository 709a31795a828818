#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <string_view>

namespace engine {
class Transform;
}

namespace Halvard::Gearwork {

class MainBody_Setting_CS;

/// A visual link between two track pieces, placed and turned halfway between their joint
/// ends every frame. Parked on its base piece once the front piece is gone.
class Track_Joint_CS : public engine::Component {
  public:
    /// The piece behind the joint.
    engine::Ref<engine::GameObject> Base_Transform;
    /// The piece in front of the joint; emptied when the track breaks.
    engine::Ref<engine::GameObject> Front_Transform;
    /// Distance from a piece's origin to its joint end along the piece's forward axis.
    float Joint_Offset = 0.0f;
    /// Template data; nothing reads it.
    float Broken_Offset = 0.0f;
    /// Side: 0 left, 1 right.
    int Direction = 0;
    /// The tank's main body, for its visibility.
    engine::Ref<MainBody_Setting_CS> bodyScript;
    /// Own transform.
    engine::Transform* thisTransform = nullptr;

    static void DeclareFields(engine::FieldList<Track_Joint_CS>& f);

    /// Sets the two pieces, the offset and the side: "L" is the left side, any other text
    /// the right.
    void Set_Value(engine::GameObject* baseTransform, engine::GameObject* frontTransform,
                   float offset, std::string_view dir);
    /// A track broke (0 left, 1 right): a joint of that side lets go of its front piece.
    void TrackBroken_Linkage(int direction);

  protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
};

}  // namespace Halvard::Gearwork
