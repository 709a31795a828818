#pragma once

#include "platform/core/MathUtil.h"
#include "platform/core/Object.h"
#include "platform/core/Value.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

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
/// Read returns false and sets `error` when the value does not fit.
template <class T, class Enable = void>
struct FieldTraits;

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
        if (!in.isNumber()) {
            error = "expected a number";
            return false;
        }
        out = static_cast<float>(in.asNumber());
        return true;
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

/// Enums are stored as their integer values.
template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static Value Write(const E& v) { return Value(static_cast<int64_t>(v)); }
    static bool Read(const Value& in, E& out, FieldReadContext&, std::string& error) {
        if (!in.isInt()) {
            error = "expected an integer";
            return false;
        }
        out = static_cast<E>(in.asInt());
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
        out[i] = static_cast<float>(in.asArray()[i].asNumber());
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
