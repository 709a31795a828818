// The track's companions: the scrolling track, the visual wheels that turn with a track,
// the links between pieces, the scrolling tracks' level of detail and the belt deformer.

#include "LogCapture.h"
#include "TrackScenes.h"

#include "platform/physics/SphereCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "vehicle/Static_Wheel_CS.h"
#include "vehicle/TankProp.h"
#include "vehicle/Track_Deform_CS.h"
#include "vehicle/Track_Joint_CS.h"
#include "vehicle/Track_LOD_Control_CS.h"
#include "vehicle/Track_Scroll_CS.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using Halvard::Gearwork::Static_Wheel_CS;
using Halvard::Gearwork::Track_Deform_CS;
using Halvard::Gearwork::Track_Joint_CS;
using Halvard::Gearwork::Track_LOD_Control_CS;
using Halvard::Gearwork::Track_Scroll_CS;
using track_scenes::Object;
using track_scenes::SetVisible;
using track_scenes::Spin;
using track_scenes::TrackWorld;

// A wheel mesh of radius `radius` about Y, registered under a name for the templates.
std::string WheelMesh(float radius) {
    // std::to_string prints six decimals, so 0.25 gives "test/wheel0.250000". Radii that agree to
    // six decimals would share one registered name.
    const std::string name = "test/wheel" + std::to_string(radius);
    auto mesh = std::make_shared<engine::Mesh>(name);
    // The bounds span -radius to radius in X but only 0 to radius in Z and 0 to 0.1 in Y. Their
    // half-width in X is therefore the one extent that equals the radius.
    mesh->positions = {{-radius, 0.0f, 0.0f}, {radius, 0.0f, 0.0f}, {0.0f, 0.1f, radius}};
    mesh->indices = {0, 1, 2};
    mesh->RecalculateBounds();
    engine::RenderResources::Global().AddMesh(name, mesh);
    return name;
}

// A scrolling track below the main body following a wheel of the wheel group.
std::string ScrollTrack(const char* name, const char* wheel, const std::string& fields = {}) {
    // The text starts with a comma because it is spliced in after an existing child in the scene
    // template. `fields` lands inside the Track_Scroll_CS object, so it has to bring its own
    // leading comma too.
    return std::string(R"(, {"name": ")") + name + R"(", "components": [
        {"type": "MeshRenderer", "mesh": "box"},
        {"type": "Track_Scroll_CS", "Reference_Name": ")" +
           wheel + R"(", "Reference_Parent_Name": "RoadWheels")" + fields + "}]}";
}

// A visual wheel in the wheel group.
std::string VisualWheel(const char* name, bool left, const std::string& mesh,
                        const std::string& fields = {}, const std::string& more = {}) {
    // The side is given by the roll about Z alone: 0 degrees for left, 180 for right. `fields`
    // extends the Static_Wheel_CS object, while `more` adds whole components after it, and both
    // need a leading comma.
    return std::string(R"(, {"name": ")") + name + R"(", "rotation": [0, 0, )" +
           (left ? "0" : "180") + R"(], "components": [{"type": "MeshRenderer", "mesh": ")" + mesh +
           R"("}, {"type": "Static_Wheel_CS")" + fields + "}" + more + "]}";
}

// Gives the wheel's turn about its own Y axis in degrees, relative to the wheel group. The angle
// is cyclic, so compare computed values through DeltaAngle and not by plain subtraction.
float SpinOf(engine::GameObject& tank, const char* wheel) {
    return Object(tank, std::string("MainBody/RoadWheels/") + wheel)
        .transform()
        .localEulerAngles()
        .y;
}

