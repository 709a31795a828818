#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <vector>

namespace engine {

class Toggle;

/// Makes its toggles exclusive: switching one on switches the others off.
class ToggleGroup : public Component {
  public:
    static void DeclareFields(FieldList<ToggleGroup>& f) {
        f("allowSwitchOff", &ToggleGroup::allowSwitchOff);
    }

    /// The last toggle that is on may be switched off by a click.
    bool allowSwitchOff = false;

    /// Adds a toggle (toggles register themselves).
    void Register(Toggle& toggle);
    /// Removes a toggle.
    void Unregister(Toggle& toggle);
    /// Switches every other toggle off (notifying them).
    void NotifyOn(Toggle& toggle);
    /// True when a toggle other than `except` is on.
    bool AnyOtherOn(const Toggle& except) const;

  private:
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine
