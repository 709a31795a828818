#pragma once

#include "platform/navigation/NavMeshSettings.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>

namespace engine {

class NavGeometry;
class NavMesh;

/// Asks for a navigation mesh over the world's static colliders, for one agent size; put it
/// on the map's object. The mesh is built (or loaded from the cache) when the scene has
/// loaded, so every collider made while the scene woke up is in it; outside a scene load
/// it is built on first need, or by BuildNavMesh().
class NavMeshSurface : public Component {
  public:
    NavMeshSurface();
    ~NavMeshSurface() override;

    /// Agent size: radius, height, highest step and steepest slope (degrees).
    float agentRadius = 2.0f;
    float agentHeight = 2.5f;
    float agentClimb = 0.8f;
    float agentSlope = 40.0f;
    /// Sampling: cell size and height, tile width in cells, smallest kept island (units²).
    float cellSize = 0.5f;
    float cellHeight = 0.25f;
    int tileSize = 64;
    float minRegionArea = 16.0f;
    /// Layers whose colliders count (all by default).
    int layerMask = -1;
    /// Layers on which colliders of simulated bodies count as well (none by default): loose
    /// things that stand until knocked over, such as block walls. Vehicles stay out.
    int bodyLayerMask = 0;
    /// Only ground within this rectangle (x by z, centred on this object) is walkable; zero:
    /// all of it. Keeps agents off the map's rim.
    glm::vec2 areaSize{0.0f};
    /// Name of the map in messages and cache files; empty: scene name and object path.
    std::string mapName;

    /// Template-facing fields; the operation "BuildNavMesh".
    static void DeclareFields(FieldList<NavMeshSurface>& f);

    /// Builds or loads the mesh now; false (with one error naming the map) when none can be
    /// built.
    bool BuildNavMesh();
    /// The mesh, or null before a build or after a failed one.
    NavMesh* navMesh() const { return mesh_.get(); }
    /// True once a build failed (it is not retried on its own).
    bool buildFailed() const { return failed_; }
    /// The map's name as used in messages and cache files.
    std::string MapName() const;

    /// The static geometry the mesh is built from, as the world stands now.
    NavGeometry CollectGeometry() const;
    /// The settings as records.
    NavAgentSettings agentSettings() const;
    NavBuildSettings buildSettings() const;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class NavigationSystem;
    std::unique_ptr<NavMesh> mesh_;
    bool failed_ = false;
};

}  // namespace engine
