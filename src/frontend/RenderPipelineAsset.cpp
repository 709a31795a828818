#include "frontend/RenderPipelineAsset.h"

#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/scene/World.h"

void RenderPipelineAsset::Apply() const {
    if (engine::Renderer* renderer = world().GetSystem<engine::Renderer>()) {
        renderer->SetQuality(renderQuality);
        renderer->settings().shadowDistance = shadowDistance;
        for (engine::Camera* camera : renderer->cameras()) {
            camera->farClipPlane = drawDistance;
        }
    }
}
