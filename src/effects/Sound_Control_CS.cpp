/*
 * Turns vehicle motion into the pitch and volume of one audio source, with Type choosing the path.
 * Awake readies the source, Start finds the tank's body and the wheels to measure, and FixedUpdate
 * then runs Engine, Impact or Motor once per physics step. Engine and Motor steer a loop that was
 * started silent, while Impact starts a one-shot through a coroutine and waits for isPrepared
 * before the next. Removal sets removed_, which Start and FixedUpdate test before doing anything
 * else.
 */
#include "effects/Sound_Control_CS.h"

#include "combat/SimpleTank.h"
#include "effects/MotorSources.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"
#include "vehicle/TankProp.h"
#include "vehicle/Tank_ID_Control_CS.h"
#include "vehicle/Track_Scroll_CS.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

namespace Halvard::Gearwork {

namespace {

// Steps toward the target by at most maxDelta and lands on it exactly: from 0.5 toward 1 with a
// step of 0.04 gives 0.54, while from 0.98 it gives 1, so the value does not swing around its
// target.
float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) {
        return target;
    }
    return current + (target > current ? maxDelta : -maxDelta);
}

// The scene object behind a track's reference wheel, whichever handle the track keeps.
[[maybe_unused]] engine::GameObject* ObjectOf(engine::GameObject* object) {
    return object;
}
[[maybe_unused]] engine::GameObject* ObjectOf(engine::Transform* transform) {
    return transform != nullptr ? &transform->gameObject() : nullptr;
}
// Mean rim speed of one side's wheel colliders (units per second, either direction).
float RimSpeed(const std::vector<engine::Ref<engine::WheelCollider>>& wheels) {
    float sum = 0.0f;
    int count = 0;
    for (const engine::Ref<engine::WheelCollider>& wheel : wheels) {
        if (wheel) {
            // Revolutions per minute times 2 pi / 60 gives radians per second, and times the
            // radius the rim speed: 60 rpm on a radius of 0.5 is about 3.14. The abs keeps wheels
            // turning opposite ways from cancelling out.
            sum += std::abs(wheel->rpm()) * (2.0f * glm::pi<float>() / 60.0f) * wheel->radius();
            ++count;
        }
    }
    // Only live references were counted, so a lost wheel does not pull the mean down; a side with
    // none reads 0.
    return count > 0 ? sum / static_cast<float>(count) : 0.0f;
}

// Unwraps the reference and lets the pointer type pick one of the overloads above. They must stay
// declared before this template, or the call inside it would not find them.
template <class T>
engine::GameObject* ObjectOf(const engine::Ref<T>& ref) {
    return ObjectOf(ref.get());
}

// The track's reference wheel; `known` is false while scrolling tracks carry none at all.
template <class Track>
engine::GameObject* ReferenceWheel(const Track& track, bool& known) {
    // Decided at compile time, so the code builds whether or not the track type has this member. A
    // null result with `known` true means the member exists but is unset.
    if constexpr (requires { track.Reference_Wheel; }) {
        known = true;
        return ObjectOf(track.Reference_Wheel);
    } else {
        known = false;
        return nullptr;
    }
}

}  // namespace

void Sound_Control_CS::DeclareFields(engine::FieldList<Sound_Control_CS>& f) {
    f("Type", &Sound_Control_CS::Type)("Max_Velocity", &Sound_Control_CS::Max_Velocity)(
        "Min_Engine_Pitch", &Sound_Control_CS::Min_Engine_Pitch)(
        "Max_Engine_Pitch", &Sound_Control_CS::Max_Engine_Pitch)(
        "Min_Engine_Volume", &Sound_Control_CS::Min_Engine_Volume)(
        "Max_Engine_Volume", &Sound_Control_CS::Max_Engine_Volume)(
        "Left_Wheel_Rigidbody", &Sound_Control_CS::Left_Wheel_Rigidbody)(
        "Right_Wheel_Rigidbody", &Sound_Control_CS::Right_Wheel_Rigidbody)(
        "leftRadius", &Sound_Control_CS::leftRadius)("rightRadius", &Sound_Control_CS::rightRadius)(
        "currentRate", &Sound_Control_CS::currentRate)(
        "Left_Velocity", &Sound_Control_CS::Left_Velocity)("Right_Velocity",
                                                           &Sound_Control_CS::Right_Velocity)(
        "Min_Impact", &Sound_Control_CS::Min_Impact)("Max_Impact", &Sound_Control_CS::Max_Impact)(
        "Min_Impact_Pitch", &Sound_Control_CS::Min_Impact_Pitch)(
        "Max_Impact_Pitch", &Sound_Control_CS::Max_Impact_Pitch)(
        "Min_Impact_Volume", &Sound_Control_CS::Min_Impact_Volume)(
        "Max_Impact_Volume", &Sound_Control_CS::Max_Impact_Volume)(
        "previousVelocity", &Sound_Control_CS::previousVelocity)(
        "isPrepared", &Sound_Control_CS::isPrepared)("bodyRigidbody",
                                                     &Sound_Control_CS::bodyRigidbody)(
        "clipLength", &Sound_Control_CS::clipLength)("Max_Motor_Volume",
                                                     &Sound_Control_CS::Max_Motor_Volume)(
        "turretScript", &Sound_Control_CS::turretScript)("cannonScript",
                                                         &Sound_Control_CS::cannonScript)(
        "thisAudioSource", &Sound_Control_CS::thisAudioSource)("isPlayer",
                                                               &Sound_Control_CS::isPlayer);
    f.Op("TurretBroken_Linkage", &Sound_Control_CS::TurretBroken_Linkage)
        .Op("MainBodyBroken_Linkage", &Sound_Control_CS::MainBodyBroken_Linkage);
}

