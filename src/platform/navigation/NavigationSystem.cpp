/*
 * Keeps the navigation meshes of a world's surfaces and tells agents when to plan again. Surfaces
 * and agents register themselves as raw pointers; Build gives a surface its mesh, from a cache
 * file when the key matches and otherwise by building tiles, and activeMesh hands out the first
 * mesh in registration order, building waiting surfaces on the way. Changes that may alter that
 * mesh raise generation_, which agents compare with the value they planned under.
 */
#include "platform/navigation/NavigationSystem.h"

#include "platform/core/Log.h"
#include "platform/navigation/NavGeometry.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshBuilder.h"
#include "platform/navigation/NavMeshCache.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavTileSet.h"
#include "platform/scene/World.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace engine {

namespace fs = std::filesystem;

namespace {

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// With caching off, cacheDirectory_ stays empty, and Build takes an empty folder as the sign to
// neither read nor write files.
NavigationSystem::NavigationSystem(NavigationOptions options) : options_(std::move(options)) {
    if (options_.useCache) {
        cacheDirectory_ =
            options_.cacheDirectory.empty() ? DefaultCacheDirectory() : options_.cacheDirectory;
    }
    // hardware_concurrency may return 0 when the count is unknown, so the clamp also guarantees
    // one thread: 0 gives 1, 2 gives 2, 16 gives 4.
    if (options_.buildThreads <= 0) {
        options_.buildThreads =
            std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 4);
    }
}

NavigationSystem::~NavigationSystem() = default;

fs::path NavigationSystem::DefaultCacheDirectory() {
    // A variable that is set but empty counts as unset, so the next choice is tried.
    const auto given = [](const char* s) { return s != nullptr && *s != '\0'; };
    if (const char* env = std::getenv("TANKBATTLE_CACHE"); given(env)) {
        // Taken as it stands, with no subfolder added, unlike the two fallbacks below.
        return env;
    }
    // The XDG base directory rules say a relative value is invalid and must be ignored.
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); given(xdg) && xdg[0] == '/') {
        return fs::path(xdg) / "tankbattle";
    }
    if (const char* home = std::getenv("HOME"); given(home)) {
        return fs::path(home) / ".cache" / "tankbattle";
    }
    return {};
}

NavigationSystem& NavigationSystem::Of(World& world) {
    if (NavigationSystem* system = world.GetSystem<NavigationSystem>()) {
        return *system;
    }
    return world.AddSystem(std::make_unique<NavigationSystem>());
}

void NavigationSystem::SceneLoaded(World& world) {
    (void)world;
    // By index: a build changes nothing in the list, but stay safe against it.
    for (size_t i = 0; i < surfaces_.size(); ++i) {
        NavMeshSurface& surface = *surfaces_[i];
        // A failed surface is skipped here, so a map that cannot be built logs its error once
        // instead of at each load; calling Build directly still tries again.
        if (surface.navMesh() == nullptr && !surface.buildFailed()) {
            Build(surface);
        }
    }
}

bool NavigationSystem::Build(NavMeshSurface& surface) {
    using Clock = std::chrono::steady_clock;
    // While this is set, activeMesh starts no build of its own, so a call to it from within this
    // one cannot recurse. Both exits below must clear it, or waiting surfaces would never be built
    // on demand.
    building_ = true;
    stats_ = NavBuildStats{};
    stats_.mapName = surface.MapName();
    const std::string& map = stats_.mapName;
    const NavAgentSettings agent = surface.agentSettings();
    const NavBuildSettings settings = surface.buildSettings();

    const Clock::time_point collectStart = Clock::now();
    const NavGeometry geometry = surface.CollectGeometry();
#ifdef __EMSCRIPTEN__
    // The browser builds no meshes: the map's mesh baked natively from the same assets is
    // taken whatever its key (the page's floating point may round the geometry differently).
    const uint64_t key = NavMeshCache::kAnyKey;
#else
    // The key covers the geometry, the agent and the build settings, so a change to any of them
    // makes an older file stale.
    const uint64_t key = NavMeshBuilder::Key(geometry.Hash(), agent, settings);
#endif
    stats_.collectSeconds = SecondsSince(collectStart);
    stats_.colliders = geometry.colliderCount;
    stats_.triangles = static_cast<int>(geometry.triangleCount());

    auto mesh = std::make_unique<NavMesh>();
    std::string error;
    const fs::path file =
        cacheDirectory_.empty() ? fs::path() : cacheDirectory_ / NavMeshCache::FileName(map);
    bool made = false;
    if (!file.empty()) {
        const Clock::time_point loadStart = Clock::now();
        NavTileSet tiles;
        std::string reason;
        switch (NavMeshCache::Read(file, map, key, tiles, reason)) {
            case NavMeshCache::ReadResult::Loaded:
                // Tiles that read well can still fail to make a mesh; made then stays false and
                // the build below takes over.
                if (mesh->Create(tiles, error)) {
                    made = true;
                    stats_.fromCache = true;
                } else {
                    Log::Warning("Navigation mesh cache '{}' is damaged ({}); rebuilding it",
                                 file.string(), error);
                }
                break;
            case NavMeshCache::ReadResult::Rejected:
                Log::Warning("Navigation mesh cache '{}' {}; rebuilding it", file.string(), reason);
                break;
            case NavMeshCache::ReadResult::Missing:
            case NavMeshCache::ReadResult::Stale:
                // The first build, or the map or its settings changed: nothing is wrong.
                break;
        }
        // Counted for a miss or a rejected file too, so a build that followed a failed read
        // reports both load and build time.
        stats_.loadSeconds = SecondsSince(loadStart);
    }
    if (!made) {
        const Clock::time_point buildStart = Clock::now();
        NavTileSet tiles;
        if (!NavMeshBuilder::Build(geometry, agent, settings, tiles, error,
                                   options_.buildThreads) ||
            !mesh->Create(tiles, error)) {
            Log::Error("Navigation mesh of map '{}' cannot be built: {}", map, error);
            // The old mesh is dropped as well, so agents never plan on ground that no longer
            // matches the surface; the new generation makes them notice.
            surface.mesh_.reset();
            surface.failed_ = true;
            ++generation_;
            building_ = false;
            return false;
        }
        stats_.buildSeconds = SecondsSince(buildStart);
        std::string writeError;
        // A failed write costs only a rebuild next time: the mesh in memory is used all the same.
        if (!file.empty() && !NavMeshCache::Write(file, map, key, tiles, writeError)) {
            Log::Warning("Navigation mesh cache of map '{}' not saved: {}", map, writeError);
        }
    }
    stats_.succeeded = true;
    stats_.tiles = mesh->tileCount();
    stats_.polygons = mesh->polygonCount();
    // The surface keeps its previous mesh until the new one is complete.
    surface.mesh_ = std::move(mesh);
    surface.failed_ = false;
    ++generation_;
    building_ = false;
    return true;
}

