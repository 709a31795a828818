/*
 * Copies materials and keeps a small list of texture offsets and scales by property name. Getters
 * go through Find, which never adds an entry, and fall back to defaults; setters go through Get,
 * which adds a missing one. Both put names through Canonical first, so the two names of the main
 * texture share one entry.
 */
#include "platform/render/Material.h"

#include "platform/core/BlockPool.h"

namespace engine {

namespace {
// The main texture answers to both common property names.
std::string_view Canonical(std::string_view property) {
    return property == "_MainTex" ? std::string_view("_BaseMap") : property;
}
}  // namespace

std::shared_ptr<Material> Material::Clone() const {
    // Renderers of pooled objects copy their material each time they wake: no heap for it.
    auto copy = std::allocate_shared<Material>(BlockAllocator<Material>(), name_, color);
    // The texture object stays shared with the original, while transforms_ is copied by value. A
    // field added to Material must be copied here too.
    copy->texture = texture;
    copy->emission = emission;
    copy->blend = blend;
    copy->lit = lit;
    copy->transforms_ = transforms_;
    return copy;
}

Material::TextureTransform* Material::Find(std::string_view property) {
    property = Canonical(property);
    for (TextureTransform& t : transforms_) {
        if (t.property == property) {
            return &t;
        }
    }
    return nullptr;
}

const Material::TextureTransform* Material::Find(std::string_view property) const {
    // The other Find changes no member, so dropping const here modifies nothing.
    return const_cast<Material*>(this)->Find(property);
}

Material::TextureTransform& Material::Get(std::string_view property) {
    if (TextureTransform* t = Find(property)) {
        return *t;
    }
    // Offset 0 and scale 1 are the starting values, so setting one leaves the other neutral. The
    // reference returned holds only until a later push_back moves the list.
    transforms_.push_back(TextureTransform{std::string(Canonical(property))});
    return transforms_.back();
}

glm::vec2 Material::GetTextureOffset(std::string_view property) const {
    const TextureTransform* t = Find(property);
    return t != nullptr ? t->offset : glm::vec2(0.0f);
}

void Material::SetTextureOffset(std::string_view property, const glm::vec2& offset) {
    Get(property).offset = offset;
}

glm::vec2 Material::GetTextureScale(std::string_view property) const {
    const TextureTransform* t = Find(property);
    return t != nullptr ? t->scale : glm::vec2(1.0f);
}

void Material::SetTextureScale(std::string_view property, const glm::vec2& scale) {
    Get(property).scale = scale;
}

}  // namespace engine
