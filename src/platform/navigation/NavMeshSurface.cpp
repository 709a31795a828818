/*
 * Turns the fields of a scene object into the input of a navigation mesh build. While enabled, the
 * surface is registered with the world's NavigationSystem, and BuildNavMesh hands the surface to
 * that system. The map name, geometry and settings records are worked out anew on each call, so
 * they reflect the fields as they are then.
 */
#include "platform/navigation/NavMeshSurface.h"

#include "platform/navigation/NavGeometry.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/scene/World.h"

namespace engine {

NavMeshSurface::NavMeshSurface() = default;

NavMeshSurface::~NavMeshSurface() = default;

void NavMeshSurface::DeclareFields(FieldList<NavMeshSurface>& f) {
    f("agentRadius", &NavMeshSurface::agentRadius)("agentHeight", &NavMeshSurface::agentHeight)(
        "agentClimb", &NavMeshSurface::agentClimb)("agentSlope", &NavMeshSurface::agentSlope)(
        "cellSize", &NavMeshSurface::cellSize)("cellHeight", &NavMeshSurface::cellHeight)(
        "tileSize", &NavMeshSurface::tileSize)("minRegionArea", &NavMeshSurface::minRegionArea)(
        "layerMask", &NavMeshSurface::layerMask)("bodyLayerMask", &NavMeshSurface::bodyLayerMask)(
        "areaSize", &NavMeshSurface::areaSize)("mapName", &NavMeshSurface::mapName);
    f.Op("BuildNavMesh", &NavMeshSurface::BuildNavMesh);
}

bool NavMeshSurface::BuildNavMesh() {
    return NavigationSystem::Of(world()).Build(*this);
}

std::string NavMeshSurface::MapName() const {
    if (!mapName.empty()) {
        return mapName;
    }
    const std::string& scene = world().activeSceneName();
    // Scene "Arena" and object path "Ground" give "Arena/Ground"; outside a named scene the path
    // stands alone.
    return scene.empty() ? gameObject().Path() : scene + "/" + gameObject().Path();
}

NavGeometry NavMeshSurface::CollectGeometry() const {
    NavGeometry geometry = NavGeometry::Collect(world(), static_cast<uint32_t>(layerMask),
                                                static_cast<uint32_t>(bodyLayerMask));
    // Both sides must be positive, or the ground is not limited. A size of (200, 100) gives half
    // sizes of 100 along x and 50 along z.
    if (areaSize.x > 0.0f && areaSize.y > 0.0f) {
        const glm::vec3 at = transform().position();
        geometry.KeepWithin(glm::vec2(at.x, at.z), 0.5f * areaSize);
    }
    return geometry;
}

NavAgentSettings NavMeshSurface::agentSettings() const {
    // Values are matched by position and are all floats, so the order must follow the struct's; a
    // swap would still compile.
    return NavAgentSettings{agentRadius, agentHeight, agentClimb, agentSlope};
}

NavBuildSettings NavMeshSurface::buildSettings() const {
    return NavBuildSettings{cellSize, cellHeight, tileSize, minRegionArea};
}

void NavMeshSurface::OnEnable() {
    NavigationSystem::Of(world()).Register(*this);
}

void NavMeshSurface::OnDisable() {
    // The system may be absent here, and then there is nothing to unregister from.
    if (NavigationSystem* system = world().GetSystem<NavigationSystem>()) {
        system->Unregister(*this);
    }
}

}  // namespace engine
