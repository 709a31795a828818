#pragma once

#include "platform/navigation/NavTileSet.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

/// Stores built navigation meshes in files, one per map, so a map is built once per change
/// of its geometry or settings. A file records the map's name and the build's key (a hash
/// of the geometry and every setting) and a checksum of its contents; nothing in a file is
/// trusted before all of that matches.
class NavMeshCache {
  public:
    /// What reading a cache file found.
    enum class ReadResult {
        Missing,   ///< No file.
        Loaded,    ///< A sound file of this map and key: `out` holds its tiles.
        Stale,     ///< A sound file of this map from other geometry, settings or format.
        Rejected,  ///< Damaged, truncated, not a cache file, or of another map (`reason`).
    };

    /// A key that any file of the map matches: the browser's meshes, baked natively.
    static constexpr uint64_t kAnyKey = ~uint64_t{0};

    /// Reads `file`, expecting the mesh of `mapName` built with `key` (or any, kAnyKey).
    static ReadResult Read(const std::filesystem::path& file, std::string_view mapName,
                           uint64_t key, NavTileSet& out, std::string& reason);
    /// Writes the tiles atomically (a temporary file renamed into place), creating the
    /// folder; false with a reason on failure.
    static bool Write(const std::filesystem::path& file, std::string_view mapName, uint64_t key,
                      const NavTileSet& tiles, std::string& error);
    /// The file name for a map: its name with anything but letters, digits, '-' and '.'
    /// turned into '_', and the ".navmesh" extension.
    static std::string FileName(std::string_view mapName);
};

}  // namespace engine
