#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace Halvard::Gearwork {

/// A scrolling track: the texture of one side's track moves with the wheels.
class Track_Scroll_CS : public engine::Component {
  public:
    /// 0: the left track; any other value: the right track.
    int Direction = 0;

    static void DeclareFields(engine::FieldList<Track_Scroll_CS>& f) {
        f("Direction", &Track_Scroll_CS::Direction);
    }
};

}  // namespace Halvard::Gearwork
