#include "battle/VisibleController.h"

#include "platform/render/MeshRenderer.h"

void VisibleController::DeclareFields(engine::FieldList<VisibleController>& f) {
    f("mainBodyRenderer", &VisibleController::mainBodyRenderer)("hpBar", &VisibleController::hpBar)(
        "meshRenderers", &VisibleController::meshRenderers);
}

void VisibleController::Start() {}
void VisibleController::Update() {}
void VisibleController::OnBecameVisible() {}
void VisibleController::OnBecameInvisible() {}
void VisibleController::SwitchRenderers(bool on) {
    (void)on;
}
