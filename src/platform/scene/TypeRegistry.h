#pragma once

#include "platform/core/Value.h"

#include <functional>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class Component;
class FieldReadContext;

/// One template-facing field of a component type, read and written by name.
struct FieldInfo {
    std::string name;
    /// The field's current value.
    std::function<Value(const Component&)> write;
    /// Sets the field from a value; false with `error` when the value does not fit (the
    /// wrong kind, or outside the declared range).
    std::function<bool(Component&, const Value&, FieldReadContext&, std::string& error)> read;
    /// Reads a part of the field's value by the rest of a dotted path ("0.currentHP",
    /// "length", "text"); the whole value for an empty path.
    std::function<bool(const Component&, std::string_view path, Value& out, std::string& error)>
        probe;
    /// True when data values are limited to [minimum, maximum]: the value of a number or an
    /// enum, the number of items of a list, the length in bytes of a string.
    bool hasRange = false;
    /// Smallest allowed value or count, when hasRange.
    double minimum = 0.0;
    /// Largest allowed value or count, when hasRange.
    double maximum = 0.0;
};

/// One operation of a component type that can be called by name with plain arguments
/// (numbers, booleans, strings): scenario calls and named messages use it.
struct OperationInfo {
    std::string name;
    /// Number of arguments the operation takes.
    int arity = 0;
    /// False for operations that return nothing.
    bool returnsValue = false;
    /// Calls the operation; false with `error` when an argument does not fit. `result` is
    /// null for operations that return nothing.
    std::function<bool(Component&, const Value::Array& args, Value& result, std::string& error)>
        call;
};

/// A registered component type: its name in data files, its execution order, a factory,
/// its fields and its operations.
struct ComponentType {
    std::string name;
    /// Lower runs first in every stage; ties go by creation.
    int executionOrder = 0;
    std::function<std::unique_ptr<Component>()> create;
    /// Makes a component of this type new again in its own memory (destructor, then
    /// constructor), for objects taken from a pool.
    void (*rebuild)(Component&) = nullptr;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;

    /// The field with this name, or null.
    const FieldInfo* FindField(std::string_view fieldName) const;
    /// The operation with this name, or null.
    const OperationInfo* FindOperation(std::string_view operationName) const;
};

template <class C>
class FieldList;

/// Destroys a component and builds a new T in the same memory.
template <class T>
void RebuildInPlace(Component& component) {
    T* object = static_cast<T*>(&component);
    object->~T();
    ::new (static_cast<void*>(object)) T();
}

/// All component types the world can build from data, by name and by C++ type.
class TypeRegistry {
  public:
    /// The process-wide registry.
    static TypeRegistry& Global();

    /// Registers T under `name` with an execution order. T may declare its fields with
    /// `static void DeclareFields(FieldList<T>&)`. Registering again updates the order.
    template <class T>
    ComponentType& Register(std::string name, int executionOrder = 0);

    /// The type registered under a name, or null.
    const ComponentType* Find(std::string_view name) const;

    /// The type of T; an unregistered T gets an entry with order 0 and no fields.
    template <class T>
    const ComponentType& Of();

  private:
    ComponentType& Entry(std::type_index index, std::string name);
    std::map<std::type_index, std::unique_ptr<ComponentType>> byType_;
    std::map<std::string, ComponentType*, std::less<>> byName_;
};

}  // namespace engine

#include "platform/scene/Fields.h"

namespace engine {

template <class T>
ComponentType& TypeRegistry::Register(std::string name, int executionOrder) {
    ComponentType& type = Entry(std::type_index(typeid(T)), name);
    if (type.name != name) {
        byName_.erase(type.name);
        type.name = name;
    }
    byName_[type.name] = &type;
    type.executionOrder = executionOrder;
    type.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    type.rebuild = &RebuildInPlace<T>;
    type.fields.clear();
    type.operations.clear();
    if constexpr (requires(FieldList<T> & list) { T::DeclareFields(list); }) {
        FieldList<T> list(type.fields, type.operations);
        T::DeclareFields(list);
    }
    return type;
}

template <class T>
const ComponentType& TypeRegistry::Of() {
    auto it = byType_.find(std::type_index(typeid(T)));
    if (it != byType_.end()) {
        return *it->second;
    }
    ComponentType& type = Entry(std::type_index(typeid(T)), typeid(T).name());
    type.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    type.rebuild = &RebuildInPlace<T>;
    return type;
}

}  // namespace engine
