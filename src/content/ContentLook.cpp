/*
 * Hands out shared materials, looking each one up by name in the global RenderResources and
 * creating it only on the first request. Every accessor goes through Named, so calls that arrive
 * at the same name get the same object, and a change made through one pointer shows wherever that
 * material is used. A caller that wants its own variant has to clone first.
 */
#include "content/ContentLook.h"

#include "platform/render/RenderResources.h"

std::shared_ptr<engine::Material> ContentLook::Named(const std::string& name,
                                                     std::shared_ptr<engine::Texture> texture,
                                                     const glm::vec4& color) {
    auto& resources = engine::RenderResources::Global();
    // A known name wins: texture and color are then ignored, so a different look needs a different
    // name.
    if (auto found = resources.FindMaterial(name)) {
        return found;
    }
    auto material = std::make_shared<engine::Material>(name);
    material->texture = std::move(texture);
    material->color = color;
    resources.AddMaterial(name, material);
    return material;
}

std::shared_ptr<engine::Material> ContentLook::Paint(engine::CamouflagePattern pattern,
                                                     const glm::vec4& primary,
                                                     const glm::vec4& secondary,
                                                     const glm::vec4& tertiary, int seed) {
    auto texture = engine::TextureKit::Camouflage(pattern, primary, secondary, tertiary, seed);
    // The texture's own name is part of the key, so paints whose textures share a name share one
    // material.
    return Named("paint/" + texture->name(), texture);
}

std::shared_ptr<engine::Material> ContentLook::Tread() {
    return Named("kit/tread", engine::TextureKit::TrackTread());
}

std::shared_ptr<engine::Material> ContentLook::Ground() {
    // Read before Named runs, since Named registers the material and the test would then be true
    // on the first call too, leaving the texture scale unset.
    const bool made = engine::RenderResources::Global().FindMaterial("kit/ground") != nullptr;
    auto material = Named("kit/ground", engine::TextureKit::Ground(1));
    if (!made) {
        // The terrain's texture coordinates count height samples: one repeat per four.
        material->SetTextureScale("_BaseMap", {0.25f, 0.25f});
    }
    return material;
}

std::shared_ptr<engine::Material> ContentLook::Rock() {
    return Named("kit/rock", engine::TextureKit::Grain(2, 0.7f), {0.56f, 0.54f, 0.5f, 1.0f});
}

std::shared_ptr<engine::Material> ContentLook::Block(int type) {
    switch (type) {
        case 1:
            return Named("kit/block/brick", engine::TextureKit::Grain(4, 0.5f),
                         {0.62f, 0.34f, 0.26f, 1.0f});
        case 2:
            return Named("kit/block/concrete", engine::TextureKit::Grain(5, 0.35f),
                         {0.68f, 0.67f, 0.64f, 1.0f});
        default:
            return Named("kit/block/stone", engine::TextureKit::Grain(6, 0.6f),
                         {0.6f, 0.57f, 0.52f, 1.0f});
    }
}

std::shared_ptr<engine::Material> ContentLook::Plaster() {
    return Named("kit/plaster", engine::TextureKit::Grain(3, 0.25f));
}

std::shared_ptr<engine::Material> ContentLook::VertexColour() {
    return Named("kit/vertex", nullptr);
}
