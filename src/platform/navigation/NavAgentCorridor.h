#pragma once

#include <glm/glm.hpp>

#include <memory>

namespace engine {

class NavMesh;
class NavMeshPath;

/// The corridor of polygons a navigation agent follows from where it is to its destination,
/// over the back end the build has: Detour's on the desktop, the baked polygon graph in the
/// browser (`web/NavAgentCorridorWeb.cpp`). The agent's planning rules stay in one place,
/// `NavMeshAgent`; only these queries differ.
class NavAgentCorridor {
  public:
    /// Sets aside the corridor's polygon list once, not while planning.
    NavAgentCorridor();
    ~NavAgentCorridor();
    NavAgentCorridor(const NavAgentCorridor&) = delete;
    NavAgentCorridor& operator=(const NavAgentCorridor&) = delete;

    /// Plans a new corridor from `position` towards `requested`. False when either end has
    /// no polygon near it or no way joins them; otherwise `destination` is the end snapped to
    /// the mesh, `partial` tells a way that stops short of it and `truncated` one that the
    /// search limits cut.
    bool Plan(NavMesh& mesh, const glm::vec3& position, const glm::vec3& requested,
              glm::vec3& destination, bool& partial, bool& truncated);
    /// Follows the agent to `position`: the polygons it has left behind drop off.
    void Follow(NavMesh& mesh, const glm::vec3& position);
    /// The agent's point on the mesh.
    glm::vec3 position() const;
    /// The end of the way.
    glm::vec3 target() const;
    /// Appends to `path` up to `room` corners of the way after the agent's point.
    void AddCorners(NavMesh& mesh, int room, NavMeshPath& path);
    /// The point of the mesh nearest `point` within `extents`; false when there is none.
    static bool Nearest(NavMesh& mesh, const glm::vec3& point, const glm::vec3& extents,
                        glm::vec3& onMesh);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace engine
