#pragma once

namespace engine {
class TypeRegistry;
}

/// Registers the components of the "Sandbox" scene, which shows the platform at work.
void RegisterSandboxTypes(engine::TypeRegistry& registry);
