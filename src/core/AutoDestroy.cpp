/*
 * Asks for the removal once, at Start, with the value `time` has then.
 */
#include "core/AutoDestroy.h"

#include "platform/scene/World.h"

void AutoDestroy::Start() {
    world().Destroy(gameObject(), time);
}
