/*
 * Fits the reticle image to the gun camera's current view and forwards each view change to the
 * range wheel. Awake hides the image and caches the parent scaler's resolution; after that nothing
 * runs per frame, and the code here places the image only when Change_GunCam_Mode is called. The
 * window size is read from the gun camera during that call, so a later change of Small_Width or
 * Small_Height needs another call to show.
 */
#include "cameras/Reticle_Control_CS.h"

#include "cameras/Gun_Camera_CS.h"
#include "cameras/ReticleWheel_Control_CS.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"

namespace Halvard::Gearwork {

void Reticle_Control_CS::DeclareFields(engine::FieldList<Reticle_Control_CS>& f) {
    f("ReticleWheel_Script", &Reticle_Control_CS::ReticleWheel_Script)(
        "reticleImage", &Reticle_Control_CS::reticleImage)("refResolution",
                                                           &Reticle_Control_CS::refResolution);
}

void Reticle_Control_CS::Awake() {
    reticleImage = GetComponent<engine::Image>();
    if (reticleImage) {
        reticleImage->SetEnabled(false);
    }
    // Only the direct parent is searched; without a scaler there, refResolution keeps its previous
    // value.
    if (const engine::Transform* parent = transform().parent()) {
        if (const auto* scaler = parent->gameObject().GetComponent<engine::CanvasScaler>()) {
            refResolution = scaler->referenceResolution;
        }
    }
}

void Reticle_Control_CS::Change_GunCam_Mode(int mode, Gun_Camera_CS& gunCamScript) {
    engine::Image* image = reticleImage.get();
    auto* rect = GetComponent<engine::UiRect>();
    switch (mode) {
        case 2:
            if (image != nullptr) {
                image->SetEnabled(true);
            }
            // Undoes the shrink and offset that mode 1 leaves behind.
            transform().SetLocalScale({1.0f, 1.0f, 1.0f});
            if (rect != nullptr) {
                rect->SetAnchoredPosition({0.0f, 0.0f});
            }
            break;
        case 1: {
            if (image != nullptr) {
                image->SetEnabled(true);
            }
            const float w = gunCamScript.Small_Width;
            const float h = gunCamScript.Small_Height;
            transform().SetLocalScale({w, h, 1.0f});
            // The centre of the lower-left window, in canvas units from the canvas centre.
            // The canvas's own size is used rather than the scaler's reference resolution:
            // the two differ on a screen of another shape, and the window is a fraction of
            // the screen.
            glm::vec2 canvas = refResolution;
            // refResolution serves as the size only when the parent carries no Canvas.
            if (const engine::Transform* parent = transform().parent()) {
                if (const auto* c = parent->gameObject().GetComponent<engine::Canvas>()) {
                    const engine::Screen& screen = world().screen();
                    canvas = c->RootLayout(screen.width, screen.height).size();
                }
            }
            if (rect != nullptr) {
                // On a 1920 by 1080 canvas with w and h at 0.4, the window's centre lies at (384,
                // 216) from the lower-left corner, which is (-576, -324) from the canvas centre.
                rect->SetAnchoredPosition(
                    {canvas.x * w * 0.5f - canvas.x * 0.5f, canvas.y * h * 0.5f - canvas.y * 0.5f});
            }
            break;
        }
        case 0:
            if (image != nullptr) {
                image->SetEnabled(false);
            }
            break;
        default:
            break;
    }
    // Reached for every mode, including values the switch ignores, so the wheel makes its own
    // choice.
    if (ReticleWheel_Control_CS* wheel = ReticleWheel_Script.get()) {
        wheel->Change_GunCam_Mode(mode, gunCamScript);
    }
}

}  // namespace Halvard::Gearwork
