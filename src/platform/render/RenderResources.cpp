/*
 * Fills the shared library with its built-in resources the first time it is asked for, then serves
 * lookups by name and takes additions. An added resource is also given its map key as its own
 * name, which is what the field traits write out to data.
 */
#include "platform/render/RenderResources.h"

#include "platform/render/MeshBuilder.h"

namespace engine {

RenderResources& RenderResources::Global() {
    // Built on first use; C++ makes this initialisation happen once even if threads race to it.
    static RenderResources library;
    return library;
}

RenderResources::RenderResources() {
    AddMesh("box", MeshBuilder::Box());
    // Both names share one mesh. Assigning directly instead of calling AddMesh keeps the mesh's
    // own name "box", so a field read as "cube" is written back as "box".
    meshes_["cube"] = meshes_["box"];
    AddMesh("cylinder", MeshBuilder::Cylinder());
    AddMesh("sphere", MeshBuilder::Sphere());
    AddMesh("dome", MeshBuilder::Dome());
    AddMesh("capsule", MeshBuilder::Capsule());
    AddMesh("plane", MeshBuilder::Plane());
    AddMesh("quad", MeshBuilder::Quad());
    AddTexture("checker", Texture::Checker(64, 8, glm::vec4(0.85f, 0.85f, 0.85f, 1.0f),
                                           glm::vec4(0.45f, 0.45f, 0.45f, 1.0f)));
    AddTexture("white", Texture::Solid(glm::vec4(1.0f)));
    AddMaterial("default", std::make_shared<Material>("default"));
}

std::shared_ptr<Mesh> RenderResources::FindMesh(std::string_view name) {
    auto it = meshes_.find(name);
    return it != meshes_.end() ? it->second : nullptr;
}

std::shared_ptr<Material> RenderResources::FindMaterial(std::string_view name) {
    auto it = materials_.find(name);
    return it != materials_.end() ? it->second : nullptr;
}

std::shared_ptr<Texture> RenderResources::FindTexture(std::string_view name) {
    auto it = textures_.find(name);
    return it != textures_.end() ? it->second : nullptr;
}

// Replacing an entry does not affect holders of the old mesh, who keep it through their shared
// pointer. A null mesh is stored as such, and FindMesh then answers as for an unknown name. The
// name must be set before it is moved into the map.
void RenderResources::AddMesh(std::string name, std::shared_ptr<Mesh> mesh) {
    if (mesh) {
        mesh->SetName(name);
    }
    meshes_[std::move(name)] = std::move(mesh);
}

void RenderResources::AddMaterial(std::string name, std::shared_ptr<Material> material) {
    if (material) {
        material->SetName(name);
    }
    materials_[std::move(name)] = std::move(material);
}

void RenderResources::AddTexture(std::string name, std::shared_ptr<Texture> texture) {
    if (texture) {
        texture->SetName(name);
    }
    textures_[std::move(name)] = std::move(texture);
}

}  // namespace engine
