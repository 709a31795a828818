#pragma once

#include "platform/navigation/NavMeshPath.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <glm/glm.hpp>

#include <memory>

namespace engine {

class NavigationSystem;

/// A path planner for one vehicle. It never moves its object: whoever drives the vehicle
/// reads the corners of the current path and steers towards them. The path always starts
/// at the agent's own position on the mesh and is brought up to date whenever it is read:
/// it follows the agent along its way and is planned anew when the destination changes,
/// when the agent has left its way, or when the mesh changes. Reading the path and setting
/// destinations allocate nothing.
class NavMeshAgent : public Component {
  public:
    NavMeshAgent();
    ~NavMeshAgent() override;

    /// Within this horizontal distance of the path's end the destination counts as reached:
    /// the path is then the agent's position alone.
    float stoppingDistance = 1.0f;

    /// Template-facing fields; the operations "SetDestination" and "ResetPath".
    static void DeclareFields(FieldList<NavMeshAgent>& f);

    /// Sets the destination, snapped to the nearest point of the mesh, and plans the way
    /// there at once. False when no path can be planned now (no mesh yet, or the agent is
    /// off the mesh); the destination is kept and planned for when that changes.
    bool SetDestination(const glm::vec3& target);
    /// The destination: snapped onto the mesh once planned, as given before.
    const glm::vec3& destination() const { return destination_; }
    /// True while a destination is set.
    bool hasDestination() const { return hasDestination_; }
    /// Drops the destination and the path.
    void ResetPath();

    /// The current path, brought up to date with the agent's position: first corner the
    /// agent's position on the mesh, then the corners of the way, last the destination.
    /// An agent more than a unit off the mesh starts from where it is, with its point on the
    /// mesh as the next corner. One corner when the destination is reached; none when there
    /// is no path.
    const NavMeshPath& path();
    /// The path as it was last brought up to date, without updating it.
    const NavMeshPath& lastPath() const { return path_; }
    /// True when the current path has a way to go (two corners or more).
    bool hasPath() { return path().cornerCount() >= 2; }
    /// How far the current path reaches.
    NavMeshPathStatus pathStatus() { return path().status(); }
    /// Length of the rest of the current path.
    float remainingDistance() { return path().Length(); }

    /// The corners of a path from the agent to `target`, without changing its own path.
    bool CalculatePath(const glm::vec3& target, NavMeshPath& out);
    /// Moves the agent's object to the mesh point nearest `position` and re-plans; false
    /// (nothing moved) when there is no mesh.
    bool Warp(const glm::vec3& position);
    /// True when the agent stands on the mesh (within its radius of it).
    bool isOnNavMesh();

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    struct Impl;
    // Brings the path up to date with the agent's position (see path()).
    void Refresh();
    // Plans the way from `position` to the destination; false when there is none.
    bool Plan(const glm::vec3& position);
    // Fills the path from the corridor.
    void BuildCorners(const glm::vec3& position);

    std::unique_ptr<Impl> impl_;
    NavigationSystem* system_ = nullptr;
    NavMeshPath path_;
    glm::vec3 destination_{0.0f};
    glm::vec3 requested_{0.0f};
    glm::vec3 synced_{0.0f};
    glm::vec3 planFrom_{0.0f};
    uint64_t generation_ = 0;
    NavMeshPathStatus status_ = NavMeshPathStatus::Invalid;
    bool hasDestination_ = false;
    bool planned_ = false;
    bool truncated_ = false;
    bool triedPlan_ = false;
};

}  // namespace engine
