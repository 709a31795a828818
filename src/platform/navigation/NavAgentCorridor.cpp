// The agent's corridor over Detour's path corridor and queries.
#include "platform/navigation/NavAgentCorridor.h"

#include "platform/navigation/NavInternal.h"
#include "platform/navigation/NavMeshPath.h"

#include <DetourPathCorridor.h>

namespace engine {

using nav_detail::ToGlm;

// Keeps the Detour type out of the header, so users of the class need not include Detour.
struct NavAgentCorridor::State {
    dtPathCorridor corridor;
};

NavAgentCorridor::NavAgentCorridor() : state_(std::make_unique<State>()) {
    state_->corridor.init(nav_detail::kMaxPathPolys);
}

// Defined here because unique_ptr needs the complete State to delete it.
NavAgentCorridor::~NavAgentCorridor() = default;

// Snaps both ends to the mesh, searches for polygons between them and loads the result into the
// corridor. On failure the old corridor stays, though `destination` may already hold the snapped
// end.
bool NavAgentCorridor::Plan(NavMesh& mesh, const glm::vec3& position, const glm::vec3& requested,
                            glm::vec3& destination, bool& partial, bool& truncated) {
    NavMesh::Impl& m = mesh.impl();
    glm::vec3 start, end;
    bool reachable = false;
    const dtPolyRef startRef = m.NearestToAgent(position, start);
    const dtPolyRef endRef =
        startRef != 0 ? m.SnapDestination(startRef, requested, end, reachable) : 0;
    if (endRef == 0) {
        return false;
    }
    destination = end;
    bool cut = false;
    const int count = m.FindCorridor(startRef, start, endRef, end, cut, truncated);
    if (count == 0) {
        return false;
    }
    // The order matters: reset places the agent's point at the start, then setCorridor supplies
    // the end and the polygons, which leaves that point alone.
    state_->corridor.reset(startRef, &start.x);
    state_->corridor.setCorridor(&end.x, m.polys.data(), count);
    // A way counts as partial when the search stopped early or the snapped end is not the
    // requested place.
    partial = cut || !reachable;
    return true;
}

void NavAgentCorridor::Follow(NavMesh& mesh, const glm::vec3& position) {
    NavMesh::Impl& m = mesh.impl();
    // Detour slides its point along the surface towards `position`, so position() may afterwards
    // differ from what was passed in.
    state_->corridor.movePosition(&position.x, m.query.get(), &m.filter);
}

glm::vec3 NavAgentCorridor::position() const {
    return ToGlm(state_->corridor.getPos());
}

glm::vec3 NavAgentCorridor::target() const {
    return ToGlm(state_->corridor.getTarget());
}

void NavAgentCorridor::AddCorners(NavMesh& mesh, int room, NavMeshPath& path) {
    NavMesh::Impl& m = mesh.impl();
    // The corners land in buffers owned by the mesh and shared by its agents, so they are copied
    // out below before another query overwrites them. `room` must fit those buffers.
    const int count =
        state_->corridor.findCorners(m.cornerVerts.data(), m.cornerFlags.data(),
                                     m.cornerRefs.data(), room, m.query.get(), &m.filter);
    for (int i = 0; i < count; ++i) {
        path.Add(ToGlm(&m.cornerVerts[static_cast<size_t>(i) * 3]));
    }
}

bool NavAgentCorridor::Nearest(NavMesh& mesh, const glm::vec3& point, const glm::vec3& extents,
                               glm::vec3& onMesh) {
    return mesh.impl().Nearest(point, extents, onMesh) != 0;
}

}  // namespace engine
