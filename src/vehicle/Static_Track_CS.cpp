/*
 * Moves two loops of track pieces without simulating the links. The track parent's Update turns
 * the rotation of each reference wheel into an advance of 0 to 1 piece length. In LateUpdate a
 * piece renews its rest pose if its type calls for it, then Slide shows it that fraction of the
 * way to its rear neighbour's rest pose. Pieces read each other through Front_Script and
 * Rear_Script and the rates through parentScript, so Awake and Start must have set these before a
 * piece can move. Start_Breaking ends this for one loop by handing its pieces to physics.
 */
#include "vehicle/Static_Track_CS.h"

#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Random.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/World.h"
#include "vehicle/MainBody_Setting_CS.h"
#include "vehicle/TankProp.h"
#include "vehicle/Tank_ID_Control_CS.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Halvard::Gearwork {

namespace {

// Piece angles are kept in degrees, while std::sin, std::cos and std::atan work in radians.
constexpr float kDeg2Rad = 0.017453292f;
constexpr float kRad2Deg = 57.29578f;
constexpr float kJointBreakForce = 200000.0f;
constexpr float kReleasedLifetime = 20.0f;

// The object at `parentPath/name` below `base`, or null when either part is empty.
engine::GameObject* FindByPath(const engine::Transform* base, const std::string& parentPath,
                               const std::string& name) {
    if (base == nullptr || parentPath.empty() || name.empty()) {
        return nullptr;
    }
    engine::Transform* found = base->Find(parentPath + "/" + name);
    return found != nullptr ? &found->gameObject() : nullptr;
}

}  // namespace

// thisTransform and RoadWheelsProp_Array are not in the list; Awake fills thisTransform itself.
void Static_Track_CS::DeclareFields(engine::FieldList<Static_Track_CS>& f) {
    f("Type", &Static_Track_CS::Type)("Front_Transform", &Static_Track_CS::Front_Transform)(
        "Rear_Transform", &Static_Track_CS::Rear_Transform)("Front_Script",
                                                            &Static_Track_CS::Front_Script)(
        "Rear_Script", &Static_Track_CS::Rear_Script)("Anchor_Name", &Static_Track_CS::Anchor_Name)(
        "Anchor_Parent_Name", &Static_Track_CS::Anchor_Parent_Name)(
        "Anchor_Transform", &Static_Track_CS::Anchor_Transform)(
        "Reference_L", &Static_Track_CS::Reference_L)("Reference_R", &Static_Track_CS::Reference_R)(
        "Reference_Name_L", &Static_Track_CS::Reference_Name_L)("Reference_Name_R",
                                                                &Static_Track_CS::Reference_Name_R)(
        "Reference_Parent_Name_L", &Static_Track_CS::Reference_Parent_Name_L)(
        "Reference_Parent_Name_R", &Static_Track_CS::Reference_Parent_Name_R)(
        "Length", &Static_Track_CS::Length)("Radius_Offset", &Static_Track_CS::Radius_Offset)(
        "Mass", &Static_Track_CS::Mass)("Track_L_Shadow_Mesh",
                                        &Static_Track_CS::Track_L_Shadow_Mesh)(
        "Track_R_Shadow_Mesh", &Static_Track_CS::Track_R_Shadow_Mesh)(
        "SwingBall_Effective_Range", &Static_Track_CS::SwingBall_Effective_Range)(
        "Anti_Stroboscopic_Min", &Static_Track_CS::Anti_Stroboscopic_Min)(
        "Anti_Stroboscopic_Max", &Static_Track_CS::Anti_Stroboscopic_Max)(
        "Stored_Body_Mass", &Static_Track_CS::Stored_Body_Mass)(
        "Stored_Torque", &Static_Track_CS::Stored_Torque)("Stored_Turn_Brake_Drag",
                                                          &Static_Track_CS::Stored_Turn_Brake_Drag)(
        "Reference_Radius_L", &Static_Track_CS::Reference_Radius_L)(
        "Reference_Radius_R", &Static_Track_CS::Reference_Radius_R)(
        "Delta_Ang_L", &Static_Track_CS::Delta_Ang_L)("Delta_Ang_R", &Static_Track_CS::Delta_Ang_R)(
        "isLeft", &Static_Track_CS::isLeft)("invertValue", &Static_Track_CS::invertValue)(
        "simpleFlag", &Static_Track_CS::simpleFlag)("Rate_L", &Static_Track_CS::Rate_L)(
        "Rate_R", &Static_Track_CS::Rate_R)("invisiblePos", &Static_Track_CS::invisiblePos)(
        "invisibleAngY", &Static_Track_CS::invisibleAngY)(
        "parentScript", &Static_Track_CS::parentScript)("halfLength", &Static_Track_CS::halfLength)(
        "bodyScript", &Static_Track_CS::bodyScript)("initialPosX", &Static_Track_CS::initialPosX)(
        "anchorInitialPosX", &Static_Track_CS::anchorInitialPosX)(
        "leftPreviousAng", &Static_Track_CS::leftPreviousAng)(
        "rightPreviousAng", &Static_Track_CS::rightPreviousAng)("leftAngRate",
                                                                &Static_Track_CS::leftAngRate)(
        "rightAngRate", &Static_Track_CS::rightAngRate)("Pieces_Count",
                                                        &Static_Track_CS::Pieces_Count)(
        "Switch_Mesh_L", &Static_Track_CS::Switch_Mesh_L)("Switch_Mesh_R",
                                                          &Static_Track_CS::Switch_Mesh_R);
    f.Op("Start_Breaking", &Static_Track_CS::Start_Breaking);
}

