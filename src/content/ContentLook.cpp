#include "content/ContentLook.h"

#include "platform/render/RenderResources.h"

std::shared_ptr<engine::Material> ContentLook::Named(const std::string& name,
                                                     std::shared_ptr<engine::Texture> texture) {
    auto& resources = engine::RenderResources::Global();
    if (auto found = resources.FindMaterial(name)) {
        return found;
    }
    auto material = std::make_shared<engine::Material>(name);
    material->texture = std::move(texture);
    resources.AddMaterial(name, material);
    return material;
}

std::shared_ptr<engine::Material> ContentLook::Paint(engine::CamouflagePattern pattern,
                                                     const glm::vec4& primary,
                                                     const glm::vec4& secondary,
                                                     const glm::vec4& tertiary, int seed) {
    auto texture = engine::TextureKit::Camouflage(pattern, primary, secondary, tertiary, seed);
    return Named("paint/" + texture->name(), texture);
}

std::shared_ptr<engine::Material> ContentLook::Tread() {
    return Named("kit/tread", engine::TextureKit::TrackTread());
}

std::shared_ptr<engine::Material> ContentLook::Ground() {
    return Named("kit/ground", engine::TextureKit::Ground(1));
}

std::shared_ptr<engine::Material> ContentLook::Stone() {
    return Named("kit/stone", engine::TextureKit::Grain(2, 0.6f));
}

std::shared_ptr<engine::Material> ContentLook::Plaster() {
    return Named("kit/plaster", engine::TextureKit::Grain(3, 0.25f));
}

std::shared_ptr<engine::Material> ContentLook::VertexColour() {
    return Named("kit/vertex", nullptr);
}
