#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <memory>
#include <string>

namespace engine {
class Material;
class MeshRenderer;
}  // namespace engine

namespace Halvard::Gearwork {

class MainBody_Setting_CS;

/// A scrolling track: one textured belt per side whose texture offset follows the turn of a
/// reference wheel, so that the tread seems to run. The cheap stand-in for a track of
/// linked pieces.
class Track_Scroll_CS : public engine::Component {
  public:
    /// The wheel whose spin (local Y angle) drives the scrolling.
    engine::Ref<engine::GameObject> Reference_Wheel;
    /// Path of the reference wheel below the track object's parent, when it is unset.
    std::string Reference_Name;
    std::string Reference_Parent_Name;
    /// Texture offset per degree of wheel spin.
    float Scroll_Rate = 0.005f;
    /// The material's texture property whose offset is moved.
    std::string Tex_Name = "_BaseMap";
    /// The own renderer's material (its own copy).
    std::shared_ptr<engine::Material> thisMaterial;
    /// 0: the left track; 1: the right track (from the reference wheel's side).
    int Direction = 0;
    /// This frame's change of the wheel's spin, degrees (previous minus current, wrapped).
    float Delta_Ang = 0.0f;
    /// The wheel's spin in the previous measured frame.
    float previousAng = 0.0f;
    /// Accumulated texture offset along U.
    float offsetX = 0.0f;
    /// The tank's main body, for its visibility.
    engine::Ref<MainBody_Setting_CS> bodyScript;

    static void DeclareFields(engine::FieldList<Track_Scroll_CS>& f);

    /// A track broke (0 left, 1 right): the belt of that side goes.
    void TrackBroken_Linkage(int direction);

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    engine::Ref<engine::MeshRenderer> renderer_;
};

}  // namespace Halvard::Gearwork
