#pragma once

#include "platform/core/MathUtil.h"
#include "platform/core/Object.h"
#include "platform/core/Value.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Component;
class GameObject;
class Template;

/// What reading a field value may need: finding objects by path and templates by name.
/// During validation (no tree built yet) both return null and references only check shape.
class FieldReadContext {
  public:
    virtual ~FieldReadContext() = default;
    /// The scene object at a path: relative to the template root, or a scene path.
    virtual GameObject* FindObject(std::string_view path) = 0;
    /// A template by name, loading it if needed.
    virtual std::shared_ptr<const Template> FindTemplate(std::string_view name) = 0;
    /// True while only the shape of values is checked.
    virtual bool validating() const = 0;
};

/// A reference to a template: a name in data files, the loaded template at run time.
using TemplateRef = std::shared_ptr<const Template>;

/// How a field type reads from and writes to a Value. Specialise for new field types.
/// Read returns false and sets `error` when the value does not fit. A specialisation may
/// also offer `static bool Probe(const T&, std::string_view path, Value& out, std::string&
/// error)` to read a part of a value by a dotted path (items of a list, fields behind a
/// reference); without it only the whole value can be probed.
template <class T, class Enable = void>
struct FieldTraits;

/// Most parts a dotted probe path may have; references can form loops
/// ("leader.leader.leader..."), so longer paths are refused.
inline constexpr size_t kMaxProbeParts = 64;

/// Reads a value from a component by a dotted path: a declared field, then parts of it
/// ("tankList.0.currentHP", "tankList.length", "tankCostText.text"). Names that a Transform
/// probe knows ("position", "activeSelf", ...) read the component's object when the type
/// declares no field of that name. False with `error` when the path leads nowhere.
bool ProbeComponent(const Component& component, std::string_view path, Value& out,
                    std::string& error);
/// The same for a scene object: "position", "localPosition", "eulerAngles",
/// "localEulerAngles", "localScale", "activeSelf", "activeInHierarchy", "name", "tag",
/// "layer", or a component type name followed by a path into that component.
bool ProbeObject(const GameObject& object, std::string_view path, Value& out, std::string& error);
/// True for the names that ProbeObject reads from an object itself ("position", ...).
bool IsObjectProperty(std::string_view name);

namespace detail {

/// Splits "a.b.c" into "a" and "b.c" ("a" and "" when there is no dot).
inline std::pair<std::string_view, std::string_view> SplitProbePath(std::string_view path) {
    const size_t dot = path.find('.');
    if (dot == std::string_view::npos) {
        return {path, {}};
    }
    return {path.substr(0, dot), path.substr(dot + 1)};
}

/// Reads the part of `value` that `path` names; the whole value for an empty path.
template <class T>
bool ProbeValue(const T& value, std::string_view path, Value& out, std::string& error) {
    if constexpr (requires(std::string_view p, Value & o, std::string & e) {
                      FieldTraits<T>::Probe(value, p, o, e);
                  }) {
        return FieldTraits<T>::Probe(value, path, out, error);
    } else {
        if (!path.empty()) {
            error = "a plain value has no part \"" + std::string(SplitProbePath(path).first) + "\"";
            return false;
        }
        out = FieldTraits<T>::Write(value);
        return true;
    }
}

/// A number from data as a finite float; false with `error` when it is not one.
inline bool ReadFloat(const Value& in, float& out, std::string& error) {
    if (!in.isNumber()) {
        error = "expected a number";
        return false;
    }
    const double d = in.asNumber();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
        error = "expected a number of at most 3.4e38 in size";
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

}  // namespace detail

template <>
struct FieldTraits<bool> {
    static Value Write(const bool& v) { return Value(v); }
    static bool Read(const Value& in, bool& out, FieldReadContext&, std::string& error) {
        if (!in.isBool()) {
            error = "expected true or false";
            return false;
        }
        out = in.asBool();
        return true;
    }
};

template <>
struct FieldTraits<int> {
    static Value Write(const int& v) { return Value(v); }
    static bool Read(const Value& in, int& out, FieldReadContext&, std::string& error) {
        if (!in.isInt() || in.asInt() < INT32_MIN || in.asInt() > INT32_MAX) {
            error = "expected a 32-bit integer";
            return false;
        }
        out = static_cast<int>(in.asInt());
        return true;
    }
};

template <>
struct FieldTraits<float> {
    static Value Write(const float& v) { return Value(v); }
    static bool Read(const Value& in, float& out, FieldReadContext&, std::string& error) {
        return detail::ReadFloat(in, out, error);
    }
};

template <>
struct FieldTraits<std::string> {
    static Value Write(const std::string& v) { return Value(v); }
    static bool Read(const Value& in, std::string& out, FieldReadContext&, std::string& error) {
        if (!in.isString()) {
            error = "expected a string";
            return false;
        }
        out = in.asString();
        return true;
    }
};

/// Enums are stored as their integer values (within the range of the underlying type; a
/// field's declared Range narrows it to the enumerators).
template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static Value Write(const E& v) { return Value(static_cast<int64_t>(v)); }
    static bool Read(const Value& in, E& out, FieldReadContext&, std::string& error) {
        using U = std::underlying_type_t<E>;
        static_assert(sizeof(U) <= sizeof(int32_t), "enum fields hold 32-bit values");
        if (!in.isInt() || in.asInt() < static_cast<int64_t>(std::numeric_limits<U>::min()) ||
            in.asInt() > static_cast<int64_t>(std::numeric_limits<U>::max())) {
            error = "expected an integer";
            return false;
        }
        out = static_cast<E>(static_cast<U>(in.asInt()));
        return true;
    }
};

