#pragma once

namespace engine {
class TypeRegistry;
}

/// Registers the scene fader and the option holders and widgets.
void RegisterOptionsTypes(engine::TypeRegistry& registry);
