#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <vector>

namespace engine {
class MeshRenderer;
}

/// On an enemy hull: while the hull is off screen its floating health bar and every other
/// mesh renderer of the tank are switched off; the hull's own renderer stays on so that its
/// return to view is noticed.
class VisibleController : public engine::Component {
  public:
    /// The renderer on this object (the hull).
    engine::Ref<engine::MeshRenderer> mainBodyRenderer;
    /// The child "HealthBar".
    engine::Ref<engine::GameObject> hpBar;
    /// Every active mesh renderer here and below, the hull's own entry emptied.
    std::vector<engine::Ref<engine::MeshRenderer>> meshRenderers;

    static void DeclareFields(engine::FieldList<VisibleController>& f);

  protected:
    void Start() override;
    void Update() override;
    void OnBecameVisible() override;
    void OnBecameInvisible() override;

  private:
    void SwitchRenderers(bool on);
};
