/*
 * Passes the factor on to the world's clock, with no clamping here.
 */
#include "core/TimeScale.h"

#include "platform/scene/World.h"

void TimeScale::SetTimeScale(float timeScale) {
    world().time().SetTimeScale(timeScale);
}
