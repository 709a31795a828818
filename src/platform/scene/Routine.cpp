/*
 * Suspending on one of these awaiters only records in the promise what to wait for and since when;
 * it reads the promise's clock, which must therefore be set before the routine first runs.
 */
#include "platform/scene/Routine.h"

#include "platform/scene/Time.h"

namespace engine {

void WaitSeconds::await_suspend(Routine::Handle handle) const noexcept {
    auto& promise = handle.promise();
    promise.wait = RoutineWait::Seconds;
    promise.wakeTime = promise.clock->timeAsDouble() + static_cast<double>(seconds);
    // The frame is kept too, so a wait of zero seconds still skips the current frame.
    promise.waitFrom = promise.clock->frameCount();
}

void NextFrame::await_suspend(Routine::Handle handle) const noexcept {
    auto& promise = handle.promise();
    promise.wait = RoutineWait::Frame;
    promise.waitFrom = promise.clock->frameCount();
}

void NextFixedStep::await_suspend(Routine::Handle handle) const noexcept {
    auto& promise = handle.promise();
    promise.wait = RoutineWait::FixedStep;
    promise.waitFrom = promise.clock->fixedStepCount();
}

}  // namespace engine
