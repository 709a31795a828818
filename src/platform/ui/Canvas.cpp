/*
 * Registers a canvas with the world's UiSystem while it is enabled, and computes the layout from
 * which a root canvas starts.
 */
#include "platform/ui/Canvas.h"

#include "platform/scene/World.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/UiSystem.h"

namespace engine {

bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform().parent(); t != nullptr; t = t->parent()) {
        if (t->gameObject().GetComponent<Canvas>() != nullptr) {
            return false;
        }
    }
    return true;
}

float Canvas::scaleFactor(int screenWidth, int screenHeight) const {
    const CanvasScaler* scaler = GetComponent<CanvasScaler>();
    return scaler != nullptr ? scaler->ScaleFactor(screenWidth, screenHeight) : 1.0f;
}

UiLayout Canvas::RootLayout(int screenWidth, int screenHeight) const {
    const float scale = scaleFactor(screenWidth, screenHeight);
    UiLayout layout;
    layout.canvasScale = scale;
    layout.toScreen = glm::mat3(scale);
    // glm::mat3(scale) fills the whole diagonal; resetting the last entry to 1 keeps this a plain
    // 2D scaling.
    layout.toScreen[2][2] = 1.0f;
    // Dividing gives the size in canvas units: a 1920x1080 screen at scale 2 yields 960x540. The
    // scale must not be zero.
    layout.max =
        glm::vec2(static_cast<float>(screenWidth), static_cast<float>(screenHeight)) / scale;
    return layout;
}

void Canvas::OnEnable() {
    if (UiSystem* ui = world().GetSystem<UiSystem>()) {
        ui->RegisterCanvas(*this);
    }
}

void Canvas::OnDisable() {
    if (UiSystem* ui = world().GetSystem<UiSystem>()) {
        ui->UnregisterCanvas(*this);
    }
}

}  // namespace engine
