#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

namespace engine {

/// The folder the game keeps its battle replays in ("replays" beside the preference file):
/// names that sort by time, the newest first, and the oldest removed beyond a number kept.
class ReplayFolder {
  public:
    /// Battles kept.
    static constexpr size_t kKept = 20;
    /// The extension of replay files.
    static constexpr const char* kExtension = ".tbreplay";

    /// The replays folder beside a preference file (empty for an in-memory store).
    static std::filesystem::path Beside(const std::filesystem::path& prefsFile);
    /// The replay files in a folder, newest first.
    static std::vector<std::filesystem::path> List(const std::filesystem::path& folder);
    /// A new file name for a battle recorded now: "battle-YYYYMMDD-HHMMSS-NN.tbreplay", NN
    /// counting battles saved in the same second.
    static std::filesystem::path NewFile(const std::filesystem::path& folder);
    /// Removes the oldest replays beyond `keep`; returns how many went.
    static size_t Prune(const std::filesystem::path& folder, size_t keep = kKept);
};

}  // namespace engine
