#pragma once

namespace engine {
class TypeRegistry;
}

/// Registers the AI's helper component types, "AIDebugView" and "SpectatorStats" (the AI
/// itself is registered with the battle's types).
void RegisterAITypes(engine::TypeRegistry& registry);
