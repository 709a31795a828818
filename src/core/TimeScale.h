#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

/// Sets the game speed; bound to UI controls in the scenes.
class TimeScale : public engine::Component {
  public:
    static void DeclareFields(engine::FieldList<TimeScale>& f) {
        f.Op("SetTimeScale", &TimeScale::SetTimeScale);
    }

    /// Sets the factor by which game time runs relative to real time.
    void SetTimeScale(float timeScale);
};