// The delta is the previous angle minus the current one, wrapped to the short way round: 0 - 200 =
// -200 becomes 160. Each degree moves the texture by 0.005 widths, so that case ends at 0.8 and
// the 10-degree case at -0.05.
TEST(TrackScrollTest, TheTextureFollowsTheWrappedTurnOfTheWheel) {
    struct Case {
        float spin;
        float delta;
    };
    // A 200-degree turn between two frames reads as 160 back; 10 on reads as -10.
    for (const Case c : {Case{200.0f, 160.0f}, Case{10.0f, -10.0f}, Case{-10.0f, 10.0f}}) {
        TrackWorld scene;
        engine::GameObject& tank = scene.Make({.body = ScrollTrack("ScrollL", "Wheel_L")});
        // This frame runs with the wheel at rest, so the next one measures its turn from angle 0.
        scene.Frames(1);
        Spin(tank, "Wheel_L", c.spin);
        scene.Frames(1);
        const auto& scroll = *Object(tank, "MainBody/ScrollL").GetComponent<Track_Scroll_CS>();
        EXPECT_NEAR(scroll.Delta_Ang, c.delta, 1e-3f) << c.spin;
        EXPECT_NEAR(scroll.offsetX, c.delta * 0.005f, 1e-5f) << c.spin;
        EXPECT_NEAR(scroll.thisMaterial->GetTextureOffset("_BaseMap").x, c.delta * 0.005f, 1e-5f);
    }
}

// Offsets add up over frames and are not folded back into 0 to 1. Each 10-degree step gives -10 *
// 0.005 = -0.05, and 36 of them make -1.8; the right wheel turns the other way and gives 1.8.
TEST(TrackScrollTest, AFullTurnOfTheWheelMovesTheTextureByOnePointEightWidths) {
    TrackWorld scene;
    engine::GameObject& tank =
        scene.Make({.body = ScrollTrack("ScrollL", "Wheel_L") +
                            ScrollTrack("ScrollR", "Wheel_R", R"(, "Tex_Name": "_DetailMap")")});
    scene.Frames(1);
    // The turn has to be cut into steps shorter than half a circle. A single jump of 360 degrees
    // would wrap to a delta of 0 and move nothing.
    for (int i = 1; i <= 36; ++i) {
        // Spin sets an absolute angle, hence the growing multiple of 10 and not a constant step.
        Spin(tank, "Wheel_L", 10.0f * static_cast<float>(i));
        Spin(tank, "Wheel_R", -10.0f * static_cast<float>(i));
        scene.Frames(1);
    }
    const auto& left = *Object(tank, "MainBody/ScrollL").GetComponent<Track_Scroll_CS>();
    const auto& right = *Object(tank, "MainBody/ScrollR").GetComponent<Track_Scroll_CS>();
    EXPECT_NEAR(left.offsetX, -1.8f, 1e-4f);
    EXPECT_NEAR(right.offsetX, 1.8f, 1e-4f);
    EXPECT_NEAR(right.thisMaterial->GetTextureOffset("_DetailMap").x, 1.8f, 1e-4f);
    // Tex_Name replaces the default texture property and does not add to it, so _BaseMap stays
    // exactly where it was.
    EXPECT_EQ(right.thisMaterial->GetTextureOffset("_BaseMap").x, 0.0f);
    // Each track moves its own material, not the one the box mesh's renderers share.
    EXPECT_NE(left.thisMaterial, right.thisMaterial);
}

// Neither track is told its side in the template; Direction is worked out from the reference
// wheel, 0 for left and 1 for right. The same numbers are the argument of TrackBroken_Linkage.
TEST(TrackScrollTest, TheSideComesFromTheWheelAndTheTankRecordKeepsOnePerSide) {
    TrackWorld scene;
    engine::GameObject& tank =
        scene.Make({.body = ScrollTrack("ScrollL", "Wheel_L") + ScrollTrack("ScrollR", "Wheel_R")});
    scene.Frames(1);
    const auto& left = *Object(tank, "MainBody/ScrollL").GetComponent<Track_Scroll_CS>();
    const auto& right = *Object(tank, "MainBody/ScrollR").GetComponent<Track_Scroll_CS>();
    EXPECT_EQ(left.Direction, 0);
    EXPECT_EQ(right.Direction, 1);
    const auto& prop = *tank.GetComponent<Halvard::Gearwork::Tank_ID_Control_CS>()->Stored_TankProp;
    // Addresses are compared, so the tank record must point at these very components and not at
    // equal ones.
    EXPECT_EQ(prop.leftScrollTrackScript.get(), &left);
    EXPECT_EQ(prop.rightScrollTrackScript.get(), &right);
    // A broken right track takes only the right belt.
    tank.BroadcastMessage("TrackBroken_Linkage", {engine::Value(1)});
    // The break is broadcast to the whole tank, and its effect is looked for after a full frame.
    scene.Frames(1);
    EXPECT_NE(tank.transform().Find("MainBody/ScrollL"), nullptr);
    EXPECT_EQ(tank.transform().Find("MainBody/ScrollR"), nullptr);
}

