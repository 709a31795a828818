/*
 * Moves a belt's texture by the turn of a reference wheel. Awake settles the wheel, the material
 * and the side, and Start fetches the main body whose visibility gates the work. Each Update turns
 * the wheel's change of angle into an offset, using the angle kept from the last measured frame.
 */
#include "vehicle/Track_Scroll_CS.h"

#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/World.h"
#include "vehicle/MainBody_Setting_CS.h"
#include "vehicle/TankProp.h"
#include "vehicle/Tank_ID_Control_CS.h"

namespace Halvard::Gearwork {

void Track_Scroll_CS::DeclareFields(engine::FieldList<Track_Scroll_CS>& f) {
    f("Reference_Wheel", &Track_Scroll_CS::Reference_Wheel)("Reference_Name",
                                                            &Track_Scroll_CS::Reference_Name)(
        "Reference_Parent_Name", &Track_Scroll_CS::Reference_Parent_Name)(
        "Scroll_Rate", &Track_Scroll_CS::Scroll_Rate)("Tex_Name", &Track_Scroll_CS::Tex_Name)(
        "Direction", &Track_Scroll_CS::Direction)("Delta_Ang", &Track_Scroll_CS::Delta_Ang)(
        "previousAng", &Track_Scroll_CS::previousAng)("offsetX", &Track_Scroll_CS::offsetX)(
        "bodyScript", &Track_Scroll_CS::bodyScript);
    f.Op("TrackBroken_Linkage", &Track_Scroll_CS::TrackBroken_Linkage);
}

void Track_Scroll_CS::Awake() {
    const engine::Transform* parent = transform().parent();
    // The lookup by name is only a fallback: a wheel already assigned wins, and both names must be
    // set to form the path "parent name/wheel name".
    if (!Reference_Wheel && parent != nullptr && !Reference_Name.empty() &&
        !Reference_Parent_Name.empty()) {
        if (engine::Transform* wheel = parent->Find(Reference_Parent_Name + "/" + Reference_Name)) {
            Reference_Wheel = &wheel->gameObject();
        }
    }
    if (!Reference_Wheel) {
        engine::Log::Warning("Reference Wheel is not assigned in " + gameObject().name());
        world().Destroy(*this);
        return;
    }
    renderer_ = GetComponent<engine::MeshRenderer>();
    if (renderer_) {
        // The returned value is dropped; what counts is sharedMaterial after this call, because
        // Update compares the renderer's material with that pointer to notice a replacement.
        renderer_->material();
        thisMaterial = renderer_->sharedMaterial;
    }
    // The side comes from the wheel's local Z angle: exactly 0 gives 0, and another angle, such as
    // 180, gives 1.
    Direction = Reference_Wheel->transform().localEulerAngles().z == 0.0f ? 0 : 1;
}

void Track_Scroll_CS::Start() {
    const auto* top = transform().root().gameObject().GetComponent<Tank_ID_Control_CS>();
    if (top != nullptr && top->Stored_TankProp) {
        bodyScript = top->Stored_TankProp->bodyScript;
    }
}

void Track_Scroll_CS::Update() {
    const MainBody_Setting_CS* body = bodyScript.get();
    // Returning here leaves previousAng alone, so the first visible frame measures from the last
    // angle seen before the tank was hidden.
    if ((body != nullptr && !body->visibleFlag) || !Reference_Wheel) {
        return;
    }
    const float angle = Reference_Wheel->transform().localEulerAngles().y;
    // Wrapping keeps the step small where the angle jumps at a full turn: from 350 to 10 degrees
    // the raw difference is 340, which wraps to -20, and a Scroll_Rate of 0.005 then moves the
    // offset by -0.1.
    Delta_Ang = engine::math::WrapAngle180(previousAng - angle);
    offsetX += Delta_Ang * Scroll_Rate;
    // The look may have given the renderer a shared material since creation: move a copy
    // of that one, never the material other tanks draw with.
    if (engine::MeshRenderer* renderer = renderer_.get();
        renderer != nullptr && renderer->sharedMaterial &&
        renderer->sharedMaterial != thisMaterial) {
        thisMaterial = renderer->sharedMaterial->Clone();
        // Putting the copy on the renderer makes the pointers equal again, so the next frame
        // doesn't clone once more.
        renderer->sharedMaterial = thisMaterial;
    }
    if (thisMaterial) {
        thisMaterial->SetTextureOffset(Tex_Name, {offsetX, 0.0f});
    }
    previousAng = angle;
}

void Track_Scroll_CS::TrackBroken_Linkage(int direction) {
    if (direction == Direction) {
        world().Destroy(gameObject());
    }
}

}  // namespace Halvard::Gearwork
