#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

/// A JSON-like data value: the common language of data files, template fields and probes.
/// Objects keep their keys sorted, so written output is deterministic.
class Value {
  public:
    using Array = std::vector<Value>;
    using Object = std::map<std::string, Value, std::less<>>;

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : data_(b) {}
    Value(int i) : data_(int64_t{i}) {}
    Value(int64_t i) : data_(i) {}
    /// Whole numbers above the int64 range are kept exactly (seeds use all 64 bits).
    Value(uint64_t u) {
        if (u <= static_cast<uint64_t>(INT64_MAX)) {
            data_ = static_cast<int64_t>(u);
        } else {
            data_ = u;
        }
    }
    Value(double d) : data_(d) {}
    Value(float f) : data_(static_cast<double>(f)) {}
    Value(const char* s) : data_(std::string(s)) {}
    Value(std::string s) : data_(std::move(s)) {}
    Value(std::string_view s) : data_(std::string(s)) {}
    Value(Array a) : data_(std::move(a)) {}
    Value(Object o) : data_(std::move(o)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(data_); }
    bool isBool() const { return std::holds_alternative<bool>(data_); }
    /// True for whole numbers that fit int64.
    bool isInt() const { return std::holds_alternative<int64_t>(data_); }
    /// True for whole numbers from 0 to UINT64_MAX.
    bool isUint64() const {
        return (isInt() && asInt() >= 0) || std::holds_alternative<uint64_t>(data_);
    }
    /// True for whole and floating-point numbers.
    bool isNumber() const {
        return isInt() || std::holds_alternative<double>(data_) ||
               std::holds_alternative<uint64_t>(data_);
    }
    bool isString() const { return std::holds_alternative<std::string>(data_); }
    bool isArray() const { return std::holds_alternative<Array>(data_); }
    bool isObject() const { return std::holds_alternative<Object>(data_); }

    bool asBool() const { return std::get<bool>(data_); }
    int64_t asInt() const { return std::get<int64_t>(data_); }
    /// A whole number from 0 to UINT64_MAX (see isUint64).
    uint64_t asUint64() const {
        return isInt() ? static_cast<uint64_t>(asInt()) : std::get<uint64_t>(data_);
    }
    /// A number as double (whole numbers convert).
    double asNumber() const {
        if (isInt()) {
            return static_cast<double>(asInt());
        }
        if (const auto* u = std::get_if<uint64_t>(&data_)) {
            return static_cast<double>(*u);
        }
        return std::get<double>(data_);
    }
    const std::string& asString() const { return std::get<std::string>(data_); }
    const Array& asArray() const { return std::get<Array>(data_); }
    Array& asArray() { return std::get<Array>(data_); }
    const Object& asObject() const { return std::get<Object>(data_); }
    Object& asObject() { return std::get<Object>(data_); }

    /// Member of an object, or null when absent or when this is not an object.
    const Value* Find(std::string_view key) const;
    /// Name of the kind of value ("null", "bool", "integer", "number", "string", "array",
    /// "object").
    std::string_view KindName() const;

    bool operator==(const Value& other) const = default;

  private:
    std::variant<std::monostate, bool, int64_t, double, std::string, Array, Object, uint64_t> data_;
};

}  // namespace engine
