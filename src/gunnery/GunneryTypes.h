#pragma once

namespace engine {
class TypeRegistry;
}

/// Registers the gunnery components and the gun camera's sight with the registry.
void RegisterGunneryTypes(engine::TypeRegistry& registry);