void Static_Track_CS::Awake() {
    thisTransform = &transform();
    // FindAnchor has to come before InitialSettings: it may turn type 1 into type 2, and
    // InitialSettings chooses simpleFlag by the type it finds.
    switch (Type) {
        case 1:
            FindAnchor();
            InitialSettings();
            break;
        case 0:
        case 2:
            InitialSettings();
            break;
        case 9:
            ParentSettings();
            break;
        default:
            break;
    }
}

void Static_Track_CS::FindAnchor() {
    const engine::Transform* parent = transform().parent();
    // An anchor set beforehand wins; the names are looked up only when there is none.
    if (!Anchor_Transform && parent != nullptr) {
        Anchor_Transform = FindByPath(parent->parent(), Anchor_Parent_Name, Anchor_Name);
    }
    if (Anchor_Transform) {
        // Both starting positions are kept so that AnchorPlacement can apply the anchor's shift
        // since creation, not its absolute position.
        initialPosX = transform().localPosition().x;
        anchorInitialPosX = Anchor_Transform->transform().localPosition().x;
    } else {
        // Without its anchor the piece places itself between its neighbours.
        Type = 2;
    }
}

void Static_Track_CS::InitialSettings() {
    invisiblePos = transform().localPosition();
    invisibleAngY = transform().localEulerAngles().y;
    isLeft = invisiblePos.y > 0.0f;
    // std::atan yields only -90 to 90 degrees, so AngleThroughEnds adds this offset for the half
    // of the loop that runs back. A piece placed at 200 gets 180; one placed at 300 gets 0,
    // because -60 is the same direction.
    invertValue = (invisibleAngY > 90.0f && invisibleAngY < 270.0f) ? 180.0f : 0.0f;
    if (Front_Transform && !Front_Script) {
        Front_Script = Front_Transform->GetComponent<Static_Track_CS>();
    }
    if (Rear_Transform && !Rear_Script) {
        Rear_Script = Rear_Transform->GetComponent<Static_Track_CS>();
    }
    const Static_Track_CS* front = Front_Script.get();
    const Static_Track_CS* rear = Rear_Script.get();
    // A piece lacking either neighbour keeps the simpleFlag it came with; the placement methods
    // test for the neighbours again before using them.
    if (front == nullptr || rear == nullptr) {
        return;
    }
    // The neighbours show the type they hold now: a later one still shows its template type.
    if (Type == 2) {
        // Between two dynamic pieces the plain average of their poses is used. Next to any other
        // type the flag is not raised, and the piece is fitted between its neighbours' ends.
        if (front->Type == 2 && rear->Type == 2) {
            simpleFlag = true;
        }
    } else if (Type == 1) {
        const std::string path = Anchor_Parent_Name + Anchor_Name;
        // Two pieces on the same anchor shift by the same amount, so with one anchored neighbour
        // the angle can stay fixed if the anchors match and is worked out each frame if they
        // differ. Between two anchored neighbours it is always worked out; with none it stays
        // fixed.
        if (front->Type == 1 && rear->Type == 1) {
            simpleFlag = false;
        } else if (front->Type == 1) {
            simpleFlag = front->Anchor_Parent_Name + front->Anchor_Name == path;
        } else if (rear->Type == 1) {
            simpleFlag = rear->Anchor_Parent_Name + rear->Anchor_Name == path;
        } else {
            simpleFlag = true;
        }
    }
}

