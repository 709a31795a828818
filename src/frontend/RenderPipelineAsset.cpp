/*
 * Applies this asset's values to the renderer; a zero or negative number leaves the renderer's own
 * value standing.
 */
#include "frontend/RenderPipelineAsset.h"

#include "platform/render/Renderer.h"
#include "platform/scene/World.h"

void RenderPipelineAsset::Apply() const {
    engine::Renderer* renderer = world().GetSystem<engine::Renderer>();
    if (renderer == nullptr) {
        return;
    }
    // Has to come first: the level brings its own defaults, which would otherwise overwrite the
    // values set below.
    renderer->SetQuality(renderQuality);
    engine::QualitySettings& q = renderer->qualitySettings();
    if (shadowDistance > 0.0f) {
        q.shadowDistance = shadowDistance;
    }
    if (shadowMapSize > 0) {
        q.shadowMapSize = shadowMapSize;
    }
    if (drawDistance > 0.0f) {
        q.drawDistance = drawDistance;
    }
    if (renderScale > 0.0f) {
        renderer->SetRenderScale(renderScale);
    }
}