namespace detail {
template <int N>
bool ReadFloats(const Value& in, float* out, std::string& error) {
    if (!in.isArray() || in.asArray().size() != N) {
        error = "expected an array of " + std::to_string(N) + " numbers";
        return false;
    }
    for (int i = 0; i < N; ++i) {
        if (!in.asArray()[i].isNumber()) {
            error = "expected an array of " + std::to_string(N) + " numbers";
            return false;
        }
        if (!ReadFloat(in.asArray()[i], out[i], error)) {
            error = "item " + std::to_string(i) + ": " + error;
            return false;
        }
    }
    return true;
}
template <int N>
Value WriteFloats(const float* in) {
    Value::Array array;
    for (int i = 0; i < N; ++i) {
        array.emplace_back(in[i]);
    }
    return Value(std::move(array));
}
}  // namespace detail

template <>
struct FieldTraits<glm::vec2> {
    static Value Write(const glm::vec2& v) { return detail::WriteFloats<2>(&v.x); }
    static bool Read(const Value& in, glm::vec2& out, FieldReadContext&, std::string& error) {
        return detail::ReadFloats<2>(in, &out.x, error);
    }
};

template <>
struct FieldTraits<glm::vec3> {
    static Value Write(const glm::vec3& v) { return detail::WriteFloats<3>(&v.x); }
    static bool Read(const Value& in, glm::vec3& out, FieldReadContext&, std::string& error) {
        return detail::ReadFloats<3>(in, &out.x, error);
    }
};

/// Colours and other 4-vectors.
template <>
struct FieldTraits<glm::vec4> {
    static Value Write(const glm::vec4& v) { return detail::WriteFloats<4>(&v.x); }
    static bool Read(const Value& in, glm::vec4& out, FieldReadContext&, std::string& error) {
        return detail::ReadFloats<4>(in, &out.x, error);
    }
};

/// Rotations are written as Euler angles in degrees.
template <>
struct FieldTraits<glm::quat> {
    static Value Write(const glm::quat& v) {
        const glm::vec3 e = math::EulerAngles(v);
        return detail::WriteFloats<3>(&e.x);
    }
    static bool Read(const Value& in, glm::quat& out, FieldReadContext&, std::string& error) {
        glm::vec3 e;
        if (!detail::ReadFloats<3>(in, &e.x, error)) {
            return false;
        }
        out = math::Euler(e);
        return true;
    }
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static Value Write(const std::vector<T>& v) {
        Value::Array array;
        array.reserve(v.size());
        for (const auto& item : v) {
            array.push_back(FieldTraits<T>::Write(item));
        }
        return Value(std::move(array));
    }
    static bool Read(const Value& in, std::vector<T>& out, FieldReadContext& context,
                     std::string& error) {
        if (!in.isArray()) {
            error = "expected an array";
            return false;
        }
        std::vector<T> result(in.asArray().size());
        for (size_t i = 0; i < result.size(); ++i) {
            T item{};
            if (!FieldTraits<T>::Read(in.asArray()[i], item, context, error)) {
                error = "item " + std::to_string(i) + ": " + error;
                return false;
            }
            result[i] = std::move(item);
        }
        out = std::move(result);
        return true;
    }
    /// "length" is the number of items; a number picks an item, and the rest of the path
    /// goes on into it.
    static bool Probe(const std::vector<T>& v, std::string_view path, Value& out,
                      std::string& error) {
        if (path.empty()) {
            out = Write(v);
            return true;
        }
        const auto [head, rest] = detail::SplitProbePath(path);
        if (head == "length") {
            if (!rest.empty()) {
                error = "a plain value has no part \"" + std::string(rest) + "\"";
                return false;
            }
            out = Value(static_cast<int64_t>(v.size()));
            return true;
        }
        size_t index = 0;
        const auto [end, ec] = std::from_chars(head.data(), head.data() + head.size(), index);
        if (ec != std::errc() || end != head.data() + head.size() || head.empty()) {
            error = "expected an item number or \"length\", got \"" + std::string(head) + "\"";
            return false;
        }
        if (index >= v.size()) {
            error = "no item " + std::string(head) + " (length " + std::to_string(v.size()) + ")";
            return false;
        }
        const T& item = v[index];
        return detail::ProbeValue<T>(item, rest, out, error);
    }
};

namespace detail {
/// Reads {"ref": "path"} or null into the object it names.
bool ReadObjectRef(const Value& in, GameObject*& out, FieldReadContext& context,
                   std::string& error);
/// Writes the path of an object, or null.
Value WriteObjectRef(const GameObject* object);
/// The component of a registered type T on an object (declared in TypeRegistry.h).
}  // namespace detail

/// A template reference: the template's name, or null.
template <>
struct FieldTraits<TemplateRef> {
    static Value Write(const TemplateRef& v);
    static bool Read(const Value& in, TemplateRef& out, FieldReadContext& context,
                     std::string& error);
};

}  // namespace engine
