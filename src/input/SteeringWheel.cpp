/*
 * Turns a pointer's circling around the wheel into a steering angle held within the limit.
 * PointerDown sets the reference angle, each Drag adds the change since the previous event, and
 * Update springs the angle back after release and shows it as the image's rotation. GetClampValue
 * hands the result out as a fraction.
 */
#include "input/SteeringWheel.h"

#include "platform/core/MathUtil.h"
#include "platform/scene/World.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/UiRect.h"

#include <algorithm>
#include <cmath>

namespace {

// Inside this distance from the centre the pointer's angle swings wildly: it turns nothing.
constexpr float kDeadRadius = 20.0f;

}  // namespace

void SteeringWheel::DeclareFields(engine::FieldList<SteeringWheel>& f) {
    f("maxSteeringAngle", &SteeringWheel::maxSteeringAngle)("wheelReleasedSpeed",
                                                            &SteeringWheel::wheelReleasedSpeed)(
        "wheelAngle", &SteeringWheel::wheelAngle)("wheelPrevAngle", &SteeringWheel::wheelPrevAngle)(
        "wheelBeginHold", &SteeringWheel::wheelBeginHold)("centerPos", &SteeringWheel::centerPos);
    f.Op("GetClampValue", &SteeringWheel::GetClampValue);
}

void SteeringWheel::Awake() {
    auto* trigger = GetComponent<engine::EventTrigger>();
    if (trigger == nullptr) {
        trigger = gameObject().AddComponent<engine::EventTrigger>();
    }
    trigger->pointerDown().Subscribe(*this, [this](const auto& e) { PointerDown(e); });
    trigger->drag().Subscribe(*this, [this](const auto& e) { Drag(e); });
    trigger->pointerUp().Subscribe(*this, [this](const auto& e) { PointerUp(e); });
}

void SteeringWheel::Start() {
    TakeCenter();
}

void SteeringWheel::TakeCenter() {
    const auto* rect = GetComponent<engine::UiRect>();
    const glm::vec3 p = rect != nullptr ? rect->position() : transform().position();
    centerPos = {p.x, p.y};
}

float SteeringWheel::PointerAngle(const glm::vec2& screenPoint) const {
    const glm::vec2 up{0.0f, 1.0f};
    const glm::vec2 to = screenPoint - centerPos;
    const float lengths = glm::length(to);
    // A point on the centre has no direction, and dividing by its length would fail.
    if (lengths < 1e-15f) {
        return 0.0f;
    }
    // Rounding can push the quotient just past 1, where acos gives NaN. Straight right and
    // straight left both give 90 degrees.
    const float cosine = std::clamp(glm::dot(up, to) / lengths, -1.0f, 1.0f);
    return std::acos(cosine) * engine::math::kRad2Deg;
}

void SteeringWheel::PointerDown(const engine::PointerEventData& event) {
    // The window may have been resized since the start: the centre is where the wheel is now.
    TakeCenter();
    wheelBeginHold = true;
    // Starting from the touched point means that grabbing the wheel does not turn it.
    wheelPrevAngle = PointerAngle(event.position);
}

void SteeringWheel::Drag(const engine::PointerEventData& event) {
    const float angle = PointerAngle(event.position);
    if (glm::length(event.position - centerPos) > kDeadRadius) {
        const float diff = angle - wheelPrevAngle;
        // The pointer angle is unsigned: on the left half it grows anticlockwise, so the
        // change counts the other way there and circling clockwise always turns right.
        if (event.position.x > centerPos.x) {
            // Example for the other half: moving from straight left (90) up to 60 is clockwise;
            // the change of -30 is subtracted and adds 30.
            wheelAngle += diff;
        } else {
            wheelAngle -= diff;
        }
        // Turning past the limit is not stored up, so reversing takes effect at once.
        wheelAngle = std::clamp(wheelAngle, -maxSteeringAngle, maxSteeringAngle);
    }
    // Updated inside the dead radius too; otherwise the angle swept there would arrive as one jump
    // on leaving it.
    wheelPrevAngle = angle;
}

void SteeringWheel::PointerUp(const engine::PointerEventData& event) {
    (void)event;
    wheelBeginHold = false;
}

float SteeringWheel::GetClampValue() const {
    return maxSteeringAngle != 0.0f ? wheelAngle / maxSteeringAngle : 0.0f;
}

void SteeringWheel::Update() {
    if (!wheelBeginHold && wheelAngle != 0.0f) {
        const float step = wheelReleasedSpeed * time().deltaTime();
        // Stops exactly at zero instead of swinging past it: at 200 degrees per second, a 0.02 s
        // frame steps 4 degrees, so 3 remaining degrees become 0.
        if (step > std::fabs(wheelAngle)) {
            wheelAngle = 0.0f;
        } else {
            wheelAngle -= step * engine::math::Sign(wheelAngle);
        }
    }
    // Negated because a positive `wheelAngle` is clockwise, while rotation about z counts
    // anticlockwise.
    transform().SetLocalRotation(engine::math::Euler({0.0f, 0.0f, -wheelAngle}));
}
