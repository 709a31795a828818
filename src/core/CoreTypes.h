#pragma once

namespace engine {
class TypeRegistry;
}

/// Registers the application-core components (root, wallet, carrier, sound bank) and the
/// managers the root owns.
void RegisterCoreTypes(engine::TypeRegistry& registry);
