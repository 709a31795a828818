#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

/// One set of render settings the quality manager switches between: a renderer quality
/// level (its shadows, multisampling, bloom and the like as measured for this device) and
/// the few figures the game sets itself on top. A figure of 0 keeps the level's own.
class RenderPipelineAsset : public engine::Component {
  public:
    static void DeclareFields(engine::FieldList<RenderPipelineAsset>& f) {
        f("renderQuality", &RenderPipelineAsset::renderQuality)(
            "renderScale", &RenderPipelineAsset::renderScale)("shadowDistance",
                                                              &RenderPipelineAsset::shadowDistance)(
            "shadowMapSize", &RenderPipelineAsset::shadowMapSize)(
            "drawDistance", &RenderPipelineAsset::drawDistance);
    }

    /// The renderer's quality level: 0 low, 1 medium, 2 high.
    int renderQuality = 2;
    /// Share of the screen's width and height the 3D view is drawn at (0: the level's).
    float renderScale = 0.0f;
    /// Distance from the camera that directional shadows cover (0: the level's).
    float shadowDistance = 0.0f;
    /// Texels along each side of the shadow map (0: the level's).
    int shadowMapSize = 0;
    /// Nothing farther than this is drawn (0: the level's).
    float drawDistance = 0.0f;

    /// Makes these the renderer's settings.
    void Apply() const;
};
