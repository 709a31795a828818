#pragma once

#include <thread>
#include <utility>

namespace engine {

/// A thread joined when it goes out of scope (std::jthread without the stop token): the
/// browser toolchain's standard library has no std::jthread, and a page cannot start
/// threads, so there the work runs at once on the calling thread.
class JoiningThread {
  public:
    /// Runs `work` on a new thread (in the browser: now, before returning).
    template <typename Work>
    explicit JoiningThread(Work&& work) {
#ifdef __EMSCRIPTEN__
        std::forward<Work>(work)();
#else
        thread_ = std::thread(std::forward<Work>(work));
#endif
    }
    JoiningThread(const JoiningThread&) = delete;
    JoiningThread& operator=(const JoiningThread&) = delete;
    /// Waits for the work to finish.
    ~JoiningThread() {
        join();
    }

    /// Waits for the work to finish; later calls return at once.
    void join() {
        if (thread_.joinable()) {
            thread_.join();
        }
    }

  private:
    std::thread thread_;
};

}  // namespace engine