// The remembered angle must stay at its last visible value while the body is hidden. Here the
// wheel goes 0, 30, 50 and the visible frame sees 0 - 50 = -50, or -50 * 0.005 = -0.25 widths.
// Updating the angle while hidden would lose that turn and make the belt slip against the wheel.
TEST(TrackScrollTest, WhileTheBodyIsHiddenNothingMovesAndTheNextVisibleFrameTakesTheWholeTurn) {
    TrackWorld scene;
    engine::GameObject& tank = scene.Make({.body = ScrollTrack("ScrollL", "Wheel_L")});
    scene.Frames(1);
    SetVisible(tank, false);
    Spin(tank, "Wheel_L", 30.0f);
    scene.Frames(1);
    Spin(tank, "Wheel_L", 50.0f);
    scene.Frames(1);
    const auto& scroll = *Object(tank, "MainBody/ScrollL").GetComponent<Track_Scroll_CS>();
    EXPECT_EQ(scroll.offsetX, 0.0f);
    SetVisible(tank, true);
    scene.Frames(1);
    EXPECT_NEAR(scroll.Delta_Ang, -50.0f, 1e-3f);
    EXPECT_NEAR(scroll.offsetX, -0.25f, 1e-5f);
}

// The failure passes down the chain: the track finds no wheel called "Nowhere" and drops its
// component, and the visual wheel, which looks for its reference through the scrolling tracks,
// then drops its own. The game objects themselves stay, since Object still finds them.
TEST(TrackScrollTest, WithoutAReferenceWheelTheTrackAndItsVisualWheelsRemoveThemselves) {
    // Declared before the world so that it is already listening while the scene is built and is
    // destroyed after it.
    LogCapture log;
    TrackWorld scene;
    const std::string small = WheelMesh(0.25f);
    engine::GameObject& tank = scene.Make(
        {.body = ScrollTrack("ScrollL", "Nowhere"), .wheels = VisualWheel("Idler_L", true, small)});
    scene.Frames(2);
    // A count of exactly one over two frames also shows that the message is not repeated each
    // frame.
    EXPECT_EQ(log.Count("Reference Wheel is not assigned in ScrollL"), 1);
    EXPECT_EQ(Object(tank, "MainBody/ScrollL").GetComponent<Track_Scroll_CS>(), nullptr);
    EXPECT_EQ(log.Count("Static_Wheel can not find the reference wheel in the Scroll_Tracks."), 1);
    EXPECT_EQ(Object(tank, "MainBody/RoadWheels/Idler_L").GetComponent<Static_Wheel_CS>(), nullptr);
}

TEST(StaticWheelTest, AVisualWheelTurnsWithItsSidesTrackByTheRatioOfTheRadii) {
    struct Case {
        const char* name;
        bool left;
        float radius;
        const char* fields;
        bool scroll;    // a scrolling track of the wheel's side, else the static track
        float perTurn;  // its spin per degree of the reference wheel's turn
    };
    const Case cases[] = {
        {"half radius", true, 0.25f, "", true, 2.0f},
        {"half radius, track offset", true, 0.25f, R"(, "Radius_Offset": 0.25)", true, 1.5f},
        {"same radius", true, 0.5f, "", true, 1.0f},
        {"right side", false, 0.25f, "", true, 2.0f},
        {"static track", true, 0.25f, "", false, 2.0f},
        {"static track, right side", false, 0.25f, "", false, 2.0f},
    };
    for (const Case& c : cases) {
        TrackWorld scene;
        // An empty body leaves the tank without scrolling tracks, so the visual wheel has to take
        // its motion from the static track.
        const std::string body =
            c.scroll ? ScrollTrack("ScrollL", "Wheel_L") + ScrollTrack("ScrollR", "Wheel_R")
                     : std::string();
        engine::GameObject& tank = scene.Make(
            {.parent = R"(, "Length": 0.2, "Anti_Stroboscopic_Min": 8, "Anti_Stroboscopic_Max": 8)",
             .body = body,
             .wheels = VisualWheel("Idler", c.left, WheelMesh(c.radius), c.fields)});
        scene.Frames(1);
        const char* reference = c.left ? "Wheel_L" : "Wheel_R";
        // The reference wheel turns back by 10 degrees a frame: the track runs on.
        for (int i = 1; i <= 3; ++i) {
            Spin(tank, reference, -10.0f * static_cast<float>(i));
            scene.Frames(1);
        }
        // Three steps make -30 degrees: a ratio of 2 gives -60, wrapped to 300, and 1.5 gives -45,
        // wrapped to 315. DeltaAngle then measures round the circle, so 359.999 and 0.001 would
        // count as close. The sign is the same on both sides, although the right wheel is rolled
        // by 180 degrees.
        const float expected = engine::math::WrapAngle360(-30.0f * c.perTurn);
        EXPECT_NEAR(engine::math::DeltaAngle(SpinOf(tank, "Idler"), expected), 0.0f, 1e-2f)
            << c.name;
    }
}

