#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace engine {
struct PointerEventData;
}

/// The touch look area: while a finger holds it, that finger's movement each frame becomes
/// the hub's look input, as fractions of the screen size. Follows one finger at a time; the
/// first finger to lift off the panel ends the hold. Binds the event trigger on its object.
class TouchPanel : public engine::Component {
  public:
    /// A pointer holds the panel.
    bool isTouchPanel = false;
    /// The event record of the holding pointer, kept up to date by the UI event system.
    const engine::PointerEventData* data = nullptr;

    static void DeclareFields(engine::FieldList<TouchPanel>& f);

    /// A pointer went down on the panel.
    void PointerDown(const engine::PointerEventData& event);
    /// A pointer went up on the panel.
    void PointerUp(const engine::PointerEventData& event);

  protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;
};
