/*
 * Turns a wheel about its local Y axis by the angle its track moved this frame, scaled by a ratio
 * of radii. Start picks the track once: a scrolling track of the wheel's own side if the tank's
 * record holds one, otherwise a static track component of Type 9. The ratio is measured at that
 * moment and not refreshed in Update. Awake has to settle the side before Start, because both the
 * choice of track and the choice of reference radius depend on it. When the track of that side
 * breaks, the component resizes the sphere collider and removes itself.
 */
#include "vehicle/Static_Wheel_CS.h"

#include "platform/core/Log.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/World.h"
#include "vehicle/MainBody_Setting_CS.h"
#include "vehicle/Static_Track_CS.h"
#include "vehicle/TankProp.h"
#include "vehicle/Tank_ID_Control_CS.h"
#include "vehicle/Track_Scroll_CS.h"

#include <vector>

namespace Halvard::Gearwork {

namespace {

// Half the width of an object's mesh along its X axis: the radius of a wheel turning about Y.
float MeshRadius(const engine::GameObject& object) {
    // Measured on the mesh bounds alone, so a scale on the object's transform does not enter. No
    // renderer or no mesh gives 0.
    const auto* renderer = object.GetComponent<engine::MeshRenderer>();
    return renderer != nullptr && renderer->mesh ? renderer->mesh->bounds().extents.x : 0.0f;
}

// A smaller wheel turns faster: reference 0.5 and own 0.25 give 2. An own radius of 0 or less
// gives 0, which keeps the wheel still instead of dividing by zero.
float Ratio(float reference, float own) {
    return own > 0.0f ? reference / own : 0.0f;
}

}  // namespace

void Static_Wheel_CS::DeclareFields(engine::FieldList<Static_Wheel_CS>& f) {
    f("Radius_Offset", &Static_Wheel_CS::Radius_Offset)("isLeft", &Static_Wheel_CS::isLeft)(
        "staticTrackRate", &Static_Wheel_CS::staticTrackRate)("scrollTrackRate",
                                                              &Static_Wheel_CS::scrollTrackRate)(
        "bodyScript", &Static_Wheel_CS::bodyScript)("staticTrackScript",
                                                    &Static_Wheel_CS::staticTrackScript)(
        "scrollTrackScript", &Static_Wheel_CS::scrollTrackScript);
    // Track_Break_CS broadcasts this operation by name, so the text has to match the one sent
    // there.
    f.Op("TrackBroken_Linkage", &Static_Wheel_CS::TrackBroken_Linkage);
}

void Static_Wheel_CS::Awake() {
    thisTransform = &transform();
    // The comparison is exact: a Z angle of 180, or even a tiny remainder, makes this a right
    // wheel.
    isLeft = transform().localEulerAngles().z == 0.0f;
}

void Static_Wheel_CS::Start() {
    const auto* top = transform().root().gameObject().GetComponent<Tank_ID_Control_CS>();
    const TankProp* prop = top != nullptr ? top->Stored_TankProp.get() : nullptr;
    if (prop != nullptr) {
        bodyScript = prop->bodyScript;
        // False means that this component is already being destroyed, so Start must not go on to
        // link anything. A track of the other side returns true and the search continues.
        if (prop->leftScrollTrackScript && !TryScrollTrack(prop->leftScrollTrackScript.get())) {
            return;
        }
        if (prop->rightScrollTrackScript && !TryScrollTrack(prop->rightScrollTrackScript.get())) {
            return;
        }
    }
    // Also reached when the tank has no record; bodyScript is then not set here, and an empty one
    // makes the search begin at the root.
    if (!scrollTrackScript) {
        LinkStaticTrack();
    }
}

bool Static_Wheel_CS::TryScrollTrack(Track_Scroll_CS* track) {
    if (!track->Reference_Wheel) {
        engine::Log::Warning("Static_Wheel can not find the reference wheel in the Scroll_Tracks.");
        world().Destroy(*this);
        return false;
    }
    // A wheel follows only the track of its own side.
    if ((isLeft && track->Direction != 0) || (!isLeft && track->Direction != 1)) {
        return true;
    }
    scrollTrackScript = track;
    // With an offset of 0.05, a reference mesh of 0.45 and an own mesh of 0.2, this is 0.5 / 0.25
    // = 2.
    scrollTrackRate = Ratio(MeshRadius(*track->Reference_Wheel) + Radius_Offset,
                            MeshRadius(gameObject()) + Radius_Offset);
    return true;
}

void Static_Wheel_CS::LinkStaticTrack() {
    // The track parent of linked pieces in the main body's subtree (or the tank's).
    const engine::GameObject* base =
        bodyScript ? &bodyScript->gameObject() : &transform().root().gameObject();
    std::vector<Static_Track_CS*> tracks;
    base->GetComponentsInChildren(tracks);
    for (Static_Track_CS* track : tracks) {
        // The first match wins. Without one the reference stays empty and Update leaves the wheel
        // as it is.
        if (track->Type == 9) {
            staticTrackScript = track;
            staticTrackRate = Ratio(isLeft ? track->Reference_Radius_L : track->Reference_Radius_R,
                                    MeshRadius(gameObject()) + Radius_Offset);
            return;
        }
    }
}

void Static_Wheel_CS::Update() {
    const MainBody_Setting_CS* body = bodyScript.get();
    // Turning is for show, so a hidden tank skips it; the angle missed meanwhile is not made up
    // later.
    if (body != nullptr && !body->visibleFlag) {
        return;
    }
    float turn = 0.0f;
    if (const Track_Scroll_CS* scroll = scrollTrackScript.get()) {
        turn = scroll->Delta_Ang * scrollTrackRate;
    } else if (const Static_Track_CS* track = staticTrackScript.get();
               track != nullptr && track->isActiveAndEnabled()) {
        turn = (isLeft ? track->Delta_Ang_L : track->Delta_Ang_R) * staticTrackRate;
    } else {
        return;
    }
    glm::vec3 angles = thisTransform->localEulerAngles();
    // A track angle of 3 at a rate of 2 takes Y from 90 to 84.
    angles.y -= turn;
    thisTransform->SetLocalEulerAngles(angles);
}

void Static_Wheel_CS::TrackBroken_Linkage(int direction) {
    if (!((isLeft && direction == 0) || (!isLeft && direction == 1))) {
        return;
    }
    const auto* renderer = GetComponent<engine::MeshRenderer>();
    auto* sphere = GetComponent<engine::SphereCollider>();
    if (renderer != nullptr && renderer->mesh && sphere != nullptr) {
        // Radius_Offset is left out here: with the track gone, the bare rim meets the ground.
        sphere->SetRadius(renderer->mesh->bounds().extents.x);
    }
    world().Destroy(*this);
}

}  // namespace Halvard::Gearwork