void Sound_Control_CS::Awake() {
    engine::AudioSource* source = GetComponent<engine::AudioSource>();
    if (source == nullptr) {
        engine::Log::Error("AudioSource cannot be found in {}", gameObject().name());
        // Makes Start and FixedUpdate return at once if they are still called after this.
        removed_ = true;
        world().Destroy(*this);
        return;
    }
    thisAudioSource = source;
    source->playOnAwake = false;
    switch (Type) {
        case 0:
            source->loop = true;
            // The loop runs silently from here; the physics steps later change its pitch and
            // volume without restarting it.
            source->volume = 0.0f;
            source->Play();
            break;
        case 1:
            source->loop = false;
            // Later used as the pause before another impact may sound; without a clip it is 0.
            clipLength = source->clip ? source->clip->length() : 0.0f;
            break;
        case 2:
            source->loop = true;
            source->volume = 0.0f;
            source->Play();
            turretScript = GetComponent<Turret_Horizontal_CS>();
            break;
        case 3:
            source->loop = true;
            source->volume = 0.0f;
            source->Play();
            cannonScript = GetComponent<Cannon_Vertical_CS>();
            break;
        default:
            break;
    }
}

void Sound_Control_CS::Start() {
    if (removed_) {
        return;
    }
    const Tank_ID_Control_CS* top = GetComponentInParent<Tank_ID_Control_CS>();
    const TankProp* prop = top != nullptr ? top->Stored_TankProp.get() : nullptr;
    // With no Tank_ID_Control_CS found this is false, and FixedUpdate then runs only the engine
    // type.
    isPlayer = top != nullptr && top->isPlayer;
    if (prop != nullptr) {
        bodyRigidbody = prop->bodyRigidbody;
    }
    if (Type != 0) {
        return;
    }
    if (prop != nullptr) {
        // A false result means Prepare has already stopped the sound and removed this component,
        // so the rest of the setup is skipped.
        if (prop->leftScrollTrackScript && !Prepare(*prop->leftScrollTrackScript)) {
            return;
        }
        if (prop->rightScrollTrackScript) {
            Prepare(*prop->rightScrollTrackScript);
        }
    }
    // The wheel colliders are used only when neither side has a body to measure. One body is
    // enough to stay with the reference wheels, and the empty side then reads 0.
    if (!Left_Wheel_Rigidbody && !Right_Wheel_Rigidbody) {
        wheelDrive_ = GetComponentInParent<SimpleTank>();
    }
}

// Takes a track's reference wheel as the speed source for its side. A true result does not promise
// a wheel: it also covers track types without that member, where the wheel fields keep their
// values.
bool Sound_Control_CS::Prepare(const Track_Scroll_CS& track) {
    bool known = false;
    engine::GameObject* wheel = ReferenceWheel(track, known);
    if (!known) {
        // Scrolling tracks that name no reference wheel at all: the wheels set on the
        // component itself are measured.
        return true;
    }
    if (wheel == nullptr) {
        engine::Log::Warning("Reference Wheels for the engine sound can not be found.");
        StopAndRemove();
        return false;
    }
    auto* collider = wheel->GetComponent<engine::SphereCollider>();
    // Without a sphere collider the radius is 0, which makes this side's speed 0 in Engine.
    const float radius = collider != nullptr ? collider->radius() : 0.0f;
    // Direction 0 fills the left side, any other value the right.
    if (track.Direction != 0) {
        Right_Wheel_Rigidbody = wheel->GetComponent<engine::Rigidbody>();
        rightRadius = radius;
    } else {
        Left_Wheel_Rigidbody = wheel->GetComponent<engine::Rigidbody>();
        leftRadius = radius;
    }
    return true;
}

void Sound_Control_CS::FixedUpdate() {
    if (removed_ || !thisAudioSource) {
        return;
    }
    switch (Type) {
        case 0:
            Engine();
            break;
        case 1:
            if (isPlayer) {
                Impact();
            }
            break;
        case 2:
            if (isPlayer && turretScript) {
                Motor(turretScript->Is_Moving, turretScript->Current_Rate);
            }
            break;
        case 3:
            if (isPlayer && cannonScript) {
                Motor(cannonScript->Is_Moving, cannonScript->Current_Rate);
            }
            break;
        default:
            break;
    }
}

