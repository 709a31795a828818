/*
 * Keeps the list of toggles that exclude one another and switches the others off when one goes on.
 * Destroyed toggles leave empty refs behind, which Register and Unregister sweep out and the loops
 * skip.
 */
#include "platform/ui/ToggleGroup.h"

#include "platform/ui/Toggle.h"

#include <algorithm>

namespace engine {

void ToggleGroup::Register(Toggle& toggle) {
    std::erase_if(toggles_, [](const Ref<Toggle>& t) { return !t; });
    if (std::find(toggles_.begin(), toggles_.end(), &toggle) == toggles_.end()) {
        toggles_.emplace_back(&toggle);
    }
}

void ToggleGroup::Unregister(Toggle& toggle) {
    std::erase_if(toggles_, [&](const Ref<Toggle>& t) { return !t || t.get() == &toggle; });
}

void ToggleGroup::NotifyOn(Toggle& toggle) {
    // An index stays usable when a listener run by SetIsOn grows the vector; an iterator would
    // not.
    for (size_t i = 0; i < toggles_.size(); ++i) {
        // Copy: switching a toggle off may change the list.
        Toggle* other = toggles_[i].get();
        if (other != nullptr && other != &toggle && other->isOn()) {
            other->SetIsOn(false);
        }
    }
}

bool ToggleGroup::AnyOtherOn(const Toggle& except) const {
    return std::any_of(toggles_.begin(), toggles_.end(),
                       [&](const Ref<Toggle>& t) { return t && t.get() != &except && t->isOn(); });
}

}  // namespace engine
