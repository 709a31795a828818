#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

/// The post-processing of the view: while enabled, bright parts glow (bloom) with its
/// values; disabled, they do not.
class PostProcessVolume : public engine::Component {
  public:
    static void DeclareFields(engine::FieldList<PostProcessVolume>& f) {
        f("bloomIntensity", &PostProcessVolume::bloomIntensity)("bloomThreshold",
                                                                &PostProcessVolume::bloomThreshold);
        f.Op("Apply", &PostProcessVolume::Apply);
    }

    /// How strongly bright pixels glow.
    float bloomIntensity = 0.35f;
    /// Brightness above which pixels glow.
    float bloomThreshold = 0.8f;

    /// Puts the current state (enabled or not) into the renderer's settings.
    void Apply();

  protected:
    void OnEnable() override { Apply(); }
    void OnDisable() override;
};
