#pragma once

#include "platform/scene/WorldSystem.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class NavMesh;
class NavMeshAgent;
class NavMeshSurface;

/// Settings of the navigation service.
struct NavigationOptions {
    /// Keep built meshes in cache files.
    bool useCache = true;
    /// Folder of the cache files; empty means NavigationSystem::DefaultCacheDirectory().
    std::filesystem::path cacheDirectory;
    /// Threads that build tiles; 0 picks up to four by the machine. The mesh is the same
    /// for any count.
    int buildThreads = 0;
};

/// Figures of the last mesh build or load, for benchmarks and tools (not for game logic).
struct NavBuildStats {
    std::string mapName;          ///< The map built.
    bool fromCache = false;       ///< Loaded from a cache file rather than built.
    bool succeeded = false;       ///< A mesh was made.
    int colliders = 0;            ///< Colliders the geometry came from.
    int triangles = 0;            ///< Input triangles.
    int tiles = 0;                ///< Tiles of the mesh.
    int polygons = 0;             ///< Polygons of the mesh.
    double collectSeconds = 0.0;  ///< Gathering and hashing the geometry.
    double buildSeconds = 0.0;    ///< Building (zero when loaded).
    double loadSeconds = 0.0;     ///< Reading the cache and making the mesh.
};

/// The navigation service of one world: builds (or loads from its cache) the navigation mesh
/// of each NavMeshSurface when a scene has loaded, and serves the agents. The mesh agents use
/// is the one of the first enabled surface that has one; a surface still waiting is built
/// the first time an agent needs a mesh.
class NavigationSystem : public WorldSystem {
  public:
    explicit NavigationSystem(NavigationOptions options = {});
    ~NavigationSystem() override;
    NavigationSystem(const NavigationSystem&) = delete;
    NavigationSystem& operator=(const NavigationSystem&) = delete;

    /// $TANKBATTLE_CACHE, else $XDG_CACHE_HOME/tankbattle (when absolute), else
    /// $HOME/.cache/tankbattle; empty when there is no home at all.
    static std::filesystem::path DefaultCacheDirectory();
    /// The folder in use; empty when caching is off.
    const std::filesystem::path& cacheDirectory() const { return cacheDirectory_; }

    /// The world's navigation system, added with default options when it has none.
    static NavigationSystem& Of(World& world);

    /// Builds the meshes of surfaces that have none yet.
    void SceneLoaded(World& world) override;

    /// Builds or loads the mesh of `surface` now, replacing any it had; false (with one
    /// error naming the map) when no mesh can be built.
    bool Build(NavMeshSurface& surface);
    /// Brings the mesh agents use up to date where the world changed within the box from
    /// `lo` to `hi` (a wreck that now stands there, say): the tiles under it are built again
    /// from the colliders as they are now, and agents re-plan. The cache keeps the mesh of
    /// the map as it was loaded. False (nothing changed) when there is no mesh or the box
    /// misses it.
    bool RebuildArea(const glm::vec3& lo, const glm::vec3& hi);
    /// The mesh agents use, building a waiting surface first; null when there is none.
    NavMesh* activeMesh();
    /// Increases whenever the mesh agents use may have changed; agents re-plan then.
    uint64_t meshGeneration() const { return generation_; }
    /// Figures of the last build or load.
    const NavBuildStats& lastBuild() const { return stats_; }

    /// Enabled agents, in the order they were enabled.
    const std::vector<NavMeshAgent*>& agents() const { return agents_; }
    /// Appends every agent's current path as line segments (two points each), lifted by
    /// `lift`: the data a debug view draws. Reads the paths as they are, re-planning nothing.
    void AppendPathLines(std::vector<glm::vec3>& lines, float lift = 0.2f) const;

    /// Components call these from OnEnable and OnDisable.
    void Register(NavMeshSurface& surface);
    void Unregister(NavMeshSurface& surface);
    void Register(NavMeshAgent& agent);
    void Unregister(NavMeshAgent& agent);

  private:
    // The surface whose mesh agents use, or null.
    NavMeshSurface* ActiveSurface();

    NavigationOptions options_;
    std::filesystem::path cacheDirectory_;
    std::vector<NavMeshSurface*> surfaces_;
    std::vector<NavMeshAgent*> agents_;
    uint64_t generation_ = 1;
    NavBuildStats stats_;
    bool building_ = false;
};

}  // namespace engine
