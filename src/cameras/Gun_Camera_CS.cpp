/*
 * Switches the gun camera between its views and handles its zoom and tilt. The state is held in
 * mode: the key, Auto_Switch, Start and TurretBroken_Linkage set it and then call Change_Mode,
 * which carries it to the camera, listener, tag and sight. isForced settles who decides, since
 * Auto_Switch does nothing while it is set.
 */
#include "cameras/Gun_Camera_CS.h"

#include "cameras/Reticle_Control_CS.h"
#include "gunnery/Turret_Horizontal_CS.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/MathUtil.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/World.h"
#include "vehicle/Tank_ID_Control_CS.h"

namespace Halvard::Gearwork {

namespace {

// The zoom never leaves this field of view, degrees.
constexpr float kMinFieldOfView = 0.1f;
constexpr float kMaxFieldOfView = 50.0f;

}  // namespace

void Gun_Camera_CS::DeclareFields(engine::FieldList<Gun_Camera_CS>& f) {
    using G = Gun_Camera_CS;
    f("Small_Width", &G::Small_Width)("Small_Height", &G::Small_Height)("mode", &G::mode)(
        "Gun_Camera", &G::Gun_Camera)("thisListener", &G::thisListener)(
        "reticleScript", &G::reticleScript)("angleX", &G::angleX)("isForced", &G::isForced)(
        "Turret_Script", &G::Turret_Script)("isPlayer", &G::isPlayer);
    f.Range("Small_Width", 0.0, 1.0).Range("Small_Height", 0.0, 1.0);
    f.Op("Auto_Switch", &G::Auto_Switch)
        .Op("Change_Mode", &G::Change_Mode)
        .Op("TurretBroken_Linkage", &G::TurretBroken_Linkage);
}

void Gun_Camera_CS::Awake() {
    gameObject().SetTag("Untagged");
    Gun_Camera = GetComponent<engine::Camera>();
    if (engine::Camera* camera = Gun_Camera.get()) {
        camera->SetEnabled(false);
        // All bits set, so the mask leaves out no layer.
        camera->cullingMask = -1;
        camera->depth = 1.0f;  // drawn over the third-person view
    }
    thisListener = GetComponent<engine::AudioListener>();
    // The listener has to exist from here on, as the next use of thisListener does not check it.
    if (!thisListener) {
        thisListener = gameObject().AddComponent<engine::AudioListener>();
    }
    thisListener->SetEnabled(false);
    if (auto* audio = world().GetSystem<engine::AudioSystem>()) {
        audio->SetMasterVolume(1.0f);
    }
}

void Gun_Camera_CS::Start() {
    const auto* top = transform().root().gameObject().GetComponent<Tank_ID_Control_CS>();
    isPlayer = top != nullptr && top->isPlayer;
    // The player's sight lives on the battle's canvas, not in the tank's tree.
    if (isPlayer && !reticleScript) {
        reticleScript = world().FindObjectOfType<Reticle_Control_CS>();
    }
    if (reticleScript && !Turret_Script) {
        Turret_Script = GetComponentInParent<Turret_Horizontal_CS>();
    }
    // Other tanks are forced to the off view here. The player's camera stays as Awake left it
    // until a key press or Auto_Switch applies a mode.
    if (!isPlayer) {
        isForced = false;
        mode = 0;
        Change_Mode();
    }
}

void Gun_Camera_CS::Update() {
    if (!isPlayer) {
        return;
    }
    const engine::Input* input = world().GetSystem<engine::Input>();
    if (input == nullptr) {
        return;
    }
    if (input->GetKeyDown(engine::Key::R)) {
        // Cycles 0, 1, 2 and back to 0. Returning to 0 also clears isForced, which hands the view
        // back to Auto_Switch.
        mode = mode + 1 > 2 ? 0 : mode + 1;
        isForced = mode == 1 || mode == 2;
        Change_Mode();
        return;
    }
    // The wheel does nothing while the view is off or the right mouse button is held.
    if (mode == 0 || input->GetMouseButton(1)) {
        return;
    }
    const float scroll = input->GetAxis("Mouse ScrollWheel");
    if (scroll == 0.0f) {
        return;
    }
    if (input->GetKey(engine::Key::F)) {
        angleX = engine::math::Clamp(angleX - scroll, 0.0f, 90.0f);
        transform().SetLocalRotation(engine::math::Euler({angleX, 0.0f, 0.0f}));
    } else if (engine::Camera* camera = Gun_Camera.get()) {
        // Only the sign of the scroll counts, and the step is proportional to the current angle:
        // 50 narrows to 45, then to 40.5. The factors are not exact inverses, so one notch in and
        // one out gives 50, 45, 49.5.
        const float factor = scroll > 0.0f ? 0.9f : 1.1f;
        camera->fieldOfView =
            engine::math::Clamp(camera->fieldOfView * factor, kMinFieldOfView, kMaxFieldOfView);
    }
}

void Gun_Camera_CS::Auto_Switch(int tempMode) {
    if (isForced) {
        return;
    }
    mode = tempMode;
    Change_Mode();
}

void Gun_Camera_CS::Change_Mode() {
    engine::Camera* camera = Gun_Camera.get();
    engine::AudioListener* listener = thisListener.get();
    // Takes the three settings that differ between modes in one call, so no case can forget one;
    // an absent camera or listener is skipped.
    auto set = [&](bool cameraOn, bool listenerOn, const char* tag) {
        if (camera != nullptr) {
            camera->SetEnabled(cameraOn);
        }
        if (listener != nullptr) {
            listener->SetEnabled(listenerOn);
        }
        gameObject().SetTag(tag);
    };
    switch (mode) {
        case 0:
            set(false, false, "Untagged");
            break;
        case 1:
            if (camera != nullptr) {
                // The rectangle is in fractions of the screen: 0.4 by 0.4 on 1920 by 1080 gives a
                // window of 768 by 432 pixels.
                camera->rect = {0.0f, 0.0f, Small_Width, Small_Height};
            }
            set(true, false, "Untagged");
            break;
        case 2:
            if (camera != nullptr) {
                camera->rect = {0.0f, 0.0f, 1.0f, 1.0f};
            }
            set(true, true, "MainCamera");
            break;
        // Any other value leaves camera, listener and tag as they were, though the sight below is
        // still told the number.
        default:
            break;
    }
    // The sight comes last, when the camera already has its new state.
    if (Reticle_Control_CS* reticle = reticleScript.get()) {
        reticle->Change_GunCam_Mode(mode, *this);
    }
}

void Gun_Camera_CS::TurretBroken_Linkage() {
    if (isPlayer) {
        // Sets the mode directly, so a forced view ends too, and does so before the object is
        // destroyed so that the sight learns of it.
        mode = 0;
        Change_Mode();
    }
    world().Destroy(gameObject());
}

}  // namespace Halvard::Gearwork
