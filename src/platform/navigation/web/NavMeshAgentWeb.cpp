// The browser's path planner: the same planning and following as the native one, over the
// polygon graph of a baked mesh (the browser has no Detour). The corridor is the list of
// polygons from where the agent is to the destination; it is trimmed as the agent moves on.
#include "platform/navigation/NavMeshAgent.h"

#include "platform/navigation/NavigationSystem.h"
#include "platform/navigation/web/NavWebInternal.h"
#include "platform/scene/World.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

namespace engine {

using nav_web::Distance2D;

namespace {

// Farther than this (horizontally) from its point on the mesh, an agent's path starts at its
// own position and leads to that point first.
constexpr float kOffMeshCorner = 1.0f;
// How many polygons of its corridor ahead an agent is looked for as it moves.
constexpr int kLookAhead = 16;

}  // namespace

struct NavMeshAgent::Impl {
    // The corridor: polygons from the agent's to the destination's.
    std::array<int, nav_web::kMaxCorridor> polys{};
    int count = 0;
    glm::vec3 pos{0.0f};     // The agent's point on the mesh.
    glm::vec3 target{0.0f};  // The end of the way.

    void Reset(int poly, const glm::vec3& at) {
        polys[0] = poly;
        count = 1;
        pos = at;
        target = at;
    }
    void SetCorridor(const glm::vec3& end, std::span<const int> corridor) {
        count = static_cast<int>(std::min(corridor.size(), polys.size()));
        std::copy_n(corridor.begin(), count, polys.begin());
        target = end;
    }
    // Follows the agent to `position`: the corridor drops the polygons it has left behind
    // and `pos` becomes its point on the corridor's first polygon.
    void MovePosition(const NavPolyGraph& graph, const glm::vec3& position) {
        if (count == 0) {
            return;
        }
        int best = 0;
        float bestDistance = 0.0f;
        glm::vec3 bestPoint = pos;
        const int look = std::min(count, kLookAhead);
        for (int i = 0; i < look; ++i) {
            bool over = false;
            const glm::vec3 at = graph.ClosestPoint(polys[static_cast<size_t>(i)], position, &over);
            const float d = over ? 0.0f : Distance2D(at, position);
            // The farthest along of the polygons it stands over, else the nearest one.
            if (i == 0 || d < bestDistance || (d == 0.0f && bestDistance == 0.0f)) {
                best = i;
                bestDistance = d;
                bestPoint = at;
            }
        }
        if (best > 0) {
            std::memmove(polys.data(), polys.data() + best,
                         static_cast<size_t>(count - best) * sizeof(int));
            count -= best;
        } else if (bestDistance > 0.0f && count < static_cast<int>(polys.size())) {
            // Backed into the polygon behind the corridor's first: it joins the corridor.
            std::array<int, 16> around{};
            const int n = graph.Neighbours(polys[0], around);
            for (int k = 0; k < n; ++k) {
                if (graph.IsOver(around[static_cast<size_t>(k)], position)) {
                    std::memmove(polys.data() + 1, polys.data(),
                                 static_cast<size_t>(count) * sizeof(int));
                    polys[0] = around[static_cast<size_t>(k)];
                    ++count;
                    bestPoint = graph.ClosestPoint(polys[0], position);
                    break;
                }
            }
        }
        pos = bestPoint;
    }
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
    impl_->MovePosition(mesh->impl().graph, position);
    if (Distance2D(impl_->pos, position) > offPath && Distance2D(position, planFrom_) > offPath &&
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
    const int startPoly = m.NearestToAgent(position, start);
    const int endPoly = startPoly != NavPolyGraph::kNone
                            ? m.SnapDestination(startPoly, requested_, end, reachable)
                            : NavPolyGraph::kNone;
    if (endPoly == NavPolyGraph::kNone) {
        return false;
    }
    destination_ = end;
    const int count = m.graph.FindCorridor(startPoly, start, endPoly, end, m.corridor, truncated_);
    if (count == 0) {
        return false;
    }
    if (truncated_) {
        end = m.graph.ClosestPoint(m.corridor[static_cast<size_t>(count - 1)], end);
    }
    impl_->Reset(startPoly, start);
    impl_->SetCorridor(end, std::span<const int>(m.corridor.data(), static_cast<size_t>(count)));
    status_ = truncated_ || !reachable ? NavMeshPathStatus::Partial : NavMeshPathStatus::Complete;
    planned_ = true;
    return true;
}

void NavMeshAgent::BuildCorners(const glm::vec3& position) {
    synced_ = position;
    NavMesh::Impl& m = system_->activeMesh()->impl();
    const glm::vec3 here = impl_->pos;
    // Off its ground (pressed against an obstacle, or coasted past the edge), the way leads
    // back onto the mesh first: the path starts where the agent really is.
    const bool off = Distance2D(position, here) > kOffMeshCorner;
    if (Distance2D(here, impl_->target) <= stoppingDistance) {
        // The corridor was cut short: go on from here, once per arrival.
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
    // The corners after `here`, as many as the path has room for.
    const int room = kMaxPathCorners - (off ? 2 : 1);
    const int count = m.graph.StraightPath(
        here, impl_->target,
        std::span<const int>(impl_->polys.data(), static_cast<size_t>(impl_->count)),
        std::span<glm::vec3>(m.corners.data(), static_cast<size_t>(room + 1)));
    path_.Clear(status_);
    if (off) {
        path_.Add(position);
    }
    path_.Add(here);
    for (int i = 1; i < count; ++i) {
        path_.Add(m.corners[static_cast<size_t>(i)]);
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
    return mesh->impl().graph.Nearest(position, glm::vec3(agent.radius, agent.height, agent.radius),
                                      onMesh) != NavPolyGraph::kNone &&
           Distance2D(onMesh, position) <= agent.radius;
}

}  // namespace engine