void Sound_Control_CS::Engine() {
    if (wheelDrive_) {
        Left_Velocity = RimSpeed(wheelDrive_->leftWheelColliders);
        Right_Velocity = RimSpeed(wheelDrive_->rightWheelColliders);
    } else {
        // Angular speed times radius gives the rim speed. The length has no sign, so reversing
        // sounds the same as driving forward.
        Left_Velocity = Left_Wheel_Rigidbody
                            ? glm::length(Left_Wheel_Rigidbody->angularVelocity()) * leftRadius
                            : 0.0f;
        Right_Velocity = Right_Wheel_Rigidbody
                             ? glm::length(Right_Wheel_Rigidbody->angularVelocity()) * rightRadius
                             : 0.0f;
    }
    // A zero top speed in a template would make the target infinite: the engine then idles.
    const float target =
        Max_Velocity > 0.0f ? (Left_Velocity + Right_Velocity) * 0.5f / Max_Velocity : 0.0f;
    // The engine revs up faster than it slows down.
    const float step = time().fixedDeltaTime();
    // The rate climbs by 2 per second and falls by 0.75, so 0 to 1 takes half a second and 1 to 0
    // about 1.33 s. With Max_Velocity 7, rim speeds of 3 and 4 average 3.5 and give a target of
    // 0.5.
    currentRate =
        MoveTowards(currentRate, target, target > currentRate ? step * 2.0f : step * 0.75f);
    // Above Max_Velocity the rate can pass 1, and only this copy is limited. At 0.5 the default
    // ranges give pitch 1.5 and volume 0.45.
    const float c = std::clamp(currentRate, 0.0f, 1.0f);
    thisAudioSource->pitch = Min_Engine_Pitch + (Max_Engine_Pitch - Min_Engine_Pitch) * c;
    thisAudioSource->volume = Min_Engine_Volume + (Max_Engine_Volume - Min_Engine_Volume) * c;
}

void Sound_Control_CS::Impact() {
    if (!bodyRigidbody) {
        return;
    }
    const float v = bodyRigidbody->velocity().y;
    // Jolts up and down count alike: going from -0.4 to 0 is a change of 0.4, above the default
    // threshold of 0.25.
    const float change = std::abs(previousVelocity - v);
    if (isPrepared && change > Min_Impact) {
        isPrepared = false;
        StartRoutine(ImpactRoutine(change));
    }
    // Stored on each step with a body, even while a sound is playing, so the next comparison spans
    // one step and not the whole wait.
    previousVelocity = v;
}

engine::Routine Sound_Control_CS::ImpactRoutine(float strength) {
    // With the default Max_Impact of 0.5, a change of 0.4 gives k = 0.8, hence pitch 0.86 and
    // volume 0.42. A Max_Impact of 0 or less counts as full strength and avoids the division.
    const float k = Max_Impact > 0.0f ? std::clamp(strength / Max_Impact, 0.0f, 1.0f) : 1.0f;
    thisAudioSource->pitch = Min_Impact_Pitch + (Max_Impact_Pitch - Min_Impact_Pitch) * k;
    thisAudioSource->volume = Min_Impact_Volume + (Max_Impact_Volume - Min_Impact_Volume) * k;
    thisAudioSource->Play();
    // Further jolts during this wait start nothing, because isPrepared is still false.
    co_await engine::WaitSeconds{clipLength};
    isPrepared = true;
}

void Sound_Control_CS::Motor(bool moving, float rate) {
    // A stopped motor falls silent at once; only a running one glides to its volume.
    if (!moving) {
        thisAudioSource->volume = 0.0f;
        return;
    }
    // The upper bound is held at 0 or more because std::clamp needs its low bound not to exceed
    // the high one; a negative Max_Motor_Volume thus gives silence.
    const float target = std::clamp(Max_Motor_Volume * std::min(std::abs(rate), 1.0f), 0.0f,
                                    std::max(Max_Motor_Volume, 0.0f));
    // Moves by 0.8 per second, so silence to the default maximum of 0.5 takes 0.625 s at full
    // rate.
    thisAudioSource->volume =
        MoveTowards(thisAudioSource->volume, target, time().fixedDeltaTime() * 0.8f);
}

void Sound_Control_CS::StopAndRemove() {
    if (thisAudioSource) {
        thisAudioSource->Stop();
    }
    removed_ = true;
    world().Destroy(*this);
}

void Sound_Control_CS::TurretBroken_Linkage() {
    StopAndRemove();
}

// Type 1 survives this message, whereas TurretBroken_Linkage makes no exception and removes
// whichever type receives it.
void Sound_Control_CS::MainBodyBroken_Linkage() {
    if (Type != 1) {
        StopAndRemove();
    }
}

}  // namespace Halvard::Gearwork