// With only a left track present, the right wheel must stay unattached and still, not fall back to
// the track of the other side.
TEST(StaticWheelTest, ARightWheelNeverFollowsALeftScrollingTrack) {
    TrackWorld scene;
    engine::GameObject& tank = scene.Make({.body = ScrollTrack("ScrollL", "Wheel_L"),
                                           .wheels = VisualWheel("Idler_R", false, "sphere")});
    scene.Frames(1);
    const auto& wheel =
        *Object(tank, "MainBody/RoadWheels/Idler_R").GetComponent<Static_Wheel_CS>();
    // The component itself is still there after the first frame; only its link to a scrolling
    // track is empty.
    EXPECT_FALSE(wheel.scrollTrackScript);
    const float before = SpinOf(tank, "Idler_R");
    for (int i = 1; i <= 3; ++i) {
        Spin(tank, "Wheel_L", 20.0f * static_cast<float>(i));
        scene.Frames(1);
    }
    // Exact equality is meant: the rotation must not be touched at all, not merely end up close.
    EXPECT_EQ(SpinOf(tank, "Idler_R"), before);
}

// When a track breaks, the visual wheels of its side stop being driven and their colliders shrink
// to the radius of the wheel mesh. The other side keeps both its component and its collider.
TEST(StaticWheelTest, ABrokenTrackLeavesTheWheelsOfItsSideOnTheirRims) {
    const std::string small = WheelMesh(0.25f);
    // 0.4 differs from the mesh radius of 0.25 on purpose, so that a resized collider can be told
    // from an untouched one.
    const std::string sphere = R"(, {"type": "SphereCollider", "radius": 0.4})";
    TrackWorld scene;
    engine::GameObject& tank =
        scene.Make({.body = ScrollTrack("ScrollL", "Wheel_L"),
                    .wheels = VisualWheel("Idler_L", true, small, "", sphere) +
                              VisualWheel("Idler_R", false, small, "", sphere)});
    scene.Frames(1);
    tank.BroadcastMessage("TrackBroken_Linkage", {engine::Value(0)});
    scene.Frames(1);
    auto& left = Object(tank, "MainBody/RoadWheels/Idler_L");
    auto& right = Object(tank, "MainBody/RoadWheels/Idler_R");
    EXPECT_EQ(left.GetComponent<Static_Wheel_CS>(), nullptr);
    EXPECT_NEAR(left.GetComponent<engine::SphereCollider>()->radius(), 0.25f, 1e-6f);
    EXPECT_NE(right.GetComponent<Static_Wheel_CS>(), nullptr);
    EXPECT_EQ(right.GetComponent<engine::SphereCollider>()->radius(), 0.4f);
}

// The side text is compared whole and with case: anything but "L" counts as right, including an
// empty string, "Left" and an "L" with a space before it. Callers get no error for a misspelt
// side.
TEST(TrackJointTest, OnlyTheExactTextLMakesALeftJoint) {
    struct Case {
        const char* dir;
        int direction;
    };
    TrackWorld scene;
    auto* joint = scene.world->CreateObject("Joint").AddComponent<Track_Joint_CS>();
    engine::GameObject& a = scene.world->CreateObject("A");
    engine::GameObject& b = scene.world->CreateObject("B");
    for (const Case c :
         {Case{"L", 0}, Case{"R", 1}, Case{"l", 1}, Case{"", 1}, Case{"Left", 1}, Case{" L", 1}}) {
        // One joint is set up again for each case, so Set_Value has to overwrite the earlier side,
        // not just fill it in once. No frame runs, so the fields are checked as stored.
        joint->Set_Value(&a, &b, 0.3f, c.dir);
        EXPECT_EQ(joint->Direction, c.direction) << '"' << c.dir << '"';
        EXPECT_EQ(joint->Base_Transform.get(), &a);
        EXPECT_EQ(joint->Front_Transform.get(), &b);
        EXPECT_EQ(joint->Joint_Offset, 0.3f);
    }
}