void Static_Track_CS::ParentSettings() {
    const engine::Transform* base = transform().parent();
    if (!Reference_L) {
        Reference_L = FindByPath(base, Reference_Parent_Name_L, Reference_Name_L);
    }
    if (!Reference_R) {
        Reference_R = FindByPath(base, Reference_Parent_Name_R, Reference_Name_R);
    }
    // Both wheels are needed: if either is missing, neither rate is computed and the component is
    // disabled.
    if (Reference_L && Reference_R) {
        auto radiusOf = [](const engine::GameObject& wheel) {
            const auto* renderer = wheel.GetComponent<engine::MeshRenderer>();
            // Half the mesh's bounding box along x serves as the radius. Without a renderer or
            // mesh it is 0, which leaves only Radius_Offset.
            return renderer != nullptr && renderer->mesh ? renderer->mesh->bounds().extents.x
                                                         : 0.0f;
        };
        Reference_Radius_L = radiusOf(*Reference_L) + Radius_Offset;
        Reference_Radius_R = radiusOf(*Reference_R) + Radius_Offset;
        // Circumference over Length is the number of pieces that pass in one wheel turn. With a
        // circumference of 3 and a Length of 0.15 that is 20 pieces, so 18 degrees of turn move
        // the loop by one piece.
        leftAngRate = 360.0f / (Reference_Radius_L * 6.2831855f / Length);
        rightAngRate = 360.0f / (Reference_Radius_R * 6.2831855f / Length);
    } else {
        engine::Log::Error("'Reference Wheels' for Static_Track cannot be found. " +
                           transform().root().gameObject().name());
        SetEnabled(false);
    }
    halfLength = Length * 0.5f;
    if (Pieces_Count == 0) {
        std::vector<Static_Track_CS*> tracks;
        gameObject().GetComponentsInChildren(tracks);
        // The parent's own component is taken off and the rest split evenly, which relies on both
        // loops having the same number of pieces: 181 components give 90 per loop.
        Pieces_Count = (static_cast<int>(tracks.size()) - 1) / 2;
    }
}

void Static_Track_CS::Start() {
    const auto* top = transform().root().gameObject().GetComponent<Tank_ID_Control_CS>();
    if (top != nullptr && top->Stored_TankProp) {
        bodyScript = top->Stored_TankProp->bodyScript;
    }
    if (Type == 9) {
        return;
    }
    if (const engine::Transform* parent = transform().parent()) {
        Static_Track_CS* owner = parent->gameObject().GetComponent<Static_Track_CS>();
        if (owner != nullptr && owner->Type == 9) {
            parentScript = owner;
            // The piece's own Length is not used; the parent works out halfLength in its Awake, so
            // that must have run before this copy.
            halfLength = owner->halfLength;
        }
    }
}

bool Static_Track_CS::Visible() const {
    // A track outside a tank record has no body to hide it.
    const MainBody_Setting_CS* body = bodyScript.get();
    return body == nullptr || body->visibleFlag;
}

void Static_Track_CS::Update() {
    // While the body is hidden the rates and the previous wheel angles stand still. The first
    // difference after it reappears may span many frames, but Measure limits it like any other.
    if (Type != 9 || !Visible()) {
        return;
    }
    // One limit serves both loops this frame.
    const float limit = random().Range(Anti_Stroboscopic_Min, Anti_Stroboscopic_Max);
    Measure(limit, Reference_L.get(), leftAngRate, leftPreviousAng, Delta_Ang_L, Rate_L,
            Switch_Mesh_L);
    Measure(limit, Reference_R.get(), rightAngRate, rightPreviousAng, Delta_Ang_R, Rate_R,
            Switch_Mesh_R);
}

