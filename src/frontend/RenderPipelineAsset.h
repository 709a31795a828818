#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

/// One set of render settings the quality manager switches between: the renderer's quality
/// level (shadows, fog, multisampling and bloom allowed), the render scale, how far shadows
/// reach and how far cameras draw.
class RenderPipelineAsset : public engine::Component {
  public:
    static void DeclareFields(engine::FieldList<RenderPipelineAsset>& f) {
        f("renderQuality", &RenderPipelineAsset::renderQuality)(
            "renderScale", &RenderPipelineAsset::renderScale)("shadowDistance",
                                                              &RenderPipelineAsset::shadowDistance)(
            "drawDistance", &RenderPipelineAsset::drawDistance);
    }

    /// The renderer's quality level: 0 plain, 1 shadows and fog, 2 multisampling and bloom too.
    int renderQuality = 2;
    /// Fraction of the screen resolution the 3D view is drawn at (1: full).
    float renderScale = 1.0f;
    /// Distance from the camera that directional shadows cover.
    float shadowDistance = 80.0f;
    /// Far clipping distance of the scene's cameras.
    float drawDistance = 1000.0f;

    /// Makes these the renderer's settings and applies the draw distance to every camera.
    void Apply() const;
};
