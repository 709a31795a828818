#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace Halvard::Gearwork {

/// On a one-shot effect with a sound: when the effect appears farther than Far_Distance from
/// the listener, its source plays Far_Clip instead (a duller, rolling version), so distant
/// guns sound distant and not only quieter.
class Far_Sound_CS : public engine::Component {
  public:
    /// The clip heard from afar.
    engine::AudioClipRef Far_Clip;
    /// Distance to the listener beyond which the far clip plays.
    float Far_Distance = 60.0f;

    /// Template fields, probes and named messages.
    static void DeclareFields(engine::FieldList<Far_Sound_CS>& f) {
        f("Far_Clip", &Far_Sound_CS::Far_Clip)("Far_Distance", &Far_Sound_CS::Far_Distance);
    }

  protected:
    void Awake() override;
};

}  // namespace Halvard::Gearwork