NavMeshSurface* NavigationSystem::ActiveSurface() {
    for (NavMeshSurface* surface : surfaces_) {
        if (surface->navMesh() != nullptr) {
            return surface;
        }
    }
    return nullptr;
}

// Calling activeMesh first may build a waiting surface; once it returns a mesh, ActiveSurface
// finds the surface owning it, as both take the first in list order. On failure generation_ stays
// as it was, so agents keep their plans.
bool NavigationSystem::RebuildArea(const glm::vec3& lo, const glm::vec3& hi) {
    if (activeMesh() == nullptr) {
        return false;
    }
    NavMeshSurface& surface = *ActiveSurface();
    NavMesh& mesh = *surface.navMesh();
    // The ground an agent's radius (and a cell) around the change is shaped by it too.
    const glm::vec3 reach(surface.agentRadius + surface.cellSize);
    NavTileRange range;
    if (!mesh.TilesAround(lo - reach, hi + reach, range)) {
        return false;
    }
    const NavGeometry geometry = surface.CollectGeometry();
    NavTileSet tiles;
    std::string error;
    // A few tiles: one thread does them sooner than a pool would start.
    if (!NavMeshBuilder::Build(geometry, surface.agentSettings(), surface.buildSettings(), tiles,
                               error, 1, &range) ||
        !mesh.ReplaceTiles(tiles, range, error)) {
        Log::Warning("Navigation mesh of map '{}' not brought up to date: {}", surface.MapName(),
                     error);
        return false;
    }
    ++generation_;
    return true;
}

NavMesh* NavigationSystem::activeMesh() {
    for (NavMeshSurface* surface : surfaces_) {
        // Surfaces after the first one with a mesh are not reached, so they stay unbuilt here.
        if (surface->navMesh() == nullptr && !surface->buildFailed() && !building_) {
            Build(*surface);
        }
        if (NavMesh* mesh = surface->navMesh()) {
            return mesh;
        }
    }
    return nullptr;
}

void NavigationSystem::AppendPathLines(std::vector<glm::vec3>& lines, float lift) const {
    const glm::vec3 up(0.0f, lift, 0.0f);
    for (const NavMeshAgent* agent : agents_) {
        const NavMeshPath& path = agent->lastPath();
        // A path of three corners gives two segments, four points; one with a single corner gives
        // none.
        for (int i = 1; i < path.cornerCount(); ++i) {
            lines.push_back(path.corner(i - 1) + up);
            lines.push_back(path.corner(i) + up);
        }
    }
}

void NavigationSystem::Register(NavMeshSurface& surface) {
    // Registering twice has no effect, which keeps the surface's place in the order and spares
    // agents a needless new plan.
    if (std::find(surfaces_.begin(), surfaces_.end(), &surface) == surfaces_.end()) {
        surfaces_.push_back(&surface);
        ++generation_;
    }
}

void NavigationSystem::Unregister(NavMeshSurface& surface) {
    // The list does not own its surfaces, so one must be removed before it is destroyed.
    if (std::erase(surfaces_, &surface) > 0) {
        ++generation_;
    }
}

void NavigationSystem::Register(NavMeshAgent& agent) {
    if (std::find(agents_.begin(), agents_.end(), &agent) == agents_.end()) {
        agents_.push_back(&agent);
    }
}

void NavigationSystem::Unregister(NavMeshAgent& agent) {
    std::erase(agents_, &agent);
}

}  // namespace engine
