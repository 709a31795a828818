#pragma once

#include "platform/navigation/NavMeshSettings.h"
#include "platform/navigation/NavTileSet.h"

#include <cstdint>
#include <string>

namespace engine {

class NavGeometry;

/// Builds navigation-mesh tiles from static geometry with Recast: the geometry is sampled
/// into cells, ground the agent cannot stand on (too steep, too low, inside a solid
/// obstacle) is removed, the rest is shrunk by the agent radius and turned into convex
/// polygons tile by tile.
class NavMeshBuilder {
  public:
    /// Builds every tile, on up to `threads` threads (the result does not depend on it).
    /// False with a reason when the settings are unusable or no walkable ground remains.
    /// With `only`, just the tiles of that block are built (the grid is laid out as for the
    /// whole mesh), to replace those of a mesh built before; ground may then be missing.
    static bool Build(const NavGeometry& geometry, const NavAgentSettings& agent,
                      const NavBuildSettings& build, NavTileSet& out, std::string& error,
                      int threads = 1, const NavTileRange* only = nullptr);

    /// The cache key of a build: the geometry's hash with every setting and the format.
    static uint64_t Key(uint64_t geometryHash, const NavAgentSettings& agent,
                        const NavBuildSettings& build);

    /// A reason the settings cannot be used, or empty when they can.
    static std::string CheckSettings(const NavAgentSettings& agent, const NavBuildSettings& build);
};

}  // namespace engine
