/*
 * Copies the main body's visibility onto the two scrolling-track objects. Start takes the body
 * from the tank's root object, Update then compares its flag with each track's active state every
 * frame, and a track break ends the arrangement for both sides at once.
 */
#include "vehicle/Track_LOD_Control_CS.h"

#include "platform/scene/World.h"
#include "vehicle/MainBody_Setting_CS.h"
#include "vehicle/TankProp.h"
#include "vehicle/Tank_ID_Control_CS.h"

namespace Halvard::Gearwork {

void Track_LOD_Control_CS::DeclareFields(engine::FieldList<Track_LOD_Control_CS>& f) {
    f("Scroll_Track_L", &Track_LOD_Control_CS::Scroll_Track_L)(
        "Scroll_Track_R", &Track_LOD_Control_CS::Scroll_Track_R)("bodyScript",
                                                                 &Track_LOD_Control_CS::bodyScript);
    f.Op("TrackBroken_Linkage", &Track_LOD_Control_CS::TrackBroken_Linkage);
}

void Track_LOD_Control_CS::Start() {
    const auto* top = transform().root().gameObject().GetComponent<Tank_ID_Control_CS>();
    if (top != nullptr && top->Stored_TankProp) {
        bodyScript = top->Stored_TankProp->bodyScript;
    }
}

void Track_LOD_Control_CS::Update() {
    const MainBody_Setting_CS* body = bodyScript.get();
    // With no body to ask, the tracks count as visible, so a missing reference never hides them.
    const bool visible = body == nullptr || body->visibleFlag;
    for (engine::GameObject* track : {Scroll_Track_L.get(), Scroll_Track_R.get()}) {
        // SetActive is called only when the state has to change; an empty reference is passed
        // over.
        if (track != nullptr && track->activeSelf() != visible) {
            track->SetActive(visible);
        }
    }
}

void Track_LOD_Control_CS::TrackBroken_Linkage(int direction) {
    (void)direction;
    for (engine::GameObject* track : {Scroll_Track_L.get(), Scroll_Track_R.get()}) {
        if (track != nullptr) {
            world().Destroy(*track);
        }
    }
    // With both tracks gone, Update would have nothing left to switch.
    world().Destroy(*this);
}

}  // namespace Halvard::Gearwork
