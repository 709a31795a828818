/*
 * Draws the navigation mesh outline and the agents' paths as flat coloured strips through two
 * child renderers. Awake builds the meshes, one material and the renderers. LateUpdate then
 * gathers line segments from the NavigationSystem into lines_ and has FillStrips turn them into
 * quads, first for the outline, then for the paths. lines_ is shared scratch, so each layer clears
 * it before its own fill. The outline is refilled when the system's mesh generation differs from
 * drawnGeneration_, while shown paths are refilled on each LateUpdate.
 */
#include "platform/navigation/NavMeshDebugView.h"

#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshPath.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/World.h"

namespace engine {

NavMeshDebugView::NavMeshDebugView() = default;

NavMeshDebugView::~NavMeshDebugView() = default;

void NavMeshDebugView::DeclareFields(FieldList<NavMeshDebugView>& f) {
    f("showMesh", &NavMeshDebugView::showMesh)("showPaths", &NavMeshDebugView::showPaths)(
        "lineWidth", &NavMeshDebugView::lineWidth)("meshColor", &NavMeshDebugView::meshColor)(
        "pathColor", &NavMeshDebugView::pathColor);
}

// For a segment from (0,0,0) to (2,0,0) and width 0.5, side is (0,0,0.25), so the quad's corners
// are (0,0,-0.25), (0,0,0.25), (2,0,0.25) and (2,0,-0.25).
void NavMeshDebugView::FillStrips(const std::vector<glm::vec3>& lines, float width,
                                  const glm::vec4& color, Mesh& mesh) {
    // Integer division: a last point without a partner is left out.
    const size_t quads = lines.size() / 2;
    mesh.positions.resize(quads * 4);
    mesh.normals.resize(quads * 4);
    mesh.colors.resize(quads * 4);
    mesh.uvs.clear();
    mesh.indices.resize(quads * 6);
    for (size_t q = 0; q < quads; ++q) {
        const glm::vec3& a = lines[q * 2];
        const glm::vec3& b = lines[q * 2 + 1];
        // Flat across the segment's direction, so the strip faces up.
        glm::vec2 along(b.x - a.x, b.z - a.z);
        const float length = glm::length(along);
        // A vertical or zero-length segment has no direction on the ground; dividing by its length
        // would give NaN, so it takes the X axis instead.
        along = length > 1e-6f ? along / length : glm::vec2(1.0f, 0.0f);
        const glm::vec3 side = glm::vec3(-along.y, 0.0f, along.x) * (0.5f * width);
        const size_t v = q * 4;
        mesh.positions[v] = a - side;
        mesh.positions[v + 1] = a + side;
        mesh.positions[v + 2] = b + side;
        mesh.positions[v + 3] = b - side;
        for (size_t k = 0; k < 4; ++k) {
            mesh.normals[v + k] = glm::vec3(0.0f, 1.0f, 0.0f);
            mesh.colors[v + k] = color;
        }
        const auto base = static_cast<uint32_t>(v);
        const size_t i = q * 6;
        // Two triangles share the diagonal from corner 0 to corner 2. Both wind so that their
        // geometric normal points up, in line with the normals above.
        mesh.indices[i] = base;
        mesh.indices[i + 1] = base + 1;
        mesh.indices[i + 2] = base + 2;
        mesh.indices[i + 3] = base;
        mesh.indices[i + 4] = base + 2;
        mesh.indices[i + 5] = base + 3;
    }
    mesh.MarkDirty();
}

MeshRenderer* NavMeshDebugView::MakeLayer(const char* name, const std::shared_ptr<Mesh>& mesh) {
    GameObject& child = world().CreateObject(name, &transform());
    auto* renderer = child.AddComponent<MeshRenderer>();
    renderer->mesh = mesh;
    // Colour sits in the vertices, so one material serves both layers.
    renderer->sharedMaterial = material_;
    renderer->castShadows = false;
    renderer->receiveShadows = false;
    return renderer;
}

void NavMeshDebugView::Awake() {
    material_ = std::make_shared<Material>("NavMeshDebug");
    material_->lit = false;
    meshLines_ = std::make_shared<Mesh>("NavMeshLines");
    pathLines_ = std::make_shared<Mesh>("NavPathLines");
    meshRenderer_ = MakeLayer("NavMeshLines", meshLines_);
    pathRenderer_ = MakeLayer("NavPathLines", pathLines_);
}

void NavMeshDebugView::OnEnable() {
    for (MeshRenderer* r : {meshRenderer_.get(), pathRenderer_.get()}) {
        if (r != nullptr) {
            r->gameObject().SetActive(true);
        }
    }
    // Makes the next LateUpdate refill the outline unless the system's generation is 0 as well.
    drawnGeneration_ = 0;
}

void NavMeshDebugView::OnDisable() {
    // The strips belong to child objects with renderers of their own, so they are hidden through
    // those objects.
    for (MeshRenderer* r : {meshRenderer_.get(), pathRenderer_.get()}) {
        if (r != nullptr) {
            r->gameObject().SetActive(false);
        }
    }
}

void NavMeshDebugView::LateUpdate() {
    NavigationSystem* system = world().GetSystem<NavigationSystem>();
    if (system == nullptr) {
        return;
    }
    // The strips are in world coordinates, wherever this object is.
    for (MeshRenderer* r : {meshRenderer_.get(), pathRenderer_.get()}) {
        if (r != nullptr) {
            r->transform().SetPositionAndRotation(glm::vec3(0.0f),
                                                  glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        }
    }
    if (MeshRenderer* r = meshRenderer_.get()) {
        r->SetEnabled(showMesh);
        // Width and colour are baked into the vertices here, so a change to either reaches the
        // outline with its next refill, but the paths with the next LateUpdate.
        if (showMesh && drawnGeneration_ != system->meshGeneration()) {
            lines_.clear();
            // Without an active mesh lines_ stays empty, and FillStrips then empties the old
            // outline.
            if (const NavMesh* mesh = system->activeMesh()) {
                mesh->AppendEdgeLines(lines_);
            }
            FillStrips(lines_, lineWidth, meshColor, *meshLines_);
            drawnGeneration_ = system->meshGeneration();
        }
    }
    if (MeshRenderer* r = pathRenderer_.get()) {
        r->SetEnabled(showPaths);
        if (showPaths) {
            // Room for every agent's longest path, so that frames only allocate when agents
            // are added.
            const size_t most = system->agents().size() * (kMaxPathCorners - 1) * 2;
            // A path of 128 corners has 127 segments, so one agent needs 254 points. Two points
            // become 4 vertices and 6 indices, hence the factors 2 and 3: 508 vertices and 762
            // indices.
            if (lines_.capacity() < most) {
                lines_.reserve(most);
                pathLines_->positions.reserve(most * 2);
                pathLines_->normals.reserve(most * 2);
                pathLines_->colors.reserve(most * 2);
                pathLines_->indices.reserve(most * 3);
            }
            lines_.clear();
            system->AppendPathLines(lines_);
            FillStrips(lines_, lineWidth, pathColor, *pathLines_);
        }
    }
}

}  // namespace engine
