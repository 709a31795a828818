#pragma once

namespace engine {
class TypeRegistry;
}

/// Registers the vehicle sound and effect components.
void RegisterEffectsTypes(engine::TypeRegistry& registry);
