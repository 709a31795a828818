#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Material;
class Mesh;
class MeshRenderer;

/// Draws the navigation mesh's polygon outlines and every agent's path as thin flat strips
/// in world space, for a debug view: enable it to show them, disable it to hide them. Two
/// child objects carry the strips' renderers. The outline is rebuilt when the mesh changes,
/// the paths every frame into buffers that only grow.
class NavMeshDebugView : public Component {
  public:
    NavMeshDebugView();
    ~NavMeshDebugView() override;

    /// Show the polygon outlines.
    bool showMesh = true;
    /// Show the agents' paths.
    bool showPaths = true;
    /// Width of the strips.
    float lineWidth = 0.12f;
    /// Colours of the outline and of the paths.
    glm::vec4 meshColor{0.1f, 0.9f, 1.0f, 1.0f};
    glm::vec4 pathColor{1.0f, 0.85f, 0.1f, 1.0f};

    /// Template-facing fields.
    static void DeclareFields(FieldList<NavMeshDebugView>& f);

    /// Turns line segments (two points each) into flat strips `width` wide, one quad per
    /// segment, written into `mesh` with one colour; the mesh's arrays keep their capacity.
    static void FillStrips(const std::vector<glm::vec3>& lines, float width, const glm::vec4& color,
                           Mesh& mesh);

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

  private:
    MeshRenderer* MakeLayer(const char* name, const std::shared_ptr<Mesh>& mesh);

    std::shared_ptr<Material> material_;
    std::shared_ptr<Mesh> meshLines_;
    std::shared_ptr<Mesh> pathLines_;
    Ref<MeshRenderer> meshRenderer_;
    Ref<MeshRenderer> pathRenderer_;
    std::vector<glm::vec3> lines_;
    uint64_t drawnGeneration_ = 0;
};

}  // namespace engine
