#include "platform/navigation/NavMeshAgent.h"

#include "platform/navigation/NavInternal.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/scene/World.h"

#include <DetourPathCorridor.h>

#include <algorithm>
#include <cmath>

namespace engine {

using nav_detail::Distance2D;
using nav_detail::ToGlm;

namespace {

// Farther than this (horizontally) from its point on the mesh, an agent's path starts at its
// own position and leads to that point first.
constexpr float kOffMeshCorner = 1.0f;

}  // namespace

struct NavMeshAgent::Impl {
    dtPathCorridor corridor;
};

NavMeshAgent::NavMeshAgent() : impl_(std::make_unique<Impl>()) {
    // The corridor's polygon list is allocated here, once, not while planning.
    impl_->corridor.init(nav_detail::kMaxPathPolys);
}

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
    NavMesh::Impl& m = mesh->impl();
    impl_->corridor.movePosition(&position.x, m.query.get(), &m.filter);
    const glm::vec3 onMesh = ToGlm(impl_->corridor.getPos());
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
    NavMesh::Impl& m = mesh->impl();
    glm::vec3 start, end;
    bool reachable = false;
    const dtPolyRef startRef = m.NearestToAgent(position, start);
    const dtPolyRef endRef =
        startRef != 0 ? m.SnapDestination(startRef, requested_, end, reachable) : 0;
    if (endRef == 0) {
        return false;
    }
    destination_ = end;
    bool partial = false;
    const int count = m.FindCorridor(startRef, start, endRef, end, partial, truncated_);
    if (count == 0) {
        return false;
    }
    impl_->corridor.reset(startRef, &start.x);
    impl_->corridor.setCorridor(&end.x, m.polys.data(), count);
    status_ = partial || !reachable ? NavMeshPathStatus::Partial : NavMeshPathStatus::Complete;
    planned_ = true;
    return true;
}

void NavMeshAgent::BuildCorners(const glm::vec3& position) {
    synced_ = position;
    NavMesh::Impl& m = system_->activeMesh()->impl();
    dtPathCorridor& corridor = impl_->corridor;
    const glm::vec3 here = ToGlm(corridor.getPos());
    if (Distance2D(here, ToGlm(corridor.getTarget())) <= stoppingDistance) {
        // The search limits cut the way short: go on from here, once per arrival.
        if (truncated_ && Distance2D(position, planFrom_) > stoppingDistance && Plan(position)) {
            BuildCorners(position);
            return;
        }
        path_.Clear(status_);
        path_.Add(here);
        return;
    }
    // Off its ground (pressed against an obstacle, or coasted past the edge), the way leads
    // back onto the mesh first: the path starts where the agent really is.
    const bool off = Distance2D(position, here) > kOffMeshCorner;
    const int count =
        corridor.findCorners(m.cornerVerts.data(), m.cornerFlags.data(), m.cornerRefs.data(),
                             kMaxPathCorners - (off ? 2 : 1), m.query.get(), &m.filter);
    path_.Clear(status_);
    if (off) {
        path_.Add(position);
    }
    path_.Add(here);
    for (int i = 0; i < count; ++i) {
        path_.Add(ToGlm(&m.cornerVerts[static_cast<size_t>(i) * 3]));
    }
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
    return mesh->impl().Nearest(position, glm::vec3(agent.radius, agent.height, agent.radius),
                                onMesh) != 0 &&
           Distance2D(onMesh, position) <= agent.radius;
}

}  // namespace engine