void Static_Track_CS::Measure(float limit, const engine::GameObject* wheel, float angRate,
                              float& previous, float& delta, float& rate, bool& switchMesh) const {
    // Written as a negated comparison so that a NaN rate, as from a zero Length with a zero
    // radius, is turned away together with 0.
    if (wheel == nullptr || !(angRate > 0.0f)) {
        delta = 0.0f;
        return;
    }
    const float angle = wheel->transform().localEulerAngles().y;
    const float most = limit * angRate;
    // Wrapping keeps a pass through 0 small: from 2 to 358 degrees gives 4, not -356. With a limit
    // of 0.25 and 18 degrees per piece, a turn of 10 is cut to 4.5, a quarter of a piece. The
    // limit must not be negative, or the bounds given to std::clamp would cross.
    delta = std::clamp(engine::math::WrapAngle180(previous - angle), -most, most);
    rate += delta / angRate;
    // Exactly 0 or 1 stays: the pieces sit at their own or their rear neighbours' poses.
    if (rate > 1.0f) {
        rate = std::fmod(rate, 1.0f);
        switchMesh = !switchMesh;
    } else if (rate < 0.0f) {
        rate = std::fmod(rate, 1.0f) + 1.0f;
        switchMesh = !switchMesh;
    }
    // The real angle is stored, not the limited one, so turn cut off by the limit is dropped and
    // not made up in later frames.
    previous = angle;
}

void Static_Track_CS::LateUpdate() {
    if (Type > 2 || !Visible()) {
        return;
    }
    // The neighbours' rest poses are read as they stand: from this frame if the neighbour has
    // already run, otherwise from the one before. Slide comes last because it needs this piece's
    // renewed pose.
    if (Type == 2) {
        DynamicPlacement();
    } else if (Type == 1) {
        AnchorPlacement();
    }
    Slide();
}

void Static_Track_CS::RearEnd(float& x, float& z) const {
    const Static_Track_CS& rear = *Rear_Script;
    const float theta = rear.invisibleAngY * kDeg2Rad;
    x = rear.invisiblePos.x + halfLength * std::sin(theta);
    z = rear.invisiblePos.z + halfLength * std::cos(theta);
}

// Mirror of RearEnd: half a length back from the front neighbour's centre, the point where this
// piece should finish. Front_Script must be set.
void Static_Track_CS::FrontEnd(float& x, float& z) const {
    const Static_Track_CS& front = *Front_Script;
    const float theta = front.invisibleAngY * kDeg2Rad;
    x = front.invisiblePos.x - halfLength * std::sin(theta);
    z = front.invisiblePos.z - halfLength * std::cos(theta);
}

// Turns the line from the rear point to the front point into a piece angle. A step of 0.1 in both
// x and z gives 45 degrees; -0.1 in both has the same quotient, and the invertValue of a returning
// piece makes it 225.
float Static_Track_CS::AngleThroughEnds(float rx, float rz, float fx, float fz) const {
    const float dx = fx - rx;
    const float dz = fz - rz;
    if (dz == 0.0f) {
        // Ends on one vertical (or the same point): a quarter turn, or no change at all.
        if (dx == 0.0f) {
            return invisibleAngY;
        }
        return (dx > 0.0f ? 90.0f : -90.0f) + invertValue;
    }
    // A plain arc tangent of the quotient; invertValue flips the returning half.
    return std::atan(dx / dz) * kRad2Deg + invertValue;
}

void Static_Track_CS::AnchorPlacement() {
    if (!Anchor_Transform) {
        return;
    }
    // Computed afresh from the starting values, so no error builds up: a piece that began at 0.5
    // stands at 0.55 once its anchor has gone from 0.3 to 0.35. The rest position's y and z are
    // left alone.
    invisiblePos.x =
        initialPosX + (Anchor_Transform->transform().localPosition().x - anchorInitialPosX);
    if (!simpleFlag && Front_Script && Rear_Script) {
        float rx, rz, fx, fz;
        RearEnd(rx, rz);
        FrontEnd(fx, fz);
        invisibleAngY = AngleThroughEnds(rx, rz, fx, fz);
    }
}

void Static_Track_CS::DynamicPlacement() {
    const Static_Track_CS* front = Front_Script.get();
    const Static_Track_CS* rear = Rear_Script.get();
    if (front == nullptr || rear == nullptr) {
        return;
    }
    if (simpleFlag) {
        invisiblePos = (rear->invisiblePos + front->invisiblePos) * 0.5f;
        invisibleAngY = engine::math::LerpAngle(rear->invisibleAngY, front->invisibleAngY, 0.5f);
        return;
    }
    float rx, rz, fx, fz;
    RearEnd(rx, rz);
    FrontEnd(fx, fz);
    // The piece is centred between the facing ends of its neighbours and turned along the line
    // joining them, so it bridges the gap even where they differ in angle.
    invisiblePos.x = (rx + fx) * 0.5f;
    invisiblePos.z = (rz + fz) * 0.5f;
    invisiblePos.y = (rear->invisiblePos.y + front->invisiblePos.y) * 0.5f;
    invisibleAngY = AngleThroughEnds(rx, rz, fx, fz);
}

