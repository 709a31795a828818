#pragma once

namespace engine {
class TypeRegistry;
}

/// Registers the battle's components: battle management, the combat model, the enemy AI,
/// the input hub and the barrel recoil.
void RegisterBattleTypes(engine::TypeRegistry& registry);
