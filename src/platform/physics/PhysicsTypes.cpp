/*
 * Converts small physics settings structs to and from objects of named floats. Each FieldTraits
 * pairs a table of key names with an array of pointers to the struct's members and passes both to
 * two shared helpers. Names and pointers match only by position, so both lists need the same order
 * and length.
 */
#include "platform/physics/PhysicsTypes.h"

namespace engine {

namespace detail {

// Sets the float behind each key found and leaves those whose keys are absent as they were. It
// stops at the first unknown key or unreadable value, when earlier floats may already be written,
// so callers pass pointers into a copy.
bool ReadNamedFloats(const Value& in, const char* const* names, float* const* out, int count,
                     std::string& error) {
    if (!in.isObject()) {
        error = "expected an object";
        return false;
    }
    for (const auto& [key, value] : in.asObject()) {
        int index = -1;
        for (int i = 0; i < count; ++i) {
            if (key == names[i]) {
                index = i;
            }
        }
        // An unknown key fails the read, so a misspelt name is reported instead of quietly leaving
        // the old value.
        if (index < 0) {
            error = "unknown key '" + key + "'";
            return false;
        }
        if (!ReadFloat(value, *out[index], error)) {
            error = "'" + key + "': " + error;
            return false;
        }
    }
    return true;
}

// Writes every float, even one at its default, so reading the result back does not depend on
// defaults.
Value WriteNamedFloats(const char* const* names, const float* const* in, int count) {
    Value::Object object;
    for (int i = 0; i < count; ++i) {
        object.emplace(names[i], Value(*in[i]));
    }
    return Value(std::move(object));
}

}  // namespace detail

namespace {
// Shared by JointSpring and WheelSpring, so a changed name alters the keys of both.
constexpr const char* kSpringNames[] = {"spring", "damper", "targetPosition"};
constexpr const char* kLimitNames[] = {"min", "max"};
constexpr const char* kCurveNames[] = {"extremumSlip", "extremumValue", "asymptoteSlip",
                                       "asymptoteValue", "stiffness"};
}  // namespace

Value FieldTraits<JointSpring>::Write(const JointSpring& v) {
    const float* in[] = {&v.spring, &v.damper, &v.targetPosition};
    return detail::WriteNamedFloats(kSpringNames, in, 3);
}
bool FieldTraits<JointSpring>::Read(const Value& in, JointSpring& out, FieldReadContext&,
                                    std::string& error) {
    // Starting from the current value makes partial input work: an object with only damper = 5
    // keeps the other two floats. On failure the copy is dropped and out stays unchanged.
    JointSpring v = out;
    float* fields[] = {&v.spring, &v.damper, &v.targetPosition};
    if (!detail::ReadNamedFloats(in, kSpringNames, fields, 3, error)) {
        return false;
    }
    out = v;
    return true;
}

Value FieldTraits<JointLimits>::Write(const JointLimits& v) {
    const float* in[] = {&v.min, &v.max};
    return detail::WriteNamedFloats(kLimitNames, in, 2);
}
bool FieldTraits<JointLimits>::Read(const Value& in, JointLimits& out, FieldReadContext&,
                                    std::string& error) {
    JointLimits v = out;
    float* fields[] = {&v.min, &v.max};
    if (!detail::ReadNamedFloats(in, kLimitNames, fields, 2, error)) {
        return false;
    }
    out = v;
    return true;
}

Value FieldTraits<WheelSpring>::Write(const WheelSpring& v) {
    const float* in[] = {&v.spring, &v.damper, &v.targetPosition};
    return detail::WriteNamedFloats(kSpringNames, in, 3);
}
bool FieldTraits<WheelSpring>::Read(const Value& in, WheelSpring& out, FieldReadContext&,
                                    std::string& error) {
    WheelSpring v = out;
    float* fields[] = {&v.spring, &v.damper, &v.targetPosition};
    if (!detail::ReadNamedFloats(in, kSpringNames, fields, 3, error)) {
        return false;
    }
    out = v;
    return true;
}

Value FieldTraits<WheelFrictionCurve>::Write(const WheelFrictionCurve& v) {
    const float* in[] = {&v.extremumSlip, &v.extremumValue, &v.asymptoteSlip, &v.asymptoteValue,
                         &v.stiffness};
    return detail::WriteNamedFloats(kCurveNames, in, 5);
}
bool FieldTraits<WheelFrictionCurve>::Read(const Value& in, WheelFrictionCurve& out,
                                           FieldReadContext&, std::string& error) {
    WheelFrictionCurve v = out;
    // A new field needs a name, a pointer in both Write and Read, and a higher count; with the old
    // count its key would be rejected as unknown.
    float* fields[] = {&v.extremumSlip, &v.extremumValue, &v.asymptoteSlip, &v.asymptoteValue,
                       &v.stiffness};
    if (!detail::ReadNamedFloats(in, kCurveNames, fields, 5, error)) {
        return false;
    }
    out = v;
    return true;
}

}  // namespace engine
