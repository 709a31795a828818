#pragma once

#include "platform/render/RenderResources.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <memory>

namespace engine {
class Mesh;
class MeshRenderer;
}  // namespace engine

namespace Halvard::Gearwork {

class Static_Track_CS;

/// On a track piece: shows the piece's own mesh or its front neighbour's, as the track
/// parent's switch flag of its loop says, so that a loop of alternating pieces keeps its
/// pattern when every piece jumps back to its own rest pose.
class Static_Track_Switch_Mesh_CS : public engine::Component {
  public:
    /// The piece's own track component.
    engine::Ref<Static_Track_CS> thisTrackScript;
    /// The track parent.
    engine::Ref<Static_Track_CS> parentScript;
    /// The renderer that shows the mesh.
    engine::Ref<engine::MeshRenderer> thisMeshFilter;
    /// The piece's own mesh and its front neighbour's, at start.
    std::shared_ptr<engine::Mesh> mesh_A;
    std::shared_ptr<engine::Mesh> mesh_B;
    /// The piece is on the left loop (local Y position above 0).
    bool isLeft = false;
    /// The mesh shown.
    std::shared_ptr<engine::Mesh> currentMesh;

    static void DeclareFields(engine::FieldList<Static_Track_Switch_Mesh_CS>& f);

  protected:
    void Start() override;
    void LateUpdate() override;
};

}  // namespace Halvard::Gearwork