// Each piece's end lies half the offset along its forward axis, towards the other piece. In the
// second case the ends are at z 40 + 0.05 and 40.5 - 0.05, with the link halfway at 40.25. The
// first case tells the arc from a straight line, which would give (0.5, 0, 0.5).
TEST(TrackJointTest, TheLinkSitsHalfwayBetweenThePiecesEndsAndParksWhenItsSideBreaks) {
    struct Case {
        glm::vec3 base, front;
        float offset;
        glm::vec3 at;  // spherical halfway, taken from the world origin
    };
    const Case cases[] = {
        {{1, 0, 0}, {0, 0, 1}, 0.0f, {0.70710678f, 0, 0.70710678f}},
        {{40, 2, 40}, {40, 2, 40.5f}, 0.1f, {40, 2, 40.25f}},
    };
    for (const Case& c : cases) {
        TrackWorld scene;
        engine::GameObject& base = scene.world->CreateObject("Base");
        engine::GameObject& front = scene.world->CreateObject("Front");
        base.transform().SetPosition(c.base);
        // A roll about Z leaves the forward axis alone, so it tests the halfway rotation, 20
        // degrees, without shifting the expected position.
        front.transform().SetPositionAndRotation(c.front, engine::math::Euler({0, 0, 40}));
        auto* joint = scene.world->CreateObject("Joint").AddComponent<Track_Joint_CS>();
        joint->Set_Value(&base, &front, c.offset, "R");
        scene.Frames(1);
        const engine::Transform& t = joint->transform();
        // The tolerance is loose because the halfway point follows an arc round the world origin,
        // which at 40 units out bows slightly off the straight line between the ends.
        EXPECT_NEAR(glm::length(t.position() - c.at), 0.0f, 2e-3f);
        EXPECT_LT(engine::math::Angle(t.rotation(), engine::math::Euler({0, 0, 20})), 0.05f);

        // The other side's break is not this joint's; its own side's parks it for good.
        joint->TrackBroken_Linkage(0);
        EXPECT_TRUE(joint->Front_Transform);
        joint->TrackBroken_Linkage(1);
        // The link to the front piece is dropped within the call itself, before another frame
        // runs.
        EXPECT_FALSE(joint->Front_Transform);
        const engine::Ref<Track_Joint_CS> alive = joint;
        scene.Frames(1);
        // Only the component goes. Its game object stays, which is why `t` can still be read
        // below.
        EXPECT_FALSE(alive);
        // The parked link rests at the end of the base piece, half the offset along Z: 40.05 in
        // the second case, and the base's own position where the offset is 0.
        EXPECT_NEAR(glm::length(t.position() - (c.base + glm::vec3(0, 0, c.offset * 0.5f))), 0.0f,
                    1e-5f);
        // The halfway roll of 20 degrees is dropped as well; the parked link has no rotation of
        // its own left.
        EXPECT_EQ(t.localEulerAngles(), glm::vec3(0.0f));
    }
}

