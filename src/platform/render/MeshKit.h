#pragma once

#include "platform/render/Mesh.h"

#include <glm/glm.hpp>

#include <memory>
#include <span>
#include <string>

namespace engine {

/// A tank hull, in metres and degrees. The hull stands on y = 0 (its belly) and faces +Z;
/// the upper hull spans the full width over the tracks, the lower hull sits between them.
struct HullShape {
    float length = 6.0f;
    float width = 3.2f;
    /// Belly to engine deck.
    float height = 1.2f;
    /// Height of the fenders, where the upper hull overhangs the tracks.
    float fenderHeight = 0.55f;
    /// Width of each track (the lower hull is narrower by two of these).
    float trackWidth = 0.6f;
    /// Upper front plate, measured from the vertical.
    float glacisSlope = 60.0f;
    /// Lower front plate, from the vertical.
    float lowerSlope = 50.0f;
    /// Rear plate, from the vertical.
    float rearSlope = 15.0f;
    /// How far each upper side leans in at the deck.
    float sideTaper = 0.12f;
    /// Armour skirts hanging over the upper run of the tracks.
    bool sideSkirts = false;
    /// Colour of small dark fittings (vision blocks, grilles, exhausts).
    glm::vec4 fittingColor{0.22f, 0.22f, 0.21f, 1.0f};
    /// Texture repeats per metre.
    float uvScale = 0.25f;
};

/// Turret styles.
enum class TurretStyle { Faceted = 0, Rounded = 1, Boxy = 2 };

/// A turret standing on y = 0 at its ring centre, facing +Z.
struct TurretShape {
    float length = 3.0f;
    float width = 2.3f;
    float height = 0.8f;
    TurretStyle style = TurretStyle::Faceted;
    /// How far the turret reaches behind the ring centre, as a part of its length.
    float rearReach = 0.55f;
    /// Commander's cupola on the roof.
    bool cupola = true;
    glm::vec4 fittingColor{0.22f, 0.22f, 0.21f, 1.0f};
    float uvScale = 0.25f;
};

/// A gun: the mantlet around the trunnions at the origin and the tube along +Z.
struct GunShape {
    /// Bore diameter in metres (0.1 is a 100 mm gun).
    float calibre = 0.1f;
    /// Tube length from the mantlet face to the muzzle.
    float length = 4.5f;
    bool muzzleBrake = true;
    bool fumeExtractor = true;
    TurretStyle mantlet = TurretStyle::Faceted;
    /// Mantlet width and height (its depth follows the calibre).
    float mantletWidth = 0.9f;
    float mantletHeight = 0.55f;
};

/// Procedural meshes for the game's models and scenery. Every mesh is cached by its
/// parameters and registered in RenderResources under its parameter name, so equal
/// requests return the same Mesh object (and the renderer can draw them together).
class MeshKit {
  public:
    /// A box with chamfered edges, centred on the origin.
    static std::shared_ptr<Mesh> BevelBox(const glm::vec3& size, float bevel);
    /// A tank hull with its fittings (vertex-coloured).
    static std::shared_ptr<Mesh> Hull(const HullShape& shape);
    /// A turret with its roof fittings.
    static std::shared_ptr<Mesh> Turret(const TurretShape& shape);
    /// The gun mantlet (at the trunnions, origin) for a gun.
    static std::shared_ptr<Mesh> Mantlet(const GunShape& shape);
    /// The gun tube for a gun, from z = 0 to its muzzle at z = length, with an optional
    /// fume extractor and muzzle brake and an open bore.
    static std::shared_ptr<Mesh> Barrel(const GunShape& shape);
    /// A road wheel turning about Y, its outer face at +Y: rubber tyre, dished disc, hub.
    static std::shared_ptr<Mesh> RoadWheel(float radius, float width);
    /// A toothed drive sprocket turning about Y, its outer face at +Y.
    static std::shared_ptr<Mesh> Sprocket(float radius, float width, int teeth);
    /// A closed track belt around circles given as (z, y, radius) in the side plane, `width`
    /// wide across X and `thickness` thick. Its texture U runs along the belt forward on the
    /// bottom run (so scrolling U moves the tread), `uPerMetre` rounded so the loop tiles;
    /// V runs across it.
    static std::shared_ptr<Mesh> TrackBelt(std::span<const glm::vec3> circles, float width,
                                           float thickness, float uPerMetre);
    /// A boulder of about unit radius: a noisy, faceted sphere with a flattened base.
    static std::shared_ptr<Mesh> Rock(int seed);
    /// A tree about `height` tall: conifer (kind 0) or broadleaf (kind 1), vertex-coloured.
    static std::shared_ptr<Mesh> Tree(int kind, float height, int seed);
    /// A village house standing on y = 0: plastered walls with windows and a door, a pitched
    /// roof with a chimney. Vertex-coloured.
    static std::shared_ptr<Mesh> House(const glm::vec3& size, float roofHeight,
                                       const glm::vec4& wallColor, const glm::vec4& roofColor,
                                       int seed);

  private:
    static std::shared_ptr<Mesh> Cached(const std::string& key);
    static std::shared_ptr<Mesh> Store(const std::string& key, std::shared_ptr<Mesh> mesh);
};

}  // namespace engine
