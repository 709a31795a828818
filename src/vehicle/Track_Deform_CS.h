#pragma once

#include "platform/render/RenderResources.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Mesh;
}

namespace Halvard::Gearwork {

class MainBody_Setting_CS;

/// Bends a scrolling track's mesh so that the stretch under each anchor wheel rises and
/// falls with that wheel: every frame the listed vertices of each anchor move up by the
/// anchor's travel from its undeformed position. The mesh is the track's own copy.
class Track_Deform_CS : public engine::Component {
  public:
    /// Number of anchor wheels (template data).
    int Anchor_Num = 0;
    /// The anchor wheels; empty slots are looked up by path at creation.
    std::vector<engine::Ref<engine::GameObject>> Anchor_Array;
    /// Per anchor: the path Anchor_Parent_Names[i]/Anchor_Names[i] below the track's parent.
    std::vector<std::string> Anchor_Names;
    std::vector<std::string> Anchor_Parent_Names;
    /// Per anchor: the editing aid's box around it; no run-time use.
    std::vector<float> Width_Array;
    std::vector<float> Height_Array;
    std::vector<float> Offset_Array;
    /// Per anchor: its local X at which the mesh is undeformed.
    std::vector<float> Initial_Pos_Array;
    /// The mesh's vertices undeformed.
    std::vector<glm::vec3> Initial_Vertices;
    /// Per anchor: the indices of the vertices that follow it.
    std::vector<std::vector<int>> Movable_Vertices_List;
    /// Template data; no run-time use.
    bool Has_Changed = false;
    /// The track object's own mesh.
    std::shared_ptr<engine::Mesh> thisMesh;
    /// The tank's main body, for its visibility.
    engine::Ref<MainBody_Setting_CS> bodyScript;
    /// Working copy of the vertices.
    std::vector<glm::vec3> currentVertices;

    static void DeclareFields(engine::FieldList<Track_Deform_CS>& f);

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
};

}  // namespace Halvard::Gearwork
