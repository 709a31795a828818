/*
 * Looks up component types, their fields and their operations by name; a miss gives null, which
 * callers have to check. Entry makes the type records, which byType_ owns and byName_ merely
 * points to.
 */
#include "platform/scene/TypeRegistry.h"

namespace engine {

const FieldInfo* ComponentType::FindField(std::string_view fieldName) const {
    for (const FieldInfo& field : fields) {
        if (field.name == fieldName) {
            return &field;
        }
    }
    return nullptr;
}

const OperationInfo* ComponentType::FindOperation(std::string_view operationName) const {
    for (const OperationInfo& operation : operations) {
        if (operation.name == operationName) {
            return &operation;
        }
    }
    return nullptr;
}

TypeRegistry& TypeRegistry::Global() {
    static TypeRegistry registry;
    return registry;
}

const ComponentType* TypeRegistry::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

ComponentType& TypeRegistry::Entry(std::type_index index, std::string name) {
    auto& slot = byType_[index];
    // An existing entry keeps its old name here; Register compares the two names and does the
    // renaming itself.
    if (!slot) {
        slot = std::make_unique<ComponentType>();
        slot->name = std::move(name);
    }
    return *slot;
}

}  // namespace engine
