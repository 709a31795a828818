#pragma once

#include "platform/render/Texture.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// How a material's colour combines with what is behind it.
enum class BlendMode { Opaque, Transparent, Additive };

/// Surface settings shared by renderers: base colour, an optional texture, emission, blend
/// mode, and per-texture-property offset and scale ("_BaseMap", "_MainTex", ...).
class Material {
  public:
    Material() = default;
    explicit Material(std::string name, const glm::vec4& baseColor = glm::vec4(1.0f))
        : color(baseColor), name_(std::move(name)) {}

    /// A copy with the same settings (for per-object changes).
    std::shared_ptr<Material> Clone() const;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    /// Base colour, multiplied with the texture and vertex colours.
    glm::vec4 color{1.0f};
    /// The main texture; null draws the plain colour.
    std::shared_ptr<Texture> texture;
    /// Light the surface gives off regardless of lighting.
    glm::vec3 emission{0.0f};
    BlendMode blend = BlendMode::Opaque;
    /// False draws the colour unlit (no lights, no shadows), still fogged.
    bool lit = true;

    /// Offset of a texture property's coordinates; (0, 0) for properties never set.
    glm::vec2 GetTextureOffset(std::string_view property) const;
    void SetTextureOffset(std::string_view property, const glm::vec2& offset);
    /// Scale of a texture property's coordinates; (1, 1) for properties never set.
    glm::vec2 GetTextureScale(std::string_view property) const;
    void SetTextureScale(std::string_view property, const glm::vec2& scale);
    /// Offset and scale of the main texture ("_BaseMap", also known as "_MainTex").
    glm::vec2 mainTextureOffset() const { return GetTextureOffset("_BaseMap"); }
    void SetMainTextureOffset(const glm::vec2& offset) { SetTextureOffset("_BaseMap", offset); }
    glm::vec2 mainTextureScale() const { return GetTextureScale("_BaseMap"); }

  private:
    struct TextureTransform {
        std::string property;
        glm::vec2 offset{0.0f};
        glm::vec2 scale{1.0f};
    };
    TextureTransform* Find(std::string_view property);
    const TextureTransform* Find(std::string_view property) const;
    TextureTransform& Get(std::string_view property);

    std::string name_;
    std::vector<TextureTransform> transforms_;
};

}  // namespace engine
