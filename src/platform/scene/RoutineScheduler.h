#pragma once

#include "platform/scene/Routine.h"

#include <cstddef>
#include <vector>

namespace engine {

class Component;
class Time;

/// Owns the suspended routines of a world and resumes them at their stage of the frame.
class RoutineScheduler {
  public:
    explicit RoutineScheduler(const Time& clock) : clock_(clock) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Takes over a routine owned by `owner` and runs it until its first wait.
    RoutineId Start(Component& owner, Routine routine);
    /// Ends one routine; a routine may stop itself.
    void Stop(RoutineId id);
    /// Ends every routine of `owner`.
    void StopAll(const Component& owner);

    /// Resumes routines waiting for this frame or whose seconds have passed.
    void ResumeFrame();
    /// Resumes routines waiting for the physics step that just ran.
    void ResumeFixedStep();

    /// Number of live routines.
    size_t count() const;

  private:
    struct Entry {
        RoutineId id;
        const Component* owner;
        Routine::Handle handle;
        bool running = false;
        bool stopped = false;
    };
    void RunStep(size_t index);
    template <class Match>
    void StopWhere(Match&& match);
    void Compact();

    const Time& clock_;
    std::vector<Entry> entries_;
    RoutineId nextId_ = 1;
    int resuming_ = 0;
    bool needsCompact_ = false;
};

}  // namespace engine
