#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace Halvard::Gearwork {

/// Removes its scene object a fixed time after it starts.
class Delete_Timer_CS : public engine::Component {
  public:
    /// Seconds until the object is removed (0: at the end of the first frame).
    float Count = 0.0f;

    /// Template fields, probes and named messages.
    static void DeclareFields(engine::FieldList<Delete_Timer_CS>& f) {
        f("Count", &Delete_Timer_CS::Count);
    }

  protected:
    void Start() override;
};

}  // namespace Halvard::Gearwork
