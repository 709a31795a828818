/*
 * Sets up what the tanks share: one controller instance, the choice between touch and mouse input,
 * and the layer pairs that collide. Awake settles isMobileInput before Start hands it to the touch
 * controls and the input hub. StoreComponents works on one tank at a time and gathers its parts in
 * a shared TankProp. The drive wheels look there for their controller in Start, so it has to be
 * filled earlier.
 */
#include "vehicle/Game_Controller_CS.h"

#include "cameras/Camera_Distance_CS.h"
#include "core/Layers.h"
#include "input/InputSettings.h"
#include "input/MobileInput.h"
#include "platform/input/Input.h"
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
    // The first controller keeps the slot; a second one still runs the rest of this setup.
    if (instance == nullptr) {
        instance = this;
    }
    if (useInputSetting) {
        const engine::Input* input = world().GetSystem<engine::Input>();
        // With no input system a mouse is taken to be present.
        isMobileInput =
            InputSettings::IsMobileInput(prefs(), input == nullptr || input->mousePresent());
    }
    auto* physics = world().GetSystem<engine::PhysicsWorld>();
    if (physics == nullptr) {
        return;
    }
    // The order matters: the first loop turns wheels/no-collision, wheels/body and
    // no-collision/body on, the later steps turn them off again, and body/body stays on.
    // Layers 0 to 11 (the last tank layer) take part; the others keep the project's pairs.
    for (int layer = 0; layer <= Layers::TankBody; ++layer) {
        physics->IgnoreLayerCollision(Layers::Wheels, layer, false);
        physics->IgnoreLayerCollision(Layers::TankBody, layer, false);
    }
    physics->IgnoreLayerCollision(Layers::Wheels, Layers::Wheels, true);
    physics->IgnoreLayerCollision(Layers::Wheels, Layers::TankBody, true);
    for (int layer = 0; layer <= Layers::TankBody; ++layer) {
        physics->IgnoreLayerCollision(Layers::NoCollision, layer, true);
    }
}

void Game_Controller_CS::Start() {
    if (mobileInput) {
        mobileInput->SetActive(isMobileInput);
    }
    if (MobileInput::instance != nullptr) {
        MobileInput::instance->mouseFires = !isMobileInput;
    }
}

void Game_Controller_CS::OnDestroy() {
    // A second controller being destroyed must not clear the pointer to the one in use.
    if (instance == this) {
        instance = nullptr;
    }
}

void Game_Controller_CS::StoreComponents(Tank_ID_Control_CS& topScript) {
    auto prop = std::make_shared<TankProp>();
    prop->topScript = &topScript;
    MainBody_Setting_CS* body = topScript.GetComponentInChildren<MainBody_Setting_CS>();
    prop->bodyScript = body;
    // A tank without a main body still gets a TankProp, with only topScript filled in, so readers
    // have to check the other members.
    if (body != nullptr) {
        prop->bodyTransform = &body->transform();
        prop->bodyRigidbody = body->GetComponent<engine::Rigidbody>();
        // The search starts at the body, so parts elsewhere in the tank are not found.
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
    // Assigned last, so the tank receives a finished set; calling again replaces the earlier one.
    topScript.Stored_TankProp = std::move(prop);
}

}  // namespace Halvard::Gearwork
