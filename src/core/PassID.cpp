#include "core/PassID.h"

#include "platform/scene/World.h"

PassID* PassID::instance = nullptr;

void PassID::Awake() {
    if (instance != nullptr && instance != this) {
        // The carrier that came first keeps its values.
        world().Destroy(gameObject());
        return;
    }
    instance = this;
    world().DontDestroyOnLoad(gameObject());
}

void PassID::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}
