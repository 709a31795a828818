#pragma once

#include "platform/scene/WorldSystem.h"

#include <filesystem>
#include <optional>
#include <utility>

namespace engine {

/// How the game's menus reach the application's replay viewer: it names the folder battles
/// are recorded to, and takes a request to watch one, which the application carries out
/// after the frame. A run without a viewer (tests, headless tools) has no such service.
class ReplayService : public WorldSystem {
  public:
    /// `folder` holds the recorded battles (empty: none are kept).
    explicit ReplayService(std::filesystem::path folder) : folder_(std::move(folder)) {}

    /// The folder of recorded battles.
    const std::filesystem::path& folder() const { return folder_; }
    /// Asks for a replay to be shown once the current frame is over.
    void RequestPlay(std::filesystem::path file) { request_ = std::move(file); }
    /// The replay asked for, if any; the request is then cleared.
    std::optional<std::filesystem::path> TakeRequest() { return std::exchange(request_, {}); }

  private:
    std::filesystem::path folder_;
    std::optional<std::filesystem::path> request_;
};

}  // namespace engine
