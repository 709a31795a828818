#pragma once

namespace engine {

class TypeRegistry;

/// Registers the replay components data files can name (ReplayLibrary).
void RegisterReplayTypes(TypeRegistry& registry);

}  // namespace engine
