#pragma once

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/ToggleGroup.h"

namespace engine {

/// An on/off switch: a click flips it; `graphic` (the check mark) shows while on.
class Toggle : public Selectable {
  public:
    static void DeclareFields(FieldList<Toggle>& f) {
        DeclareSelectableFields(f);
        f("isOn", &Toggle::isOn_)("graphic", &Toggle::graphic)("group", &Toggle::group_);
    }

    /// Shown while on.
    Ref<Graphic> graphic;
    /// Raised with the new state whenever it changes (also from SetIsOn).
    Event<bool> onValueChanged;

    /// The state.
    bool isOn() const { return isOn_; }
    /// Sets the state; raises onValueChanged when it changes.
    void SetIsOn(bool on);
    /// Sets the state without raising onValueChanged.
    void SetIsOnWithoutNotify(bool on);

    /// The exclusive group, or null.
    ToggleGroup* group() const { return group_.get(); }
    /// Joins an exclusive group (null: none); a toggle that is on switches the group's
    /// others off.
    void SetGroup(ToggleGroup* group);

    void RefreshVisual() override;

  protected:
    void Awake() override;
    void OnDestroy() override;
    bool WantsPointer(PointerEventType type) const override {
        return type == PointerEventType::PointerClick;
    }
    void HandlePointer(PointerEventType type, const PointerEventData& data) override;

  private:
    void Set(bool on, bool notify);

    void SyncGroup();

    bool isOn_ = true;
    Ref<ToggleGroup> group_;
    Ref<ToggleGroup> registeredGroup_;
};

}  // namespace engine
