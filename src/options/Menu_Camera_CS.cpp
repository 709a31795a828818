/*
 * Drives an orthographic menu camera from the mouse. Update turns, zooms and moves it in that
 * order, each frame. Clicks change only targetPos; currentPos then travels towards it and is
 * written to the transform, so a position set from elsewhere is overwritten.
 */
#include "options/Menu_Camera_CS.h"

#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/scene/World.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace Halvard::Gearwork {

namespace {
// Every layer except 2 (ignore raycasts) and 10.
constexpr uint32_t kMoveMask = ~((1u << 2) | (1u << 10));
}  // namespace

void Menu_Camera_CS::Awake() {
    thisCamera = GetComponent<engine::Camera>();
    thisTransform = &transform();
    currentPos = transform().position();
    // Starting with both equal keeps the camera still until the first click.
    targetPos = currentPos;
}

void Menu_Camera_CS::Update() {
    const engine::Input* input = world().GetSystem<engine::Input>();
    if (input == nullptr || thisCamera == nullptr) {
        return;
    }
    const glm::vec2 pointer = input->mousePosition();

    // Turning.
    float yaw = 0.0f;
    float pitch = 0.0f;
    if (input->GetMouseButtonDown(1)) {
        // Restarts the measurement at the press, so the view doesn't jump by the distance the
        // pointer travelled between two drags.
        previousMousePos = pointer;
    }
    if (input->GetMouseButton(1)) {
        // A drag of 50 pixels to the right adds 10 degrees of yaw.
        yaw = (pointer.x - previousMousePos.x) * 0.2f;
        pitch = (pointer.y - previousMousePos.y) * -0.2f;
        previousMousePos = pointer;
    }
    const glm::vec3 angles = transform().eulerAngles();
    transform().SetEulerAngles(
        {std::clamp(angles.x + pitch, 1.0f, 90.0f), angles.y + yaw, angles.z});

    // Zooming.
    const float scroll = input->GetAxis("Mouse ScrollWheel");
    if (input->GetMouseButton(1) && scroll != 0.0f) {
        // Only the wheel's direction counts, not its amount. Scrolling up from a size of 100 gives
        // 80, and scrolling back down gives 96, not 100.
        const float s = -scroll > 0.0f ? 1.0f : -1.0f;
        thisCamera->orthographicSize =
            std::clamp(thisCamera->orthographicSize * (1.0f + s * 0.2f), 10.0f, 1280.0f);
    }

    // Moving.
    if (input->GetMouseButtonDown(2)) {
        const engine::UiSystem* ui = world().GetSystem<engine::UiSystem>();
        engine::PhysicsWorld* physics = world().GetSystem<engine::PhysicsWorld>();
        // A click on a widget must not also send the camera off.
        if ((ui == nullptr || !ui->IsPointerOverUi(pointer)) && physics != nullptr) {
            const engine::Ray ray = thisCamera->ScreenPointToRay(pointer);
            engine::RaycastHit hit;
            if (physics->Raycast(ray.origin, ray.direction, hit, engine::kInfinity, kMoveMask)) {
                targetPos = hit.point;
            }
        }
    }
    const glm::vec3 toTarget = targetPos - currentPos;
    // Speed grows with the visible size: at size 100, a frame of 0.02 seconds moves up to 10
    // units.
    const float step = thisCamera->orthographicSize * 5.0f * time().deltaTime();
    const float distance = glm::length(toTarget);
    // Landing on the target within one step prevents overshoot, and also avoids dividing by a zero
    // distance.
    currentPos = distance <= step ? targetPos : currentPos + toTarget / distance * step;
    transform().SetPosition(currentPos);

    if (input->GetKeyDown(engine::Key::Escape)) {
        world().screen().quitRequested = true;
    }
}

}  // namespace Halvard::Gearwork
