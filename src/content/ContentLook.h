#pragma once

#include "platform/render/Material.h"
#include "platform/render/TextureKit.h"

#include <glm/glm.hpp>

#include <memory>

/// The shared materials of the game's models and scenery, made once and registered in
/// RenderResources by name, so every renderer that looks the same draws with the same
/// material.
class ContentLook {
  public:
    /// Armour paint: a camouflage texture under white.
    static std::shared_ptr<engine::Material> Paint(engine::CamouflagePattern pattern,
                                                   const glm::vec4& primary,
                                                   const glm::vec4& secondary,
                                                   const glm::vec4& tertiary, int seed);
    /// Track tread ("kit/tread").
    static std::shared_ptr<engine::Material> Tread();
    /// Ground detail for vertex-coloured terrain ("kit/ground").
    static std::shared_ptr<engine::Material> Ground();
    /// Weathered grey stone for boulders ("kit/rock").
    static std::shared_ptr<engine::Material> Rock();
    /// Wall blocks by Wall_Builder_CS type: 1 brick, 2 concrete, any other field stone.
    static std::shared_ptr<engine::Material> Block(int type);
    /// Fine plaster grain for vertex-coloured buildings ("kit/plaster").
    static std::shared_ptr<engine::Material> Plaster();
    /// Plain vertex colours, lit (trees and fittings: "kit/vertex").
    static std::shared_ptr<engine::Material> VertexColour();

  private:
    static std::shared_ptr<engine::Material> Named(const std::string& name,
                                                   std::shared_ptr<engine::Texture> texture,
                                                   const glm::vec4& color = glm::vec4(1.0f));
};
