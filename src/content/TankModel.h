#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <glm/glm.hpp>

namespace engine {
struct GunShape;
struct HullShape;
struct TurretShape;
}  // namespace engine

/// The look of a tank. At creation it gives the tank's structural objects their meshes:
/// the hull on "MainBody", the turret on "Turret_Base", the mantlet on "Cannon_Base", the
/// gun tube on "Barrel_Base", a road wheel on every "RoadWheel*" object below the main body,
/// a sprocket on "Sprocket*", a smaller wheel on "Idler*", and a track belt around each
/// side's wheels on "Scroll_Track_L" and "Scroll_Track_R", and a track link on every
/// "TrackPiece*" of a track of pieces. Sits on the tank's root object.
/// Tanks with the same look share meshes and materials.
class TankModel : public engine::Component {
  public:
    /// Hull length, width over the fenders and height from belly to deck, in metres.
    float hullLength = 6.0f;
    float hullWidth = 3.2f;
    float hullHeight = 1.2f;
    /// Height of the fenders above the belly.
    float fenderHeight = 0.55f;
    /// Upper front plate, lower front plate and rear plate, degrees from the vertical.
    float glacisSlope = 60.0f;
    float lowerSlope = 50.0f;
    float rearSlope = 15.0f;
    /// Armour skirts over the tracks.
    bool sideSkirts = false;
    /// Track width and thickness.
    float trackWidth = 0.6f;
    float trackThickness = 0.08f;
    /// Radii of the road wheels, the drive sprocket and the idler.
    float roadWheelRadius = 0.4f;
    float sprocketRadius = 0.34f;
    float idlerRadius = 0.32f;
    /// Turret length, width and height; style 0 faceted, 1 rounded (cast), 2 boxy.
    float turretLength = 3.0f;
    float turretWidth = 2.3f;
    float turretHeight = 0.8f;
    int turretStyle = 0;
    /// How far the turret reaches behind its ring centre, as a part of its length.
    float turretRearReach = 0.55f;
    bool cupola = true;
    /// Gun bore in metres, tube length, fittings.
    float gunCalibre = 0.1f;
    float gunLength = 4.5f;
    bool muzzleBrake = true;
    bool fumeExtractor = true;
    /// Paint: three colours, the pattern (0 plain, 1 blotches, 2 stripes, 3 digital,
    /// 4 splinter), its size in texture repeats per metre, and its seed.
    glm::vec4 primaryColor{0.36f, 0.4f, 0.25f, 1.0f};
    glm::vec4 secondaryColor{0.25f, 0.22f, 0.15f, 1.0f};
    glm::vec4 tertiaryColor{0.12f, 0.12f, 0.1f, 1.0f};
    int camouflage = 1;
    float camouflageScale = 0.25f;
    int camouflageSeed = 0;

    static void DeclareFields(engine::FieldList<TankModel>& f);

    /// The shapes this look builds (for tools and tests).
    engine::HullShape hullShape() const;
    engine::TurretShape turretShape() const;
    engine::GunShape gunShape() const;
    /// Renderers this look put on the tank at creation.
    int rendererCount() const { return renderers_; }

  protected:
    void Awake() override;

  private:
    void BuildTrack(engine::GameObject& mainBody, engine::GameObject& track, bool left);
    int renderers_ = 0;
};
