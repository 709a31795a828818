#pragma once

#include "platform/core/BlockPool.h"
#include "platform/core/Coroutine.h"

#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

class Time;

/// Id of a started routine, for stopping it.
using RoutineId = uint64_t;

/// What a suspended routine waits for.
enum class RoutineWait { None, Seconds, Frame, FixedStep };

/// A timed routine: a C++20 coroutine that waits for game seconds, the next frame or the
/// next physics step with `co_await`. Start it with Component::StartRoutine; it ends when it
/// returns or when its component's object is destroyed.
///
///     engine::Routine Reload() {
///         co_await engine::WaitSeconds{reloadTime};
///         isReloaded = true;
///     }
class Routine {
  public:
    struct promise_type {
        const Time* clock = nullptr;  // set when the routine is started
        RoutineWait wait = RoutineWait::None;
        double wakeTime = 0.0;
        int64_t waitFrom = 0;  // frame or step number at which the wait began

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
        // Frames are recycled: routines started steadily do not touch the heap.
        static void* operator new(std::size_t size) { return BlockPool::Allocate(size); }
        static void operator delete(void* frame) noexcept { BlockPool::Free(frame); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    /// Hands the coroutine over to the scheduler.
    Handle Release() { return std::exchange(handle_, nullptr); }

  private:
    void Reset() {
        if (handle_) {
            handle_.destroy();
            handle_ = nullptr;
        }
    }
    Handle handle_;
};

/// Waits for `seconds` of game time; resumes in the first frame at or after that time, after
/// the updates (never in the frame it began).
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const noexcept;
    void await_resume() const noexcept {}
};

/// Waits until the next frame, after its updates.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const noexcept;
    void await_resume() const noexcept {}
};

/// Waits until after the next physics step (and its collision callbacks).
struct NextFixedStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const noexcept;
    void await_resume() const noexcept {}
};

}  // namespace engine
