#pragma once

namespace engine {
class TypeRegistry;
}

/// Registers the touch controls' component types (the hub itself is registered with the
/// battle's types).
void RegisterInputTypes(engine::TypeRegistry& registry);
