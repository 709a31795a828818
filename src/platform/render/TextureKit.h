#pragma once

#include "platform/render/Texture.h"

#include <glm/glm.hpp>

#include <memory>

namespace engine {

/// Camouflage patterns painted by TextureKit::Camouflage.
enum class CamouflagePattern {
    Plain = 0,     ///< one colour, mottled
    Blotches = 1,  ///< soft-edged woodland patches in two more colours
    Stripes = 2,   ///< wavy dark bands across a patched base
    Digital = 3,   ///< patches made of square pixels
    Splinter = 4,  ///< straight-edged shards
};

/// Procedural, tileable textures for models and scenery. Each is cached by its parameters
/// and registered in RenderResources under its parameter name, so equal requests share one
/// Texture.
class TextureKit {
  public:
    /// Texture size along each side for the textures below.
    static constexpr int kSize = 256;

    /// Armour paint: a pattern in up to three colours, with welded panel seams, rivets and
    /// light weathering.
    static std::shared_ptr<Texture> Camouflage(CamouflagePattern pattern, const glm::vec4& base,
                                               const glm::vec4& second, const glm::vec4& third,
                                               int seed);
    /// Track tread: steel links with grousers across; U runs along the track (eight links
    /// per repeat), V across it.
    static std::shared_ptr<Texture> TrackTread();
    /// Ground detail, near white with grass and earth grain, to be tinted by vertex colours.
    static std::shared_ptr<Texture> Ground(int seed);
    /// A fine stony grain near white (rock, plaster), `contrast` 0 to 1.
    static std::shared_ptr<Texture> Grain(int seed, float contrast);

    /// Tileable value noise in [0, 1] at texture coordinates (0..1 wraps), `period` lattice
    /// cells per repeat, summed over `octaves` (each twice as fine, half as strong).
    static float Noise(float u, float v, int period, int octaves, int seed);
};

}  // namespace engine