// The level-of-detail control switches the belts' objects on and off with the body's visibility. A
// break on either side ends this: here side 1 breaks, yet both belts and the control itself go.
TEST(TrackLodTest, TheScrollingTracksShowOnlyWhileTheBodyIsVisibleAndGoWhenATrackBreaks) {
    TrackWorld scene;
    engine::GameObject& tank =
        scene.Make({.body = ScrollTrack("ScrollL", "Wheel_L") + ScrollTrack("ScrollR", "Wheel_R") +
                            R"(, {"name": "Lod", "components": [{"type": "Track_LOD_Control_CS",
                      "Scroll_Track_L": {"ref": "MainBody/ScrollL"},
                      "Scroll_Track_R": {"ref": "MainBody/ScrollR"}}]})"});
    scene.Frames(1);
    engine::GameObject& left = Object(tank, "MainBody/ScrollL");
    engine::GameObject& right = Object(tank, "MainBody/ScrollR");
    SetVisible(tank, false);
    scene.Frames(1);
    EXPECT_FALSE(left.activeSelf());
    EXPECT_FALSE(right.activeSelf());
    SetVisible(tank, true);
    scene.Frames(1);
    EXPECT_TRUE(left.activeSelf());
    EXPECT_TRUE(right.activeSelf());
    // Called on the control directly and not broadcast, so the tracks' own handlers stay out of it
    // and the loss of both belts is the control's doing.
    Object(tank, "MainBody/Lod").GetComponent<Track_LOD_Control_CS>()->TrackBroken_Linkage(1);
    scene.Frames(1);
    // The tracks are looked up afresh because `left` and `right` refer to objects that no longer
    // exist after this frame.
    EXPECT_EQ(tank.transform().Find("MainBody/ScrollL"), nullptr);
    EXPECT_EQ(tank.transform().Find("MainBody/ScrollR"), nullptr);
    EXPECT_EQ(Object(tank, "MainBody/Lod").GetComponent<Track_LOD_Control_CS>(), nullptr);
}

// A belt of four vertices whose first two follow the left wheel and whose middle two follow
// a second anchor; vertex 1 follows both.
std::string Deformer(const char* names) {
    // `names` is pasted in as a ready JSON array. Initial_Pos_Array holds the anchors' resting
    // local X, 0 and 0.2, from which their travel is measured. The lists run in parallel, one
    // entry for each anchor.
    return std::string(R"(, {"name": "Belt", "components": [
        {"type": "MeshRenderer", "mesh": "test/belt"},
        {"type": "Track_Deform_CS", "Anchor_Num": 2, "Anchor_Names": )") +
           names + R"(, "Anchor_Parent_Names": ["RoadWheels", "RoadWheels"],
         "Initial_Pos_Array": [0, 0.2],
         "Initial_Vertices": [[0, 0, 0], [0, 0, 1], [0, 0, 2], [0, 0, 3]],
         "Movable_Vertices_List": [[0, 1], [1, 2]]}]})";
}

std::shared_ptr<engine::Mesh> BeltMesh() {
    auto mesh = std::make_shared<engine::Mesh>("test/belt");
    // These positions must match Initial_Vertices in Deformer, since the test expects the belt at
    // rest to equal this mesh.
    mesh->positions = {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}};
    mesh->indices = {0, 1, 2, 1, 3, 2};
    mesh->RecalculateBounds();
    // The template finds the mesh by this name, so BeltMesh has to run before a tank with a
    // Deformer is made.
    engine::RenderResources::Global().AddMesh("test/belt", mesh);
    return mesh;
}

