#pragma once

namespace engine {
class TypeRegistry;
}

/// Registers every component type the game's data files can name: the platform's (audio,
/// physics, rendering, UI) and the game's own subsystems.
void RegisterGameTypes(engine::TypeRegistry& registry);
