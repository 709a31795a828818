#include "vehicle/Game_Controller_CS.h"

#include "cameras/Camera_Distance_CS.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"
#include "vehicle/Drive_Control_CS.h"
#include "vehicle/MainBody_Setting_CS.h"
#include "vehicle/TankProp.h"
#include "vehicle/Tank_ID_Control_CS.h"
#include "vehicle/Track_Scroll_CS.h"

#include <vector>

namespace Halvard::Gearwork {

Game_Controller_CS* Game_Controller_CS::instance = nullptr;

void Game_Controller_CS::Awake() {
    if (instance == nullptr) {
        instance = this;
    }
    auto* physics = world().GetSystem<engine::PhysicsWorld>();
    if (physics == nullptr) {
        return;
    }
    // The order matters: the first loop turns 9/10, 9/11 and 10/11 on, the later steps
    // turn them off again, and 11/11 stays on.
    for (int layer = 0; layer <= 11; ++layer) {
        physics->IgnoreLayerCollision(9, layer, false);
        physics->IgnoreLayerCollision(11, layer, false);
    }
    physics->IgnoreLayerCollision(9, 9, true);
    physics->IgnoreLayerCollision(9, 11, true);
    for (int layer = 0; layer <= 11; ++layer) {
        physics->IgnoreLayerCollision(10, layer, true);
    }
}

void Game_Controller_CS::Start() {
    if (mobileInput) {
        mobileInput->SetActive(isMobileInput);
    }
}

void Game_Controller_CS::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}

void Game_Controller_CS::StoreComponents(Tank_ID_Control_CS& topScript) {
    auto prop = std::make_shared<TankProp>();
    prop->topScript = &topScript;
    MainBody_Setting_CS* body = topScript.GetComponentInChildren<MainBody_Setting_CS>();
    prop->bodyScript = body;
    if (body != nullptr) {
        prop->bodyTransform = &body->transform();
        prop->bodyRigidbody = body->GetComponent<engine::Rigidbody>();
        prop->driveControlScript = body->GetComponentInChildren<Drive_Control_CS>();
        prop->mainCamScript = body->GetComponentInChildren<Camera_Distance_CS>();
        std::vector<Track_Scroll_CS*> tracks;
        body->gameObject().GetComponentsInChildren<Track_Scroll_CS>(tracks);
        // A later track on the same side replaces an earlier one.
        for (Track_Scroll_CS* track : tracks) {
            (track->Direction != 0 ? prop->rightScrollTrackScript : prop->leftScrollTrackScript) =
                track;
        }
    }
    topScript.Stored_TankProp = std::move(prop);
}

}  // namespace Halvard::Gearwork
