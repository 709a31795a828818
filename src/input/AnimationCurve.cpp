/*
 * Guards the Hermite evaluation so that an empty key list yields 0.
 */
#include "input/AnimationCurve.h"

#include "platform/core/HermiteCurve.h"

float AnimationCurve::Evaluate(float t) const {
    return keys.empty() ? 0.0f : engine::EvaluateHermite(keys, t);
}
