/*
 * Swaps a track piece's mesh with its front neighbour's, so that an alternating pattern seems to
 * travel with the loop. Start collects the two meshes and the track parent; LateUpdate picks one
 * by the flag the parent toggles whenever that loop's advance wraps.
 */
#include "vehicle/Static_Track_Switch_Mesh_CS.h"

#include "platform/render/MeshRenderer.h"
#include "platform/scene/World.h"
#include "vehicle/Static_Track_CS.h"

namespace Halvard::Gearwork {

void Static_Track_Switch_Mesh_CS::DeclareFields(engine::FieldList<Static_Track_Switch_Mesh_CS>& f) {
    f("thisTrackScript", &Static_Track_Switch_Mesh_CS::thisTrackScript)(
        "parentScript", &Static_Track_Switch_Mesh_CS::parentScript)(
        "thisMeshFilter", &Static_Track_Switch_Mesh_CS::thisMeshFilter)(
        "mesh_A", &Static_Track_Switch_Mesh_CS::mesh_A)("mesh_B",
                                                        &Static_Track_Switch_Mesh_CS::mesh_B)(
        "isLeft", &Static_Track_Switch_Mesh_CS::isLeft)("currentMesh",
                                                        &Static_Track_Switch_Mesh_CS::currentMesh);
}

void Static_Track_Switch_Mesh_CS::Start() {
    thisTrackScript = GetComponent<Static_Track_CS>();
    if (const engine::Transform* parent = transform().parent()) {
        Static_Track_CS* owner = parent->gameObject().GetComponent<Static_Track_CS>();
        if (owner != nullptr && owner->Type == 9) {
            parentScript = owner;
        }
    }
    thisMeshFilter = GetComponent<engine::MeshRenderer>();
    if (thisMeshFilter) {
        mesh_A = thisMeshFilter->mesh;
    }
    if (thisTrackScript && thisTrackScript->Front_Transform) {
        // The neighbour must still show its own mesh at this point; once its LateUpdate has
        // swapped it, the wrong one would be read here.
        if (const auto* front =
                thisTrackScript->Front_Transform->GetComponent<engine::MeshRenderer>()) {
            mesh_B = front->mesh;
        }
    }
    currentMesh = mesh_A;
    isLeft = transform().localPosition().y > 0.0f;
}

void Static_Track_Switch_Mesh_CS::LateUpdate() {
    const Static_Track_CS* piece = thisTrackScript.get();
    const Static_Track_CS* owner = parentScript.get();
    engine::MeshRenderer* renderer = thisMeshFilter.get();
    // A piece released from a broken track is disabled, so it keeps the mesh it had at that
    // moment.
    if (piece == nullptr || !piece->enabled() || owner == nullptr || renderer == nullptr) {
        return;
    }
    const bool flag = isLeft ? owner->Switch_Mesh_L : owner->Switch_Mesh_R;
    // In a row of meshes A, B, A, B a false flag shows B, A, B, A and a true one the original row,
    // so each toggle moves the pattern by one piece.
    currentMesh = flag ? mesh_A : mesh_B;
    // A piece whose neighbour had no mesh keeps the one it shows.
    if (currentMesh && renderer->mesh != currentMesh) {
        renderer->mesh = currentMesh;
    }
}

}  // namespace Halvard::Gearwork
