#pragma once

namespace engine {

class TypeRegistry;

/// Registers the rendering components ("Camera", "Light", "MeshRenderer",
/// "ParticleSystem", "FreeCamera", "BattleScaleScene") so templates can name them.
void RegisterRenderTypes(TypeRegistry& registry);

}  // namespace engine
