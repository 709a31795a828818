/*
 * Gives components access to their world through the owning scene object, and passes enabling and
 * routines on to that world. These calls need gameObject_, which is null during construction, so
 * they belong in Awake or later.
 */
#include "platform/scene/Component.h"

#include "platform/scene/World.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const {
    return gameObject_->transform();
}

World& Component::world() const {
    return gameObject_->world();
}

void Component::SetEnabled(bool enabled) {
    if (enabled == enabled_) {
        return;
    }
    enabled_ = enabled;
    // The flag is kept even when the world isn't told: before Awake, after removal or under an
    // inactive object, no hooks are due now.
    if (!awoken_ || removed_ || !gameObject_->activeInHierarchy()) {
        return;
    }
    world().SetComponentLive(*this, enabled);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_->activeInHierarchy();
}

const Time& Component::time() const {
    return world().time();
}

Random& Component::random() const {
    return world().random();
}

PreferenceStore& Component::prefs() const {
    return world().prefs();
}

RoutineId Component::StartRoutine(Routine routine) {
    // A destroyed component's routines would be ended at once: do not start them.
    if (removed_) {
        // Callers get 0 in place of an id when nothing was started.
        return 0;
    }
    hasRoutines_ = true;
    return world().routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
    world().routines().Stop(id);
}

void Component::StopAllRoutines() {
    world().routines().StopAll(*this);
}

}  // namespace engine
