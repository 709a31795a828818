#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

/// Removes its object `time` seconds after its first frame (effects, debris).
class AutoDestroy : public engine::Component {
  public:
    /// Seconds before the object is destroyed.
    float time = 10.0f;

    static void DeclareFields(engine::FieldList<AutoDestroy>& f) { f("time", &AutoDestroy::time); }

  protected:
    void Start() override;
};
