/*
 * Collects calls under a lock and runs them in batches: Drain swaps the waiting list with the
 * empty running_ list.
 */
#include "platform/ads/MainThreadQueue.h"

namespace engine::ads {

void MainThreadQueue::Post(std::function<void()> call) {
    std::lock_guard lock(mutex_);
    queued_.push_back(std::move(call));
}

void MainThreadQueue::Drain() {
    // A nested drain would otherwise swap running_ while the outer loop is still walking it.
    if (draining_) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        if (queued_.empty()) {
            return;
        }
        running_.swap(queued_);
    }
    // Run outside the lock: a call may post more.
    draining_ = true;
    for (auto& call : running_) {
        call();
    }
    running_.clear();
    draining_ = false;
}

size_t MainThreadQueue::pending() const {
    std::lock_guard lock(mutex_);
    return queued_.size();
}

}  // namespace engine::ads
