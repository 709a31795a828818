/*
 * Ties each rendering component class to the string that templates use for it. Changing a string
 * here breaks the templates that name it, while the C++ class can be renamed freely.
 */
#include "platform/render/RenderTypes.h"

#include "platform/render/BattleScaleScene.h"
#include "platform/render/Camera.h"
#include "platform/render/FreeCamera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/TypeRegistry.h"

namespace engine {

void RegisterRenderTypes(TypeRegistry& registry) {
    registry.Register<Camera>("Camera");
    registry.Register<Light>("Light");
    registry.Register<MeshRenderer>("MeshRenderer");
    registry.Register<ParticleSystem>("ParticleSystem");
    registry.Register<FreeCamera>("FreeCamera");
    registry.Register<BattleScaleScene>("BattleScaleScene");
}

}  // namespace engine
