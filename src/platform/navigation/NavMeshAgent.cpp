#include "platform/navigation/NavMeshAgent.h"

#include "platform/navigation/NavAgentCorridor.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/scene/World.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Horizontal distance.
float Distance2D(const glm::vec3& a, const glm::vec3& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// Farther than this (horizontally) from its point on the mesh, an agent's path starts at its
// own position and leads to that point first.
constexpr float kOffMeshCorner = 1.0f;

}  // namespace

struct NavMeshAgent::Impl {
    NavAgentCorridor corridor;
};

NavMeshAgent::NavMeshAgent() : impl_(std::make_unique<Impl>()) {}

NavMeshAgent::~NavMeshAgent() = default;

void NavMeshAgent::DeclareFields(FieldList<NavMeshAgent>& f) {
    f("stoppingDistance", &NavMeshAgent::stoppingDistance);
    f.Op("SetDestination", &NavMeshAgent::SetDestination);
    f.Op("ResetPath", &NavMeshAgent::ResetPath);
}

void NavMeshAgent::OnEnable() {
    system_ = &NavigationSystem::Of(world());
    system_->Register(*this);
}

void NavMeshAgent::OnDisable() {
    if (system_ != nullptr) {
        system_->Unregister(*this);
    }
}

bool NavMeshAgent::SetDestination(const glm::vec3& target) {
    requested_ = target;
    destination_ = target;
    hasDestination_ = true;
    planned_ = false;
    triedPlan_ = false;
    const glm::vec3 position = transform().position();
    if (!Plan(position)) {
        path_.Clear();
        return false;
    }
    BuildCorners(position);
    return true;
}

void NavMeshAgent::ResetPath() {
    hasDestination_ = false;
    planned_ = false;
    triedPlan_ = false;
    status_ = NavMeshPathStatus::Invalid;
    path_.Clear();
}

const NavMeshPath& NavMeshAgent::path() {
    Refresh();
    return path_;
}

void NavMeshAgent::Refresh() {
    if (!hasDestination_) {
        return;
    }
    if (system_ == nullptr) {
        system_ = &NavigationSystem::Of(world());
    }
    NavMesh* mesh = system_->activeMesh();
    if (mesh == nullptr) {
        planned_ = false;
        path_.Clear();
        return;
    }
    const glm::vec3 position = transform().position();
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) {
        // Nowhere: no path, and a fresh plan once the agent is somewhere again.
        planned_ = false;
        triedPlan_ = false;
        path_.Clear();
        return;
    }
    if (generation_ != system_->meshGeneration()) {
        planned_ = false;
        triedPlan_ = false;
    }
    const float offPath = std::max(mesh->agent().radius, 1.0f);
    if (!planned_) {
        // Off the mesh: look again only once the agent has moved a little.
        if (triedPlan_ && Distance2D(position, planFrom_) < 0.5f * mesh->agent().radius) {
            return;
        }
        if (!Plan(position)) {
            path_.Clear();
            return;
        }
        BuildCorners(position);
        return;
    }
    if (position == synced_) {
        return;
    }
    // Follow the agent along its corridor; if it has wandered off, plan from where it is.
    impl_->corridor.Follow(*mesh, position);
    const glm::vec3 onMesh = impl_->corridor.position();
    if (Distance2D(onMesh, position) > offPath && Distance2D(position, planFrom_) > offPath &&
        !Plan(position)) {
        path_.Clear();
        return;
    }
    BuildCorners(position);
}

bool NavMeshAgent::Plan(const glm::vec3& position) {
    if (system_ == nullptr) {
        system_ = &NavigationSystem::Of(world());
    }
    planFrom_ = position;
    triedPlan_ = true;
    planned_ = false;
    truncated_ = false;
    status_ = NavMeshPathStatus::Invalid;
    NavMesh* mesh = hasDestination_ ? system_->activeMesh() : nullptr;
    generation_ = system_->meshGeneration();
    if (mesh == nullptr) {
        return false;
    }
    bool partial = false;
    if (!impl_->corridor.Plan(*mesh, position, requested_, destination_, partial, truncated_)) {
        return false;
    }
    status_ = partial ? NavMeshPathStatus::Partial : NavMeshPathStatus::Complete;
    planned_ = true;
    return true;
}

void NavMeshAgent::BuildCorners(const glm::vec3& position) {
    synced_ = position;
    NavMesh& mesh = *system_->activeMesh();
    NavAgentCorridor& corridor = impl_->corridor;
    const glm::vec3 here = corridor.position();
    // Off its ground (pressed against an obstacle, or coasted past the edge), the way leads
    // back onto the mesh first: the path starts where the agent really is.
    const bool off = Distance2D(position, here) > kOffMeshCorner;
    if (Distance2D(here, corridor.target()) <= stoppingDistance) {
        // The search limits cut the way short: go on from here, once per arrival.
        if (truncated_ && Distance2D(position, planFrom_) > stoppingDistance && Plan(position)) {
            BuildCorners(position);
            return;
        }
        // Arrived only once back on the mesh.
        path_.Clear(status_);
        if (off) {
            path_.Add(position);
        }
        path_.Add(here);
        return;
    }
    path_.Clear(status_);
    if (off) {
        path_.Add(position);
    }
    path_.Add(here);
    corridor.AddCorners(mesh, kMaxPathCorners - (off ? 2 : 1), path_);
}

bool NavMeshAgent::CalculatePath(const glm::vec3& target, NavMeshPath& out) {
    if (system_ == nullptr) {
        system_ = &NavigationSystem::Of(world());
    }
    NavMesh* mesh = system_->activeMesh();
    if (mesh == nullptr) {
        out.Clear();
        return false;
    }
    return mesh->CalculatePath(transform().position(), target, out);
}

bool NavMeshAgent::Warp(const glm::vec3& position) {
    if (system_ == nullptr) {
        system_ = &NavigationSystem::Of(world());
    }
    NavMesh* mesh = system_->activeMesh();
    glm::vec3 onMesh;
    if (mesh == nullptr || !mesh->ClosestPoint(position, onMesh)) {
        return false;
    }
    transform().SetPosition(onMesh);
    planned_ = false;
    triedPlan_ = false;
    Refresh();
    return true;
}

bool NavMeshAgent::isOnNavMesh() {
    if (system_ == nullptr) {
        system_ = &NavigationSystem::Of(world());
    }
    NavMesh* mesh = system_->activeMesh();
    if (mesh == nullptr) {
        return false;
    }
    const NavAgentSettings& agent = mesh->agent();
    const glm::vec3 position = transform().position();
    glm::vec3 onMesh;
    return NavAgentCorridor::Nearest(*mesh, position,
                                     glm::vec3(agent.radius, agent.height, agent.radius), onMesh) &&
           Distance2D(onMesh, position) <= agent.radius;
}

}  // namespace engine
