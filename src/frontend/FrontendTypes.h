#pragma once

namespace engine {
class TypeRegistry;
}

/// Registers the front end's components: start menu, tank selection, upgrade and shop
/// panels, settings and the menu's stage helpers.
void RegisterFrontendTypes(engine::TypeRegistry& registry);