void Static_Track_CS::Slide() {
    const Static_Track_CS* rear = Rear_Script.get();
    const Static_Track_CS* owner = parentScript.get();
    if (rear == nullptr || owner == nullptr) {
        return;
    }
    // At a rate of 0.25 the piece is shown a quarter of the way to its rear neighbour. Both poses
    // are rest poses, not shown ones, so the slide never feeds back into the next frame's
    // placement.
    const float t = std::clamp(isLeft ? owner->Rate_L : owner->Rate_R, 0.0f, 1.0f);
    const glm::vec3 position = invisiblePos + (rear->invisiblePos - invisiblePos) * t;
    const float angle = engine::math::LerpAngle(invisibleAngY, rear->invisibleAngY, t);
    transform().SetLocalPositionAndRotation(position, engine::math::Euler({0.0f, angle, 270.0f}));
}

void Static_Track_CS::Start_Breaking() {
    // Release disables each piece, so a second call on a piece that has already come off does
    // nothing.
    if (!enabled()) {
        return;
    }
    Static_Track_CS* owner = parentScript.get();
    // Without a track parent the count is 0: this piece gets its body and colliders, but nothing
    // is released or joined.
    const int count = owner != nullptr ? owner->Pieces_Count : 0;
    if (owner != nullptr) {
        owner->Rate_L = 0.0f;
        owner->Rate_R = 0.0f;
    }
    AddComponents(*this);
    // Every piece gets its body and colliders before it leaves the track.
    Static_Track_CS* piece = this;
    // The count ends the walk, since a closed loop has no null to stop at. In a loop of 90 the
    // last step meets this piece again as the front one, and AddComponents keeps the body it
    // already has.
    for (int i = 0; i < count && piece != nullptr; ++i) {
        Static_Track_CS* front = piece->Front_Script.get();
        if (front != nullptr) {
            AddComponents(*front);
        }
        piece->Release();
        piece = front;
    }
    if (count - 1 < 1) {
        return;
    }
    // Hinges from this piece's front neighbour round the loop back to this piece: an open
    // chain parted between this piece and its front one.
    piece = this;
    // Runs after the first walk because Join looks up the rigid bodies added there. A loop of 90
    // pieces gets 89 hinges, the last one joining the rear neighbour to this piece.
    for (int i = 0; i < count - 1 && piece != nullptr; ++i) {
        Static_Track_CS* base = piece->Front_Script.get();
        if (base == nullptr) {
            break;
        }
        if (Static_Track_CS* connected = base->Front_Script.get()) {
            Join(*base, *connected);
        }
        piece = base;
    }
}

// Mass is applied only to a body created here; an existing one keeps its own. Capsules are enabled
// but not created, so the piece must already carry at least one, or the method logs an error and
// returns false.
bool Static_Track_CS::AddComponents(Static_Track_CS& piece) const {
    engine::GameObject& object = piece.gameObject();
    if (object.GetComponent<engine::Rigidbody>() == nullptr) {
        object.AddComponent<engine::Rigidbody>()->SetMass(Mass);
    }
    std::vector<engine::CapsuleCollider*> capsules;
    object.GetComponents(capsules);
    if (capsules.empty()) {
        engine::Log::Error("Replace the Colliders in the Static_Track");
        return false;
    }
    for (engine::CapsuleCollider* capsule : capsules) {
        capsule->SetEnabled(true);
    }
    return true;
}

void Static_Track_CS::Release() {
    // Disabling ends the piece's part in the track: Start_Breaking refuses it from now on, and the
    // mesh switch leaves it alone.
    SetEnabled(false);
    transform().SetParent(nullptr, true);
    world().Destroy(gameObject(), kReleasedLifetime);
}

void Static_Track_CS::Join(Static_Track_CS& base, Static_Track_CS& connected) const {
    auto* joint = base.gameObject().AddComponent<engine::HingeJoint>();
    joint->SetConnectedBody(connected.gameObject().GetComponent<engine::Rigidbody>());
    // The hinge sits at the front end of the base piece, half a length along its z axis, and turns
    // about its x axis, so that neighbours can fold against each other like chain links.
    joint->SetAnchor({0.0f, 0.0f, base.halfLength});
    joint->SetAxis({1.0f, 0.0f, 0.0f});
    joint->SetBreakForce(kJointBreakForce);
}

}  // namespace Halvard::Gearwork
