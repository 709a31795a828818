#pragma once

#include "platform/scene/FieldTraits.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"

#include <type_traits>

namespace engine {

/// A reference to a scene object: {"ref": "path"} or null in data files.
template <>
struct FieldTraits<Ref<GameObject>> {
    static Value Write(const Ref<GameObject>& v) { return detail::WriteObjectRef(v.get()); }
    static bool Read(const Value& in, Ref<GameObject>& out, FieldReadContext& context,
                     std::string& error) {
        GameObject* object = nullptr;
        if (!detail::ReadObjectRef(in, object, context, error)) {
            return false;
        }
        out = object;
        return true;
    }
};

/// A reference to a component: {"ref": "path"} names the object; the first component of
/// type T on it is taken.
template <class T>
struct FieldTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static Value Write(const Ref<T>& v) {
        return detail::WriteObjectRef(v ? &v->gameObject() : nullptr);
    }
    static bool Read(const Value& in, Ref<T>& out, FieldReadContext& context, std::string& error) {
        GameObject* object = nullptr;
        if (!detail::ReadObjectRef(in, object, context, error)) {
            return false;
        }
        if (object == nullptr) {
            out = nullptr;
            return true;
        }
        T* component = object->GetComponent<T>();
        if (component == nullptr) {
            error = "object '" + object->name() + "' has no such component";
            return false;
        }
        out = component;
        return true;
    }
};

/// Declares a component type's template-facing fields, once, for loading and for probes:
/// `list("startCoins", &DataManager::startCoins)("canCheat", &DataManager::canCheat);`
template <class C>
class FieldList {
  public:
    explicit FieldList(std::vector<FieldInfo>& fields) : fields_(fields) {}

    template <class M>
    FieldList& operator()(std::string name, M C::*member) {
        FieldInfo info;
        info.name = std::move(name);
        info.write = [member](const Component& c) {
            return FieldTraits<M>::Write(static_cast<const C&>(c).*member);
        };
        info.read = [member](Component& c, const Value& in, FieldReadContext& context,
                             std::string& error) {
            return FieldTraits<M>::Read(in, static_cast<C&>(c).*member, context, error);
        };
        fields_.push_back(std::move(info));
        return *this;
    }

  private:
    std::vector<FieldInfo>& fields_;
};

}  // namespace engine