// A vertex's height is its initial height plus the travel of each anchor that moves it, where
// travel is the anchor's local X minus its resting X. The result is worked out anew from the
// initial vertices each frame, so nothing builds up.
TEST(TrackDeformTest, AnchorsLiftTheirVerticesByTheirTravelAndTheMeshComesBackUndeformed) {
    const auto shared = BeltMesh();
    TrackWorld scene;
    engine::GameObject& tank =
        scene.Make({.body = Deformer(R"(["Wheel_L", "Anchor_2"])"),
                    .wheels = R"(, {"name": "Anchor_2", "position": [0.2, 1, 0.5]})"});
    scene.Frames(1);
    const auto& deform = *Object(tank, "MainBody/Belt").GetComponent<Track_Deform_CS>();
    ASSERT_TRUE(deform.thisMesh);
    EXPECT_NE(deform.thisMesh, shared);  // the tank bends its own copy
    // Both anchors start at their resting X, so the first frame must leave the copy unbent.
    EXPECT_EQ(deform.thisMesh->positions, shared->positions);

    struct Case {
        float wheel, anchor;   // local X of the two anchors
        float y0, y1, y2, y3;  // the vertices' heights
    };
    // In the second case the wheel travels 0.1 and the anchor 0.15 - 0.2 = -0.05. Vertex 0 rises
    // by 0.1, vertex 2 sinks by 0.05, and vertex 1, which follows both, ends at 0.05. Vertex 3 is
    // in no list and stays at 0.
    const Case cases[] = {
        {0.1f, 0.2f, 0.1f, 0.1f, 0.0f, 0.0f},
        {0.1f, 0.15f, 0.1f, 0.05f, -0.05f, 0.0f},
        {0.0f, 0.2f, 0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        Object(tank, "MainBody/RoadWheels/Wheel_L").transform().SetLocalPosition({c.wheel, 1, 0});
        Object(tank, "MainBody/RoadWheels/Anchor_2")
            .transform()
            .SetLocalPosition({c.anchor, 1, 0.5f});
        scene.Frames(1);
        const auto& v = deform.thisMesh->positions;
        EXPECT_NEAR(v[0].y, c.y0, 1e-6f);
        EXPECT_NEAR(v[1].y, c.y1, 1e-6f);
        EXPECT_NEAR(v[2].y, c.y2, 1e-6f);
        EXPECT_NEAR(v[3].y, c.y3, 1e-6f);
    }
    // The last case put both anchors back at rest, and the match is exact because no rounding is
    // carried over from the earlier frames.
    EXPECT_EQ(deform.thisMesh->positions, deform.Initial_Vertices);
    // The registered mesh is checked too, as bending it would bend the belt of any other tank that
    // uses it.
    EXPECT_EQ(shared->positions[1], glm::vec3(0, 0, 1));
}

// One good anchor is not enough: with the second path empty the whole deformer goes, while the
// Belt object stays.
TEST(TrackDeformTest, AnAnchorWithoutAPathIsReportedAndTheDeformerRemovesItself) {
    BeltMesh();
    LogCapture log;
    TrackWorld scene;
    engine::GameObject& tank = scene.Make({.body = Deformer(R"(["Wheel_L", ""])")});
    scene.Frames(1);
    EXPECT_EQ(log.Count("Anchor Wheel is not assigned in Belt"), 1);
    EXPECT_EQ(Object(tank, "MainBody/Belt").GetComponent<Track_Deform_CS>(), nullptr);
}

// Hiding the body must stop the scrolling track, visual wheel, joint and deformer alike, and the
// first visible frame must bring them up to date with what changed meanwhile.
TEST(TrackCompanionsTest, AllOfThemIdleWhileTheBodyIsHidden) {
    BeltMesh();
    TrackWorld scene;
    engine::GameObject& tank = scene.Make(
        {.body = ScrollTrack("ScrollL", "Wheel_L") + Deformer(R"(["Wheel_L", "Wheel_R"])"),
         .wheels = VisualWheel("Idler_L", true, "sphere")});
    engine::GameObject& base = Object(tank, "MainBody/RoadWheels/Wheel_L");
    // The joint sits on the scrolling track's object, so it moves that object; the scrolling
    // itself only touches the texture offset.
    auto* joint = Object(tank, "MainBody/ScrollL").AddComponent<Track_Joint_CS>();
    joint->Set_Value(&base, &Object(tank, "MainBody/RoadWheels/Wheel_R"), 0.1f, "L");
    scene.Frames(1);
    SetVisible(tank, false);
    // Taken after a visible frame, so this is a position the joint has already worked out and not
    // the object's starting place.
    const glm::vec3 linkAt = joint->transform().position();
    const auto& deform = *Object(tank, "MainBody/Belt").GetComponent<Track_Deform_CS>();
    Spin(tank, "Wheel_L", 40.0f);
    // The spin feeds the track and the visual wheel, and this shift feeds the joint and the
    // deformer, so each companion has a pending change that it must ignore while hidden.
    base.transform().SetLocalPosition({0.3f, 1.0f, 0.0f});
    scene.Frames(2);
    EXPECT_EQ(Object(tank, "MainBody/ScrollL").GetComponent<Track_Scroll_CS>()->offsetX, 0.0f);
    EXPECT_EQ(SpinOf(tank, "Idler_L"), 0.0f);
    EXPECT_EQ(joint->transform().position(), linkAt);
    EXPECT_EQ(deform.thisMesh->positions[0].y, 0.0f);
    SetVisible(tank, true);
    scene.Frames(1);
    EXPECT_NE(SpinOf(tank, "Idler_L"), 0.0f);
    EXPECT_NE(joint->transform().position(), linkAt);
    // Vertex 0 follows the left wheel alone, so its height is exactly that wheel's travel, 0.3 -
    // 0. Vertex 1 would mix in the second anchor as well.
    EXPECT_NEAR(deform.thisMesh->positions[0].y, 0.3f, 1e-6f);
}

}  // namespace
