#pragma once

namespace engine {

class TypeRegistry;

/// Registers AudioSource and AudioListener for templates.
void RegisterAudioTypes(TypeRegistry& registry);

}  // namespace engine
