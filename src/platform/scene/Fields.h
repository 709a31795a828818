#pragma once

#include "platform/scene/FieldTraits.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"

#include <tuple>
#include <type_traits>
#include <utility>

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
    /// Goes on into the referenced object ("mainBody.position").
    static bool Probe(const Ref<GameObject>& v, std::string_view path, Value& out,
                      std::string& error) {
        if (path.empty()) {
            out = Write(v);
            return true;
        }
        if (!v) {
            error = "the reference is null";
            return false;
        }
        return ProbeObject(*v, path, out, error);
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
    /// Goes on into the referenced component ("tankCostText.text").
    static bool Probe(const Ref<T>& v, std::string_view path, Value& out, std::string& error) {
        if (path.empty()) {
            out = Write(v);
            return true;
        }
        if (!v) {
            error = "the reference is null";
            return false;
        }
        return ProbeComponent(*v.get(), path, out, error);
    }
};

namespace detail {

/// Checks a data value against a field's declared range: the value of a number, the number
/// of items of an array or object, the length of a string. Other kinds pass (their type
/// check says what is wrong).
bool CheckRange(const Value& in, double minimum, double maximum, std::string& error);
/// Stops on a mistake in a type's field declarations (a programming error, found by the
/// first test that registers the type).
[[noreturn]] void FailDeclaration(const std::string& what);

/// Reads plain operation arguments: no object or template lookups are possible.
class PlainArgumentContext final : public FieldReadContext {
  public:
    GameObject* FindObject(std::string_view) override { return nullptr; }
    std::shared_ptr<const Template> FindTemplate(std::string_view) override { return nullptr; }
    bool validating() const override { return false; }
};

template <class R, class C, class Method, class... Args, size_t... I>
bool CallWithValues(Method method, C& c, const Value::Array& args, Value& result,
                    std::string& error, std::index_sequence<I...>) {
    std::tuple<std::decay_t<Args>...> values;
    PlainArgumentContext context;
    bool ok = true;
    // Reads every argument in order; the first misfit names its position.
    ((ok = ok &&
           [&] {
               if (FieldTraits<std::decay_t<Args>>::Read(args[I], std::get<I>(values), context,
                                                         error)) {
                   return true;
               }
               error = "argument " + std::to_string(I + 1) + ": " + error;
               return false;
           }()),
     ...);
    if (!ok) {
        return false;
    }
    if constexpr (std::is_void_v<R>) {
        (c.*method)(std::get<I>(values)...);
        result = Value();
    } else {
        result = FieldTraits<std::decay_t<R>>::Write((c.*method)(std::get<I>(values)...));
    }
    return true;
}

template <class C, class R, class Method, class... Args>
OperationInfo MakeOperation(std::string name, Method method) {
    OperationInfo info;
    info.name = std::move(name);
    info.arity = static_cast<int>(sizeof...(Args));
    info.returnsValue = !std::is_void_v<R>;
    info.call = [method](Component& c, const Value::Array& args, Value& result,
                         std::string& error) {
        if (args.size() != sizeof...(Args)) {
            error = "expected " + std::to_string(sizeof...(Args)) + " argument" +
                    (sizeof...(Args) == 1 ? "" : "s") + ", got " + std::to_string(args.size());
            return false;
        }
        return CallWithValues<R, C, Method, Args...>(method, static_cast<C&>(c), args, result,
                                                     error, std::index_sequence_for<Args...>{});
    };
    return info;
}

}  // namespace detail

/// Declares a component type's template-facing fields, once, for loading and for probes:
/// `list("startCoins", &DataManager::startCoins)("canCheat", &DataManager::canCheat);`
/// the limits of values and counts read from data, checked at load time:
/// `list("samples", &Terrain::samples).Range(2, 1025);` or `list.Range("samples", 2, 1025);`
/// and the operations that can be called by name with plain arguments:
/// `list.Op("AddCoins", &DataManager::AddCoins);`
template <class C>
class FieldList {
  public:
    FieldList(std::vector<FieldInfo>& fields, std::vector<OperationInfo>& operations)
        : fields_(fields), operations_(operations) {}

    /// Declares an operation; its arguments and result must be plain field types.
    template <class R, class Base, class... Args>
    FieldList& Op(std::string name, R (Base::*method)(Args...)) {
        static_assert(std::is_base_of_v<Base, C>);
        operations_.push_back(
            detail::MakeOperation<C, R, R (Base::*)(Args...), Args...>(std::move(name), method));
        return *this;
    }
    template <class R, class Base, class... Args>
    FieldList& Op(std::string name, R (Base::*method)(Args...) const) {
        static_assert(std::is_base_of_v<Base, C>);
        operations_.push_back(detail::MakeOperation<C, R, R (Base::*)(Args...) const, Args...>(
            std::move(name), method));
        return *this;
    }

    /// Declares a field read from and written to data under `name`.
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
        info.probe = [member](const Component& c, std::string_view path, Value& out,
                              std::string& error) {
            return detail::ProbeValue<M>(static_cast<const C&>(c).*member, path, out, error);
        };
        fields_.push_back(std::move(info));
        return *this;
    }

    /// Limits the field declared last: its value (numbers, enums) or its number of items
    /// (lists) or bytes (strings) must lie in [minimum, maximum] in data.
    FieldList& Range(double minimum, double maximum) {
        if (fields_.empty()) {
            detail::FailDeclaration("Range() before any field");
        }
        LimitField(fields_.back(), minimum, maximum);
        return *this;
    }
    /// Limits a field declared earlier by its name, as Range(minimum, maximum) does.
    FieldList& Range(std::string_view name, double minimum, double maximum) {
        for (FieldInfo& field : fields_) {
            if (field.name == name) {
                LimitField(field, minimum, maximum);
                return *this;
            }
        }
        detail::FailDeclaration("Range() for the undeclared field \"" + std::string(name) + "\"");
        return *this;
    }

  private:
    static void LimitField(FieldInfo& field, double minimum, double maximum) {
        field.hasRange = true;
        field.minimum = minimum;
        field.maximum = maximum;
        // The range is checked before the value is stored, so a refused value changes nothing.
        field.read = [read = std::move(field.read), minimum, maximum](Component& c, const Value& in,
                                                                      FieldReadContext& context,
                                                                      std::string& error) {
            return detail::CheckRange(in, minimum, maximum, error) && read(c, in, context, error);
        };
    }

    std::vector<FieldInfo>& fields_;
    std::vector<OperationInfo>& operations_;
};

}  // namespace engine
