/*
 * Rebuilds a track mesh each visible frame from its undeformed vertices, shifting groups of them
 * by the travel of their anchor wheels. Awake prepares what Update relies on: a private mesh, the
 * anchor references and a working buffer of the right size. Start adds the main body, whose
 * visibility flag lets Update skip the work. The per-anchor arrays are matched by index, so their
 * order must agree.
 */
#include "vehicle/Track_Deform_CS.h"

#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/World.h"
#include "vehicle/MainBody_Setting_CS.h"
#include "vehicle/TankProp.h"
#include "vehicle/Tank_ID_Control_CS.h"

#include <algorithm>

namespace Halvard::Gearwork {

void Track_Deform_CS::DeclareFields(engine::FieldList<Track_Deform_CS>& f) {
    f("Anchor_Num", &Track_Deform_CS::Anchor_Num)("Anchor_Array", &Track_Deform_CS::Anchor_Array)(
        "Anchor_Names", &Track_Deform_CS::Anchor_Names)("Anchor_Parent_Names",
                                                        &Track_Deform_CS::Anchor_Parent_Names)(
        "Width_Array", &Track_Deform_CS::Width_Array)("Height_Array",
                                                      &Track_Deform_CS::Height_Array)(
        "Offset_Array", &Track_Deform_CS::Offset_Array)("Initial_Pos_Array",
                                                        &Track_Deform_CS::Initial_Pos_Array)(
        "Initial_Vertices", &Track_Deform_CS::Initial_Vertices)(
        "Movable_Vertices_List", &Track_Deform_CS::Movable_Vertices_List)(
        "Has_Changed", &Track_Deform_CS::Has_Changed)("bodyScript", &Track_Deform_CS::bodyScript);
}

void Track_Deform_CS::Awake() {
    // Bending a mesh that other tanks share would bend theirs too: bend a copy.
    if (auto* renderer = GetComponent<engine::MeshRenderer>();
        renderer != nullptr && renderer->mesh) {
        renderer->mesh = renderer->mesh->Clone();
        thisMesh = renderer->mesh;
    }
    const engine::Transform* parent = transform().parent();
    // Grows to the longest of the three lists, so names alone are enough: no anchors and four
    // names make four empty slots to fill.
    Anchor_Array.resize(
        std::max({Anchor_Array.size(), Anchor_Names.size(), Anchor_Parent_Names.size()}));
    bool removed = false;
    for (size_t i = 0; i < Anchor_Array.size(); ++i) {
        if (Anchor_Array[i]) {
            continue;
        }
        const std::string name = i < Anchor_Names.size() ? Anchor_Names[i] : std::string();
        const std::string path =
            i < Anchor_Parent_Names.size() ? Anchor_Parent_Names[i] : std::string();
        if (name.empty() || path.empty()) {
            engine::Log::Error("Anchor Wheel is not assigned in " + gameObject().name());
            // Several slots may lack a name, but the component is destroyed once; the loop goes on
            // so that each such slot is logged.
            if (!removed) {
                world().Destroy(*this);
                removed = true;
            }
            continue;
        }
        if (parent != nullptr) {
            // An anchor that is not found leaves its slot empty, and Update passes over it.
            if (engine::Transform* anchor = parent->Find(path + "/" + name)) {
                Anchor_Array[i] = &anchor->gameObject();
            }
        }
    }
    // Update copies all initial vertices into this buffer without a size check, so the two must
    // stay equally long.
    currentVertices.resize(Initial_Vertices.size());
}

void Track_Deform_CS::Start() {
    const auto* top = transform().root().gameObject().GetComponent<Tank_ID_Control_CS>();
    if (top != nullptr && top->Stored_TankProp) {
        bodyScript = top->Stored_TankProp->bodyScript;
    }
}

void Track_Deform_CS::Update() {
    const MainBody_Setting_CS* body = bodyScript.get();
    if ((body != nullptr && !body->visibleFlag) || !thisMesh) {
        return;
    }
    // Starting from the undeformed shape each time keeps the shifts from adding up frame after
    // frame.
    std::copy(Initial_Vertices.begin(), Initial_Vertices.end(), currentVertices.begin());
    for (size_t i = 0; i < Anchor_Array.size(); ++i) {
        const engine::GameObject* anchor = Anchor_Array[i].get();
        // A slot without a rest position or a vertex list is skipped, which also keeps the index
        // within both arrays.
        if (anchor == nullptr || i >= Initial_Pos_Array.size() ||
            i >= Movable_Vertices_List.size()) {
            continue;
        }
        // Travel along the anchor's local X becomes height in the mesh: rest 0.30 and now 0.35
        // give 0.05, so a vertex at Y 0.10 goes to 0.15.
        const float d = anchor->transform().localPosition().x - Initial_Pos_Array[i];
        // A vertex listed under two anchors takes both shifts; indices outside the mesh none.
        for (const int index : Movable_Vertices_List[i]) {
            if (index >= 0 && static_cast<size_t>(index) < currentVertices.size()) {
                currentVertices[static_cast<size_t>(index)].y += d;
            }
        }
    }
    // Handed over once, after all anchors have added their shifts.
    thisMesh->SetVertices(currentVertices);
}

}  // namespace Halvard::Gearwork
