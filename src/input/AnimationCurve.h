#pragma once

#include "platform/scene/FieldTraits.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

/// A key-framed curve: keys of (time, value, in-tangent, out-tangent), in ascending time,
/// joined by cubic Hermite segments; before the first key and after the last the curve holds
/// that key's value. Data files write it as a list of such 4-number keys.
class AnimationCurve {
  public:
    /// The keys, ascending in time.
    std::vector<glm::vec4> keys;

    AnimationCurve() = default;
    /// A curve through the given keys.
    explicit AnimationCurve(std::vector<glm::vec4> curveKeys) : keys(std::move(curveKeys)) {}

    /// The curve's value at `t`; 0 for a curve without keys.
    float Evaluate(float t) const;
};

namespace engine {

/// Curves read and write as their key list; keys must ascend in time.
template <>
struct FieldTraits<AnimationCurve> {
    static Value Write(const AnimationCurve& curve) {
        return FieldTraits<std::vector<glm::vec4>>::Write(curve.keys);
    }
    static bool Read(const Value& in, AnimationCurve& out, FieldReadContext& context,
                     std::string& error) {
        std::vector<glm::vec4> keys;
        if (!FieldTraits<std::vector<glm::vec4>>::Read(in, keys, context, error)) {
            return false;
        }
        for (size_t i = 1; i < keys.size(); ++i) {
            if (!(keys[i].x > keys[i - 1].x)) {
                error = "key " + std::to_string(i) + ": times must ascend";
                return false;
            }
        }
        out.keys = std::move(keys);
        return true;
    }
};

}  // namespace engine
