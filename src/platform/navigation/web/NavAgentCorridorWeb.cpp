// The agent's corridor in the browser, over the polygon graph of a baked mesh (the browser
// has no Detour): the list of polygons from where the agent is to the destination, trimmed
// as the agent moves on.
#include "platform/navigation/NavAgentCorridor.h"

#include "platform/navigation/NavMeshPath.h"
#include "platform/navigation/web/NavWebInternal.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace engine {

using nav_web::Distance2D;

namespace {

// How many polygons of its corridor ahead an agent is looked for as it moves.
constexpr int kLookAhead = 16;

}  // namespace

struct NavAgentCorridor::State {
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

NavAgentCorridor::NavAgentCorridor() : state_(std::make_unique<State>()) {}

NavAgentCorridor::~NavAgentCorridor() = default;

bool NavAgentCorridor::Plan(NavMesh& mesh, const glm::vec3& position, const glm::vec3& requested,
                            glm::vec3& destination, bool& partial, bool& truncated) {
    NavMesh::Impl& m = mesh.impl();
    glm::vec3 start, end;
    bool reachable = false;
    const int startPoly = m.NearestToAgent(position, start);
    const int endPoly = startPoly != NavPolyGraph::kNone
                            ? m.SnapDestination(startPoly, requested, end, reachable)
                            : NavPolyGraph::kNone;
    if (endPoly == NavPolyGraph::kNone) {
        return false;
    }
    destination = end;
    const int count = m.graph.FindCorridor(startPoly, start, endPoly, end, m.corridor, truncated);
    if (count == 0) {
        return false;
    }
    if (truncated) {
        end = m.graph.ClosestPoint(m.corridor[static_cast<size_t>(count - 1)], end);
    }
    state_->Reset(startPoly, start);
    state_->SetCorridor(end, std::span<const int>(m.corridor.data(), static_cast<size_t>(count)));
    partial = truncated || !reachable;
    return true;
}

void NavAgentCorridor::Follow(NavMesh& mesh, const glm::vec3& position) {
    state_->MovePosition(mesh.impl().graph, position);
}

glm::vec3 NavAgentCorridor::position() const {
    return state_->pos;
}

glm::vec3 NavAgentCorridor::target() const {
    return state_->target;
}

void NavAgentCorridor::AddCorners(NavMesh& mesh, int room, NavMeshPath& path) {
    NavMesh::Impl& m = mesh.impl();
    // The straight path starts with the agent's own point, which the caller has added.
    const int count = m.graph.StraightPath(
        state_->pos, state_->target,
        std::span<const int>(state_->polys.data(), static_cast<size_t>(state_->count)),
        std::span<glm::vec3>(m.corners.data(), static_cast<size_t>(room + 1)));
    for (int i = 1; i < count; ++i) {
        path.Add(m.corners[static_cast<size_t>(i)]);
    }
}

bool NavAgentCorridor::Nearest(NavMesh& mesh, const glm::vec3& point, const glm::vec3& extents,
                               glm::vec3& onMesh) {
    return mesh.impl().graph.Nearest(point, extents, onMesh) != NavPolyGraph::kNone;
}

}  // namespace engine
