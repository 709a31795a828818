#pragma once

#include "platform/core/Bounds.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderResources.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <memory>

namespace engine {

class Renderer;

/// Draws a mesh with a material at its object's transform. Reports to the components of
/// its object when it becomes visible to some camera or invisible to all of them.
class MeshRenderer : public Component {
  public:
    /// The geometry (a shared resource; in data files a name such as "box").
    std::shared_ptr<Mesh> mesh;
    /// The material as shared with other renderers (in data files a name, optional).
    std::shared_ptr<Material> sharedMaterial;
    /// Colour given in data files; when not white, this renderer gets its own material.
    glm::vec4 color{1.0f};
    /// Texture given in data files (a name such as "checker"), optional.
    std::shared_ptr<Texture> texture;
    /// Emission given in data files.
    glm::vec3 emission{0.0f};
    bool castShadows = true;
    bool receiveShadows = true;
    /// Never moves, changes or leaves: merged with its neighbours into static batches when
    /// the scene is drawn ("static" in data files).
    bool isStatic = false;
    /// Drawn instead of `mesh` beyond `lodDistance` (scaled by the quality level); when
    /// null, nothing is drawn beyond that distance. With no `mesh`, the renderer is a far
    /// stand-in drawn only beyond it (one band for a track of many pieces).
    std::shared_ptr<Mesh> lodMesh;
    /// Distance from the camera in world units where `lodMesh` takes over; 0: never.
    float lodDistance = 0.0f;

    static void DeclareFields(FieldList<MeshRenderer>& f);

    /// This renderer's own material: copied from the shared one the first time it is asked
    /// for, so changes (colour, texture offsets) affect only this renderer.
    Material& material();
    /// The material drawn: own copy if any, else the shared one (may be null: default).
    const Material* drawnMaterial() const { return sharedMaterial.get(); }

    /// True while some enabled camera sees the renderer (updated once per frame).
    bool isVisible() const { return visible_; }
    /// The box around the mesh (or the far mesh, without one) in world space.
    Bounds bounds() const;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class Renderer;
    friend class GlBackend;
    friend class StaticBatcher;
    Renderer* renderer_ = nullptr;
    size_t slot_ = 0;
    // Cell index in the static batcher (-1: not held, -2: waiting to be placed) and the
    // place among the cell's members.
    int32_t staticCell_ = -1;
    size_t staticSlot_ = 0;
    bool visible_ = false;
    bool ownMaterial_ = false;
    Bounds worldBounds_;
};

}  // namespace engine
