/*
 * Connects a scene object's mesh and material to the world's Renderer. Colour, texture and
 * emission read from data are folded into a private material when the component awakes, by way of
 * material(), which swaps the shared material for a copy on first use. Enabling registers the
 * component for drawing, and disabling withdraws it.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/BlockPool.h"

#include "platform/render/Renderer.h"
#include "platform/scene/World.h"

namespace engine {

void MeshRenderer::DeclareFields(FieldList<MeshRenderer>& f) {
    f("mesh", &MeshRenderer::mesh)("material", &MeshRenderer::sharedMaterial)(
        "color", &MeshRenderer::color)("texture", &MeshRenderer::texture)(
        "emission", &MeshRenderer::emission)("castShadows", &MeshRenderer::castShadows)(
        "receiveShadows", &MeshRenderer::receiveShadows)("static", &MeshRenderer::isStatic)(
        "lodMesh", &MeshRenderer::lodMesh)("lodDistance", &MeshRenderer::lodDistance);
}

Material& MeshRenderer::material() {
    // The copy replaces sharedMaterial itself, so drawnMaterial() needs no branch, and the flag
    // makes later calls return the same copy.
    if (!ownMaterial_) {
        sharedMaterial =
            sharedMaterial ? sharedMaterial->Clone()
                           : std::allocate_shared<Material>(BlockAllocator<Material>(), "instance");
        ownMaterial_ = true;
    }
    return *sharedMaterial;
}

void MeshRenderer::Awake() {
    // Data-file colour, texture and emission make a per-renderer material.
    if (color != glm::vec4(1.0f) || texture || emission != glm::vec3(0.0f)) {
        Material& m = material();
        m.color = color;
        if (texture) {
            m.texture = texture;
        }
        m.emission = emission;
        if (color.a < 0.999f) {
            m.blend = BlendMode::Transparent;
        }
    }
}

Bounds MeshRenderer::bounds() const {
    const Mesh* shape = mesh ? mesh.get() : lodMesh.get();
    // With neither mesh there is no shape to transform, so only the object's position is used.
    if (shape == nullptr) {
        return Bounds{transform().position(), glm::vec3(0.0f)};
    }
    return shape->bounds().Transformed(transform().localToWorldMatrix());
}

void MeshRenderer::OnEnable() {
    if (Renderer* r = world().GetSystem<Renderer>()) {
        r->Register(*this);
    }
}

void MeshRenderer::OnDisable() {
    // Null means no Renderer holds this component, as when OnEnable found none in the world.
    if (renderer_ != nullptr) {
        renderer_->Unregister(*this);
    }
}

}  // namespace engine
