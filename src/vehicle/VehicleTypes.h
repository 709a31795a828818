#pragma once

namespace engine {
class TypeRegistry;
}

/// Registers the tank-assembly components of the vehicle-physics model.
void RegisterVehicleTypes(engine::TypeRegistry& registry);
