/*
 * Keeps started coroutines in a list and resumes those whose recorded wait is over. RunStep does
 * every resume, whether for Start or for the two resume passes, and clears up after a routine that
 * finished or was stopped meanwhile. Stopping marks an entry and destroys its frame at once unless
 * it is running. Marked entries stay in the list until no resume is in progress, so indices hold
 * while routines start and stop others.
 */
#include "platform/scene/RoutineScheduler.h"

#include "platform/scene/Time.h"

#include <algorithm>

namespace engine {

RoutineScheduler::~RoutineScheduler() {
    for (auto& entry : entries_) {
        if (entry.handle) {
            entry.handle.destroy();
        }
    }
}

RoutineId RoutineScheduler::Start(Component& owner, Routine routine) {
    Routine::Handle handle = routine.Release();
    // Ids count from 1, so 0 can stand for an empty routine.
    if (!handle) {
        return 0;
    }
    // Must precede RunStep: the coroutine is created suspended, and its first co_await may read
    // the clock.
    handle.promise().clock = &clock_;
    const RoutineId id = nextId_++;
    entries_.push_back(Entry{id, &owner, handle});
    RunStep(entries_.size() - 1);
    return id;
}

void RoutineScheduler::RunStep(size_t index) {
    // Resuming may start routines and reallocate the list, so index again afterwards.
    entries_[index].running = true;
    Routine::Handle handle = entries_[index].handle;
    handle.promise().wait = RoutineWait::None;
    // A counter and not a flag, because a routine that starts another enters RunStep again inside
    // this resume.
    ++resuming_;
    handle.resume();
    --resuming_;
    Entry& entry = entries_[index];
    entry.running = false;
    if (handle.done() || entry.stopped) {
        handle.destroy();
        entry.handle = nullptr;
        entry.stopped = true;
        needsCompact_ = true;
    }
    Compact();
}

template <class Match>
void RoutineScheduler::StopWhere(Match&& match) {
    for (auto& entry : entries_) {
        if (!entry.stopped && match(entry)) {
            entry.stopped = true;
            needsCompact_ = true;
            // A running routine is destroyed once it suspends.
            if (!entry.running) {
                entry.handle.destroy();
                entry.handle = nullptr;
            }
        }
    }
    Compact();
}

void RoutineScheduler::Stop(RoutineId id) {
    StopWhere([id](const Entry& entry) { return entry.id == id; });
}

void RoutineScheduler::StopAll(const Component& owner) {
    StopWhere([&owner](const Entry& entry) { return entry.owner == &owner; });
}

void RoutineScheduler::ResumeFrame() {
    const int64_t frame = clock_.frameCount();
    const double now = clock_.timeAsDouble();
    // Routines started while resuming wait for a later frame: only look at the current list.
    const size_t count = entries_.size();
    // Held above zero for the whole pass, so the Compact call in RunStep cannot shrink the list
    // below count.
    ++resuming_;
    for (size_t i = 0; i < count; ++i) {
        const Entry& entry = entries_[i];
        if (entry.stopped || entry.running) {
            continue;
        }
        const auto& promise = entry.handle.promise();
        // A wait of 0.5 seconds begun at time 2.0 in frame 120 has wakeTime 2.5 and resumes in the
        // first later frame whose time is at least 2.5.
        const bool due = (promise.wait == RoutineWait::Frame && promise.waitFrom < frame) ||
                         (promise.wait == RoutineWait::Seconds && promise.waitFrom < frame &&
                          promise.wakeTime <= now);
        if (due) {
            RunStep(i);
        }
    }
    --resuming_;
    Compact();
}

void RoutineScheduler::ResumeFixedStep() {
    const int64_t step = clock_.fixedStepCount();
    const size_t count = entries_.size();
    ++resuming_;
    for (size_t i = 0; i < count; ++i) {
        const Entry& entry = entries_[i];
        if (entry.stopped || entry.running) {
            continue;
        }
        const auto& promise = entry.handle.promise();
        if (promise.wait == RoutineWait::FixedStep && promise.waitFrom < step) {
            RunStep(i);
        }
    }
    --resuming_;
    Compact();
}

size_t RoutineScheduler::count() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.stopped; }));
}

void RoutineScheduler::Compact() {
    // Removing entries while a resume loop walks them would shift its indices.
    if (resuming_ > 0 || !needsCompact_) {
        return;
    }
    // With nothing running, each stopped entry has already had its frame destroyed, so erasing
    // loses no live coroutine.
    std::erase_if(entries_, [](const Entry& e) { return e.stopped; });
    needsCompact_ = false;
}

}  // namespace engine
