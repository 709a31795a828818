#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine::ads {

/// Hands work from any thread to the main thread: `Post` from anywhere, `Drain` on the main
/// thread runs what was posted, in order. An ads service raises every callback through one,
/// so game handlers never run on a service thread or inside a call into the service.
class MainThreadQueue {
  public:
    /// Queues a call; safe from any thread.
    void Post(std::function<void()> call);
    /// Runs every call posted before this drain began, oldest first; calls posted while it
    /// runs wait for the next drain, and a drain asked for from inside a call does nothing.
    /// Main thread only.
    void Drain();
    /// Number of calls waiting.
    size_t pending() const;

  private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queued_;
    std::vector<std::function<void()>> running_;
    bool draining_ = false;  // main thread only
};

}  // namespace engine::ads
