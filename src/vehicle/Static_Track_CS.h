#pragma once

#include "platform/render/RenderResources.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"
#include "vehicle/RoadWheelsProp.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Mesh;
class Transform;
}  // namespace engine

namespace Halvard::Gearwork {

class MainBody_Setting_CS;

/// A track of linked pieces, in two roles chosen by `Type`. The track parent (type 9) holds
/// both loops of pieces as its children and measures each loop's advance from the turn of a
/// reference wheel, limited every frame by a random amount so that the loop never seems to
/// stand still or run backwards. A piece (types 0 static, 1 anchored, 2 dynamic) keeps a
/// rest pose and slides each frame from it toward its rear neighbour's by the loop's
/// advance. Poses are local to the track parent, whose Y axis is the track's lateral axis; a
/// piece's angle is its turn about that axis, in degrees. `Start_Breaking` turns the loop
/// into free pieces on hinge joints.
class Static_Track_CS : public engine::Component {
  public:
    /// 9: track parent; 0: static piece; 1: anchored piece; 2: dynamic piece; 3 to 8: idle.
    int Type = 0;
    /// The neighbouring pieces in the loop.
    engine::Ref<engine::GameObject> Front_Transform;
    engine::Ref<engine::GameObject> Rear_Transform;
    /// Their track components; taken from the transforms at creation when unset.
    engine::Ref<Static_Track_CS> Front_Script;
    engine::Ref<Static_Track_CS> Rear_Script;
    /// Path of the anchor below the track parent's parent: Anchor_Parent_Name/Anchor_Name.
    std::string Anchor_Name;
    std::string Anchor_Parent_Name;
    /// The anchor whose local X an anchored piece follows.
    engine::Ref<engine::GameObject> Anchor_Transform;
    /// Reference wheels of the left and right loop (track parent).
    engine::Ref<engine::GameObject> Reference_L;
    engine::Ref<engine::GameObject> Reference_R;
    /// Paths of the reference wheels below the track parent's parent.
    std::string Reference_Name_L;
    std::string Reference_Name_R;
    std::string Reference_Parent_Name_L;
    std::string Reference_Parent_Name_R;
    /// Length of one piece along the loop (the pitch).
    float Length = 0.0f;
    /// Added to the reference wheel's mesh radius (the track's thickness).
    float Radius_Offset = 0.0f;
    /// Mass of a piece's rigid body once the track breaks.
    float Mass = 30.0f;
    /// Template data; nothing reads it.
    std::shared_ptr<engine::Mesh> Track_L_Shadow_Mesh;
    std::shared_ptr<engine::Mesh> Track_R_Shadow_Mesh;
    float SwingBall_Effective_Range = 0.15f;
    /// Bounds of the random per-frame advance limit, in piece lengths.
    float Anti_Stroboscopic_Min = 0.125f;
    float Anti_Stroboscopic_Max = 0.375f;
    /// Template data; nothing reads them.
    std::vector<RoadWheelsProp> RoadWheelsProp_Array;
    float Stored_Body_Mass = 0.0f;
    float Stored_Torque = 0.0f;
    float Stored_Turn_Brake_Drag = 0.0f;
    /// Reference wheel radius plus Radius_Offset, per side.
    float Reference_Radius_L = 0.0f;
    float Reference_Radius_R = 0.0f;
    /// This frame's limited turn of each reference wheel, degrees.
    float Delta_Ang_L = 0.0f;
    float Delta_Ang_R = 0.0f;
    /// Own transform.
    engine::Transform* thisTransform = nullptr;
    /// The piece is on the left loop (rest Y position above 0).
    bool isLeft = false;
    /// 180 for pieces on the returning half of the loop (rest angle strictly between 90
    /// and 270), else 0.
    float invertValue = 0.0f;
    /// Simple placement: a dynamic piece between two dynamic ones, or an anchored piece
    /// whose angle stays as placed.
    bool simpleFlag = false;
    /// Advance of each loop in piece lengths, kept in [0, 1] (track parent).
    float Rate_L = 0.0f;
    float Rate_R = 0.0f;
    /// Rest position and angle.
    glm::vec3 invisiblePos{0.0f};
    float invisibleAngY = 0.0f;
    /// The track parent of this piece.
    engine::Ref<Static_Track_CS> parentScript;
    /// Half of Length.
    float halfLength = 0.0f;
    /// The tank's main body, for its visibility.
    engine::Ref<MainBody_Setting_CS> bodyScript;
    /// Local X of the piece and of its anchor at creation (anchored piece).
    float initialPosX = 0.0f;
    float anchorInitialPosX = 0.0f;
    /// Reference wheel angles seen in the previous frame (track parent).
    float leftPreviousAng = 0.0f;
    float rightPreviousAng = 0.0f;
    /// Degrees of reference wheel turn per piece length (track parent).
    float leftAngRate = 0.0f;
    float rightAngRate = 0.0f;
    /// Pieces per loop; counted at creation when 0 (track parent).
    int Pieces_Count = 0;
    /// Toggled each time the loop's rate wraps (track parent).
    bool Switch_Mesh_L = false;
    bool Switch_Mesh_R = false;

    static void DeclareFields(engine::FieldList<Static_Track_CS>& f);

    /// Parts the loop at this piece: every piece of the loop becomes a free rigid body,
    /// joined to its neighbours by hinges except between this piece and its front one.
    void Start_Breaking();

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

  private:
    void FindAnchor();
    void InitialSettings();
    void ParentSettings();
    bool Visible() const;
    void Measure(float limit, const engine::GameObject* wheel, float angRate, float& previous,
                 float& delta, float& rate, bool& switchMesh) const;
    void RearEnd(float& x, float& z) const;
    void FrontEnd(float& x, float& z) const;
    float AngleThroughEnds(float rx, float rz, float fx, float fz) const;
    void AnchorPlacement();
    void DynamicPlacement();
    void Slide();
    bool AddComponents(Static_Track_CS& piece) const;
    void Release();
    void Join(Static_Track_CS& base, Static_Track_CS& connected) const;
};

}  // namespace Halvard::Gearwork
