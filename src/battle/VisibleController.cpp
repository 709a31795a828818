/*
 * Gathers the tank's mesh renderers once in Start and switches them together from the visibility
 * callbacks, while Update polls the hull's visibility for the health bar.
 */
#include "battle/VisibleController.h"

#include "platform/render/MeshRenderer.h"

#include <vector>

void VisibleController::DeclareFields(engine::FieldList<VisibleController>& f) {
    f("mainBodyRenderer", &VisibleController::mainBodyRenderer)("hpBar", &VisibleController::hpBar)(
        "meshRenderers", &VisibleController::meshRenderers);
}

void VisibleController::Start() {
    mainBodyRenderer = GetComponent<engine::MeshRenderer>();
    if (engine::Transform* bar = transform().Find("HealthBar")) {
        hpBar = &bar->gameObject();
    }
    std::vector<engine::MeshRenderer*> found;
    gameObject().GetComponentsInChildren<engine::MeshRenderer>(found);
    meshRenderers.clear();
    for (engine::MeshRenderer* renderer : found) {
        // Renderers that are off at start-up stay out of the list, so SwitchRenderers(true) does
        // not turn them on later.
        if (renderer->enabled()) {
            meshRenderers.emplace_back(renderer);
        }
    }
    // The hull's own renderer is never switched off, so its return to view is noticed.
    for (auto& renderer : meshRenderers) {
        // The entry is emptied, not erased, and SwitchRenderers skips empty entries.
        if (renderer == mainBodyRenderer.get()) {
            renderer.reset();
            break;
        }
    }
}

void VisibleController::Update() {
    // Without a "HealthBar" child hpBar may be empty; a missing hull renderer counts as not
    // visible.
    if (hpBar) {
        hpBar->SetActive(mainBodyRenderer && mainBodyRenderer->isVisible());
    }
}

void VisibleController::OnBecameVisible() {
    SwitchRenderers(true);
}

void VisibleController::OnBecameInvisible() {
    SwitchRenderers(false);
}

void VisibleController::SwitchRenderers(bool on) {
    for (const auto& renderer : meshRenderers) {
        if (renderer) {
            renderer->SetEnabled(on);
        }
    }
}
