#pragma once

namespace engine {
class TypeRegistry;
}

/// Registers the content types: tank looks, the battle map and its atmosphere.
void RegisterContentTypes(engine::TypeRegistry& registry);
