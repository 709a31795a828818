#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

/// The post-processing of the view: while enabled the renderer's bloom glows with its
/// values; disabled, it is off.
class PostProcessVolume : public engine::Component {
  public:
    static void DeclareFields(engine::FieldList<PostProcessVolume>& f) {
        f("bloomIntensity", &PostProcessVolume::bloomIntensity)("bloomThreshold",
                                                                &PostProcessVolume::bloomThreshold);
    }

    /// How strongly bright pixels glow.
    float bloomIntensity = 0.35f;
    /// Brightness above which pixels glow.
    float bloomThreshold = 0.8f;

  protected:
    void OnEnable() override;
    void OnDisable() override;
};
