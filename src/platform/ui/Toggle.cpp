/*
 * Holds a switch's state and carries each change on to the check graphic, the group and the
 * listeners, in that order. The public setters and clicks all end in Set, which does nothing when
 * the state stays the same. SyncGroup keeps registeredGroup_ in step with group_ and runs before
 * the group is asked or told which toggle is on.
 */
#include "platform/ui/Toggle.h"

namespace engine {

void Toggle::SetIsOn(bool on) {
    Set(on, true);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    Set(on, false);
}

void Toggle::Set(bool on, bool notify) {
    if (on == isOn_) {
        return;
    }
    isOn_ = on;
    RefreshVisual();
    if (on) {
        SyncGroup();
        if (ToggleGroup* g = group_.get()) {
            g->NotifyOn(*this);
        }
    }
    // Comes last so that listeners of a toggle going on find the group's others already off.
    if (notify) {
        onValueChanged.Invoke(on);
    }
}

void Toggle::RefreshVisual() {
    Selectable::RefreshVisual();
    if (Graphic* check = graphic.get(); check != nullptr && check->enabled() != isOn_) {
        check->SetEnabled(isOn_);
    }
    SyncGroup();
}

void Toggle::SetGroup(ToggleGroup* group) {
    group_ = group;
    SyncGroup();
    if (isOn_ && group != nullptr) {
        group->NotifyOn(*this);
    }
}

// group_ is a declared field and can change without SetGroup; the comparison catches that, leaving
// the old group before joining the new one.
void Toggle::SyncGroup() {
    ToggleGroup* g = group_.get();
    if (g != registeredGroup_.get()) {
        if (ToggleGroup* old = registeredGroup_.get()) {
            old->Unregister(*this);
        }
        if (g != nullptr) {
            g->Register(*this);
        }
        registeredGroup_ = g;
    }
}

void Toggle::Awake() {
    Selectable::Awake();
    RefreshVisual();
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = group_.get()) {
        g->Unregister(*this);
    }
    registeredGroup_.reset();
}

void Toggle::HandlePointer(PointerEventType type, const PointerEventData& data) {
    (void)data;
    if (type != PointerEventType::PointerClick) {
        return;
    }
    SyncGroup();
    ToggleGroup* g = group_.get();
    if (isOn_ && g != nullptr && !g->allowSwitchOff && !g->AnyOtherOn(*this)) {
        return;  // the group needs one toggle on
    }
    SetIsOn(!isOn_);
}

}  // namespace engine
