// The track of linked pieces: the advance measured from the reference wheels and its
// anti-stroboscopic limit, the wrap of the rates, the pieces' rest poses and slide, the mesh
// swap, and the break into free pieces on hinges. On small test tanks built here.

#include "LogCapture.h"
#include "TrackScenes.h"

#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "vehicle/Static_Track_Switch_Mesh_CS.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Halvard::Gearwork::Static_Track_CS;
using track_scenes::FourPieceLoops;
using track_scenes::Object;
using track_scenes::Parent;
using track_scenes::Piece;
using track_scenes::PieceOf;
using track_scenes::Spin;
using track_scenes::TrackSpec;
using track_scenes::TrackWorld;

// Reference wheels of radius 0.5 and pieces 0.2 long: 22.9 degrees of wheel turn per piece.
constexpr float kAngRate = 360.0f / (0.5f * 6.2831855f / 0.2f);

// Both ends of the range get the same value, so the drawn limit is exactly r pieces per frame and
// a test can predict it. A small r clips the turn, while 8 is about 183 degrees at kAngRate, more
// than any wrapped angle, so nothing is clipped. The Length of 0.2 has to match the one kAngRate
// was worked out with.
std::string Limit(float r) {
    return R"(, "Length": 0.2, "Anti_Stroboscopic_Min": )" + std::to_string(r) +
           R"(, "Anti_Stroboscopic_Max": )" + std::to_string(r);
}

TEST(StaticTrackParentTest, FindsItsReferenceWheelsAndWorksOutTheTurnPerPiece) {
    TrackWorld scene;
    engine::GameObject& tank = scene.Make({.parent = R"(, "Length": 0.2, "Radius_Offset": 0.05)"});
    scene.Frames(1);
    const Static_Track_CS& parent = Parent(tank);
    EXPECT_TRUE(parent.enabled());
    EXPECT_EQ(parent.Reference_L.get(), &Object(tank, "MainBody/RoadWheels/Wheel_L"));
    EXPECT_EQ(parent.Reference_R.get(), &Object(tank, "MainBody/RoadWheels/Wheel_R"));
    // The offset is added to the wheel's own radius: 0.5 + 0.05 = 0.55. Its circumference holds
    // about 17.28 pieces of 0.2, so one piece takes about 20.8 degrees of wheel turn instead of
    // the 22.9 of kAngRate.
    EXPECT_NEAR(parent.Reference_Radius_L, 0.55f, 1e-5f);
    EXPECT_NEAR(parent.leftAngRate, 360.0f / (0.55f * 6.2831855f / 0.2f), 1e-3f);
    EXPECT_FLOAT_EQ(parent.halfLength, 0.1f);
}

TEST(StaticTrackParentTest, ATurnBeyondTheLimitMovesEachLoopByExactlyThatManyPieces) {
    struct Case {
        float spin;  // wheel angle after a first frame at 0
        float rate;  // Rate_L and Rate_R from 0.5
    };
    // Turning back (the angle falling) advances the loop; turning on takes it back.
    for (const Case c : {Case{-100.0f, 0.75f}, Case{100.0f, 0.25f}, Case{-170.0f, 0.75f}}) {
        TrackWorld scene;
        engine::GameObject& tank = scene.Make({.parent = Limit(0.25f)});
        scene.Frames(1);
        Static_Track_CS& parent = Parent(tank);
        // The rates are set after the first frame, which has already measured the wheels at angle
        // 0. Starting at 0.5 leaves room for a quarter piece either way without a wrap, so the
        // rates can be compared directly.
        parent.Rate_L = parent.Rate_R = 0.5f;
        Spin(tank, "Wheel_L", c.spin);
        Spin(tank, "Wheel_R", c.spin);
        scene.Frames(1);
        EXPECT_FLOAT_EQ(parent.Rate_L, c.rate) << c.spin;
        EXPECT_FLOAT_EQ(parent.Rate_R, c.rate) << c.spin;
        // The stored angle is the clipped one, 0.25 * 22.9 = about 5.7 degrees, not the raw 100 or
        // 170.
        EXPECT_FLOAT_EQ(std::fabs(parent.Delta_Ang_L), 0.25f * kAngRate) << c.spin;
    }
}

TEST(StaticTrackParentTest, TheLimitIsDrawnEachFrameFromTheSeededSourceWithinItsRange) {
    // Runs a whole track from a given seed and returns how far the left loop moved in each of 120
    // frames. As each turn exceeds the limit, each step equals the limit drawn for that frame,
    // which makes the random draws visible from outside.
    auto advances = [](uint64_t seed) {
        TrackWorld scene(seed);
        engine::GameObject& tank = scene.Make({});
        scene.Frames(1);
        Static_Track_CS& parent = Parent(tank);
        std::vector<float> out;
        float angle = 0.0f;
        for (int i = 0; i < 120; ++i) {
            const float before = parent.Rate_L;
            angle -= 100.0f;  // always beyond the largest limit
            Spin(tank, "Wheel_L", angle);
            scene.Frames(1);
            // A step that wrapped past one comes out negative and gets its whole piece back: from
            // 0.9 to 0.1 is -0.8, so the step was 0.2. This is unambiguous because no step comes
            // near a full piece.
            float step = parent.Rate_L - before;
            out.push_back(step < 0.0f ? step + 1.0f : step);
        }
        return out;
    };
    const std::vector<float> first = advances(3);
    // The start values lie outside the steps' range on the wrong sides, so the first step replaces
    // both.
    float lo = 1.0f;
    float hi = 0.0f;
    for (const float step : first) {
        lo = std::min(lo, step);
        hi = std::max(hi, step);
    }
    EXPECT_GE(lo, 0.125f - 1e-5f);
    EXPECT_LE(hi, 0.375f + 1e-5f);
    // Spread over the range, not one value.
    EXPECT_LT(lo, 0.16f);
    EXPECT_GT(hi, 0.34f);
    // Exact equality of the floats is wanted here: the same seed has to repeat each draw, and the
    // next line shows that another seed gives another series, so the draws do depend on it.
    EXPECT_EQ(first, advances(3));
    EXPECT_NE(first, advances(4));
}

// The wheel is turned before any frame has run, so its angle is measured against a previous angle
// of 0 and wrapped to the shorter way. For 300 degrees, 0 - 300 wraps to 60; for 200 it wraps to
// 160; for 30 it stays -30.
TEST(StaticTrackParentTest, TheFirstMeasuredFrameTakesTheWholeWrappedAngleOfTheWheel) {
    struct Case {
        float spin;
        float delta;
    };
    for (const Case c : {Case{300.0f, 60.0f}, Case{30.0f, -30.0f}, Case{200.0f, 160.0f}}) {
        TrackWorld scene;
        engine::GameObject& tank = scene.Make({.parent = Limit(8.0f)});
        Spin(tank, "Wheel_L", c.spin);
        scene.Frames(1);
        const Static_Track_CS& parent = Parent(tank);
        EXPECT_NEAR(parent.Delta_Ang_L, c.delta, 1e-3f) << c.spin;
        // fmod keeps the sign of its first argument, so a backward turn needs one added to land in
        // the rate's range. A delta of 60 is about 2.62 pieces and leaves 0.62; a delta of -30 is
        // about -1.31 pieces, leaves -0.31 and becomes 0.69.
        const float rate = std::fmod(c.delta / kAngRate, 1.0f);
        EXPECT_NEAR(parent.Rate_L, rate < 0.0f ? rate + 1.0f : rate, 1e-4f) << c.spin;
        // Only the left wheel was turned, so the right loop has to stay at exactly 0: each side
        // measures its own wheel.
        EXPECT_EQ(parent.Rate_R, 0.0f);
    }
}

TEST(StaticTrackParentTest, TheRateWrapsOnlyPastItsEndsAndTogglesTheMeshSwitch) {
    struct Case {
        const char* name;
        float start;
        float delta;  // wanted change of the wheel's angle measure, in pieces
        float rate;
        bool toggled;
    };
    // Zero and one are both legal resting values, and only passing them wraps. 1.0 + 0.05 becomes
    // 0.05 and 0.1 - 0.3 becomes 0.8, each flipping the switch once from false to true. The
    // largest change, 0.3 pieces, stays under the limit of 0.5, so it arrives unclipped.
    const Case cases[] = {
        {"one stays one", 1.0f, 0.0f, 1.0f, false},   {"zero stays zero", 0.0f, 0.0f, 0.0f, false},
        {"past one wraps", 1.0f, 0.05f, 0.05f, true}, {"below zero wraps", 0.1f, -0.3f, 0.8f, true},
        {"inside moves on", 0.4f, 0.3f, 0.7f, false},
    };
    for (const Case& c : cases) {
        TrackWorld scene;
        engine::GameObject& tank = scene.Make({.parent = Limit(0.5f), .pieces = FourPieceLoops()});
        scene.Frames(1);
        Static_Track_CS& parent = Parent(tank);
        parent.Rate_L = c.start;
        // The measure is the previous angle minus the new one.
        Spin(tank, "Wheel_L", -c.delta * kAngRate);
        scene.Frames(1);
        EXPECT_NEAR(parent.Rate_L, c.rate, 1e-5f) << c.name;
        EXPECT_EQ(parent.Switch_Mesh_L, c.toggled) << c.name;
        EXPECT_FALSE(parent.Switch_Mesh_R) << c.name;
    }
}

// The upper end of the slide must meet the neighbour's rest pose exactly. Since a wrap from one to
// zero puts each piece back on its own rest pose, any gap here would show as a jump of the whole
// loop.
TEST(StaticTrackParentTest, AtRateOneEveryPieceSitsOnItsRearNeighboursRestPose) {
    TrackWorld scene;
    engine::GameObject& tank = scene.Make({.pieces = FourPieceLoops()});
    scene.Frames(1);
    Parent(tank).Rate_L = 1.0f;
    scene.Frames(1);
    for (int i = 0; i < 4; ++i) {
        const Static_Track_CS& piece = PieceOf(tank, "L" + std::to_string(i));
        const Static_Track_CS& rear = *piece.Rear_Script;
        const glm::vec3 at = piece.transform().localPosition();
        EXPECT_NEAR(glm::length(at - rear.invisiblePos), 0.0f, 1e-5f) << i;
        EXPECT_LT(engine::math::Angle(piece.transform().localRotation(),
                                      engine::math::Euler({0.0f, rear.invisibleAngY, 270.0f})),
                  0.05f)
            << i;
        // The right loop stays at its own rest poses.
        const Static_Track_CS& right = PieceOf(tank, "R" + std::to_string(i));
        EXPECT_NEAR(glm::length(right.transform().localPosition() - right.invisiblePos), 0.0f,
                    1e-5f);
    }
}

TEST(StaticTrackParentTest, PiecesPerLoopAreCountedFromTheTrackComponentsWhenNotGiven) {
    struct Case {
        int children;
        int preset;
        int count;
    };
    // The components are split evenly over two loops with the remainder dropped, so 40 and 41 both
    // give 20, and none gives 0. A preset other than 0 wins over the count, as the 7 shows. No
    // frame is run: the count has to be ready once the tank is made.
    for (const Case c : {Case{40, 0, 20}, Case{41, 0, 20}, Case{0, 0, 0}, Case{40, 7, 7}}) {
        std::vector<Piece> pieces;
        for (int i = 0; i < c.children; ++i) {
            pieces.push_back({.name = "P" + std::to_string(i), .type = 5});
        }
        TrackWorld scene;
        engine::GameObject& tank =
            scene.Make({.parent = R"(, "Length": 0.2, "Pieces_Count": )" + std::to_string(c.preset),
                        .pieces = pieces});
        EXPECT_EQ(Parent(tank).Pieces_Count, c.count) << c.children << " " << c.preset;
    }
}

// One missing wheel is enough to stop both sides: only the right reference is wrong here, yet
// turning the left wheel leaves Rate_L at 0. The parent is already disabled and its message logged
// before the first frame.
TEST(StaticTrackParentTest, WithoutItsReferenceWheelsTheParentLogsAndStopsButPiecesStayPut) {
    // Declared before the world, because the message is logged while the tank is being made.
    LogCapture log;
    TrackWorld scene;
    engine::GameObject& tank = scene.Make({.pieces = FourPieceLoops(), .referenceR = "Nowhere"});
    Static_Track_CS& parent = Parent(tank);
    EXPECT_FALSE(parent.enabled());
    EXPECT_EQ(log.Count("'Reference Wheels' for Static_Track cannot be found. " + tank.name()), 1);
    scene.Frames(1);
    Spin(tank, "Wheel_L", -60.0f);
    scene.Frames(3);
    EXPECT_EQ(parent.Rate_L, 0.0f);
    const Static_Track_CS& piece = PieceOf(tank, "L1");
    EXPECT_NEAR(glm::length(piece.transform().localPosition() - piece.invisiblePos), 0.0f, 1e-6f);
}

TEST(StaticTrackParentTest, AnInvisibleBodyFreezesTheTrackAndItResumesWithTheWholeTurn) {
    TrackWorld scene;
    engine::GameObject& tank = scene.Make({.parent = Limit(8.0f), .pieces = FourPieceLoops()});
    scene.Frames(1);
    Static_Track_CS& parent = Parent(tank);
    // A rate of 0.5 and one visible frame put the pieces halfway along their slide, so the pose
    // kept below is not simply the rest pose.
    parent.Rate_L = 0.5f;
    scene.Frames(1);
    track_scenes::SetVisible(tank, false);
    const glm::vec3 before = PieceOf(tank, "L1").transform().localPosition();
    Spin(tank, "Wheel_L", -5.0f);
    scene.Frames(1);
    Spin(tank, "Wheel_L", -8.0f);
    scene.Frames(1);
    EXPECT_EQ(parent.Rate_L, 0.5f);
    // Moving a piece by hand shows that an unseen track does not write its pieces at all. Checking
    // the rate alone would not tell this from writing the same pose again each frame.
    PieceOf(tank, "L1").transform().SetLocalPosition({9.0f, 9.0f, 9.0f});
    scene.Frames(1);
    EXPECT_EQ(PieceOf(tank, "L1").transform().localPosition(), glm::vec3(9.0f));
    track_scenes::SetVisible(tank, true);
    scene.Frames(1);
    // The previous angle is not updated while the body is unseen, so the wheel's turns to -5 and
    // then to -8 arrive together as 8 degrees, not just the last 3. The rate goes from 0.5 to
    // about 0.85.
    EXPECT_NEAR(parent.Delta_Ang_L, 8.0f, 1e-4f);
    EXPECT_NEAR(parent.Rate_L, 0.5f + 8.0f / kAngRate, 1e-5f);
    EXPECT_NE(PieceOf(tank, "L1").transform().localPosition(), before);
}

TEST(StaticTrackPieceTest, RestAnglesOnTheReturningHalfAreInvertedButNotAtNinetyOrTwoSeventy) {
    struct Case {
        float angle;
        float invert;
    };
    // The inversion holds strictly between 90 and 270. The pairs 90 and 90.5, 269.5 and 270 close
    // in on both edges from either side, so a comparison that included the edges would fail here.
    const Case cases[] = {{90.0f, 0.0f},    {270.0f, 0.0f}, {90.5f, 180.0f}, {180.0f, 180.0f},
                          {269.5f, 180.0f}, {0.0f, 0.0f},   {45.0f, 0.0f},   {300.0f, 0.0f}};
    std::vector<Piece> pieces;
    for (size_t i = 0; i < std::size(cases); ++i) {
        pieces.push_back({.name = "P" + std::to_string(i), .angle = cases[i].angle});
    }
    TrackWorld scene;
    engine::GameObject& tank = scene.Make({.pieces = pieces});
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Static_Track_CS& piece = PieceOf(tank, "P" + std::to_string(i));
        EXPECT_NEAR(piece.invisibleAngY, cases[i].angle, 1e-3f) << cases[i].angle;
        EXPECT_EQ(piece.invertValue, cases[i].invert) << cases[i].angle;
    }
}

// Rate 0 leaves a piece at its own rest pose and rate 1 would put it on its rear neighbour's. L1
// at 0.25 has gone a quarter of the way from z 0.2 to 0, giving 0.15, and from 10 degrees to 0,
// giving 7.5. L0 turns from 0 toward 190 by the shorter 170 degrees, and half of that backward is
// 275.
TEST(StaticTrackPieceTest, ThePiecesSlideTowardTheirRearNeighboursByTheirLoopsRate) {
    struct Case {
        const char* piece;
        float rate;
        glm::vec3 position;
        float angle;
    };
    // L1 sits at (0, .5, .2) at 10 degrees behind L0 at (0, .5, 0) at 0; L0's rear is L3 at
    // (.3, .5, 0) at 190, the shorter way round through 0 and 275.
    const Case cases[] = {
        {"L1", 0.0f, {0.0f, 0.5f, 0.2f}, 10.0f},  {"L1", 0.25f, {0.0f, 0.5f, 0.15f}, 7.5f},
        {"L1", 0.5f, {0.0f, 0.5f, 0.1f}, 5.0f},   {"L0", 0.5f, {0.15f, 0.5f, 0.0f}, 275.0f},
        {"L3", 0.5f, {0.3f, 0.5f, 0.1f}, 180.0f},
    };
    for (const Case& c : cases) {
        TrackWorld scene;
        engine::GameObject& tank = scene.Make({.pieces = FourPieceLoops()});
        scene.Frames(1);
        Parent(tank).Rate_L = c.rate;
        scene.Frames(1);
        const engine::Transform& t = PieceOf(tank, c.piece).transform();
        EXPECT_NEAR(glm::length(t.localPosition() - c.position), 0.0f, 1e-5f)
            << c.piece << " " << c.rate;
        EXPECT_LT(
            engine::math::Angle(t.localRotation(), engine::math::Euler({0.0f, c.angle, 270.0f})),
            0.05f)
            << c.piece << " " << c.rate;
        // The right loop has its own rate, still 0.
        const Static_Track_CS& right = PieceOf(tank, std::string("R") + (c.piece + 1));
        // Adding 1 to the piece's name skips its side letter, so L1 is compared with R1, its
        // counterpart in the other loop.
        EXPECT_NEAR(glm::length(right.transform().localPosition() - right.invisiblePos), 0.0f,
                    1e-6f);
    }
}

// Ends of the neighbours and the angle through them, as the pieces place themselves.
glm::vec2 FrontEndOf(const glm::vec3& p, float angle, float half) {
    // Degrees to radians. Angle 0 points along z and 90 along x, which is why the sine goes with x
    // and the cosine with z; the vec2 returned holds z in its y.
    const float a = angle * 0.017453292f;
    return {p.x + half * std::sin(a), p.z + half * std::cos(a)};
}
// The opposite end of the piece. At 180 degrees it lies on the larger z side: for z 0.6 and half
// 0.1 the rear end is at 0.7, which the check of L3 below relies on.
glm::vec2 RearEndOf(const glm::vec3& p, float angle, float half) {
    const float a = angle * 0.017453292f;
    return {p.x - half * std::sin(a), p.z - half * std::cos(a)};
}

TEST(StaticTrackPieceTest, AnchoredPiecesFollowTheirAnchorsAndDynamicPiecesTheirNeighbours) {
    // Builds the extra fields naming the wheel a piece hangs on. A name that cannot be found, as
    // for the piece Lost, turns that piece into type 2, the same as the dynamic ones.
    auto anchored = [](const char* anchor) {
        return std::string(R"(, "Anchor_Name": ")") + anchor +
               R"(", "Anchor_Parent_Name": "RoadWheels")";
    };
    // Left: a static piece, two pieces anchored to different wheels, a dynamic piece and two
    // static ones on the returning half. Right: three dynamic pieces, placed simply.
    const std::vector<Piece> pieces = {
        {.name = "L0", .position = {0, 0.5f, 0}, .front = "L1", .rear = "L5"},
        {.name = "L1",
         .type = 1,
         .position = {0, 0.5f, 0.2f},
         .front = "L2",
         .rear = "L0",
         .fields = anchored("Anchor_1")},
        {.name = "L2",
         .type = 1,
         .position = {0, 0.5f, 0.4f},
         .front = "L3",
         .rear = "L1",
         .fields = anchored("Anchor_2")},
        {.name = "L3", .type = 2, .position = {0, 0.5f, 0.6f}, .front = "L4", .rear = "L2"},
        {.name = "L4", .position = {0.4f, 0.5f, 0.6f}, .angle = 180, .front = "L5", .rear = "L3"},
        {.name = "L5", .position = {0.4f, 0.5f, 0}, .angle = 180, .front = "L0", .rear = "L4"},
        {.name = "R0",
         .type = 2,
         .position = {0, -0.5f, 0},
         .angle = 350,
         .front = "R1",
         .rear = "R2"},
        {.name = "R1",
         .type = 2,
         .position = {0, -0.5f, 0.2f},
         .angle = 20,
         .front = "R2",
         .rear = "R0"},
        {.name = "R2",
         .type = 2,
         .position = {0.2f, -0.5f, 0.1f},
         .angle = 100,
         .front = "R0",
         .rear = "R1"},
        {.name = "Lost", .type = 1, .fields = anchored("Nowhere")},
    };
    TrackWorld scene;
    engine::GameObject& tank =
        scene.Make({.pieces = pieces, .wheels = R"(, {"name": "Anchor_1"}, {"name": "Anchor_2"})"});
    // L1 to L3 each have a neighbour that is not dynamic and need the full placement through the
    // neighbours' ends. R1 stands between two dynamic pieces and takes the plain midpoint.
    EXPECT_FALSE(PieceOf(tank, "L1").simpleFlag);
    EXPECT_FALSE(PieceOf(tank, "L2").simpleFlag);
    EXPECT_FALSE(PieceOf(tank, "L3").simpleFlag);
    EXPECT_TRUE(PieceOf(tank, "R1").simpleFlag);
    EXPECT_EQ(PieceOf(tank, "Lost").Type, 2);
    // Before the first frame the first wheel rises by 0.1 (the wheel group's X is up).
    Object(tank, "MainBody/RoadWheels/Anchor_1").transform().SetLocalPosition({0.1f, 0, 0});
    scene.Frames(1);

    const float half = 0.1f;
    const Static_Track_CS& l1 = PieceOf(tank, "L1");
    EXPECT_NEAR(l1.invisiblePos.x, 0.1f, 1e-6f);
    // L0's front end at z 0.1 and L2's rear end at z 0.3 both have x 0, so the line through them
    // is still at angle 0 although L1 itself has risen.
    EXPECT_NEAR(l1.invisibleAngY, 0.0f, 1e-4f);
    // L2 runs from L1's raised front end down to L3's rear end.
    const glm::vec2 r2 = FrontEndOf({0.1f, 0, 0.2f}, 0.0f, half);
    const glm::vec2 f2 = RearEndOf({0, 0, 0.6f}, 0.0f, half);
    // From (0.1, 0.3) to (0, 0.5) the slope is -0.1 / 0.2, about -26.6 degrees. The piece may hold
    // the same direction as 333.4, so the check compares by DeltaAngle instead of by value.
    const float a2 = std::atan((f2.x - r2.x) / (f2.y - r2.y)) * 57.29578f;
    const Static_Track_CS& l2 = PieceOf(tank, "L2");
    EXPECT_NEAR(l2.invisiblePos.x, 0.0f, 1e-6f);
    EXPECT_NEAR(engine::math::DeltaAngle(l2.invisibleAngY, a2), 0.0f, 1e-3f);
    // L3 sits midway between L2's new front end and L4's rear end, at the angle through them.
    const glm::vec2 r3 = FrontEndOf({0, 0, 0.4f}, a2, half);
    // L2's new front end is at about (-0.045, 0.489) and L4's rear end at (0.4, 0.7), so L3 moves
    // to about (0.178, 0.595) at about 64.7 degrees. This only comes out if L1, L2 and L3 are
    // placed in that order within the one frame.
    const glm::vec2 f3 = RearEndOf({0.4f, 0, 0.6f}, 180.0f, half);
    const Static_Track_CS& l3 = PieceOf(tank, "L3");
    EXPECT_NEAR(l3.invisiblePos.x, (r3.x + f3.x) * 0.5f, 1e-5f);
    EXPECT_NEAR(l3.invisiblePos.z, (r3.y + f3.y) * 0.5f, 1e-5f);
    EXPECT_NEAR(l3.invisiblePos.y, 0.5f, 1e-6f);
    EXPECT_NEAR(engine::math::DeltaAngle(l3.invisibleAngY,
                                         std::atan((f3.x - r3.x) / (f3.y - r3.y)) * 57.29578f),
                0.0f, 1e-3f);

    // Simple dynamic pieces: midway between their neighbours' poses as they stand when each
    // piece runs (R0 first), angles the shorter way round.
    struct Pose {
        const char* name;
        glm::vec3 position;
        float angle;
    };
    // R0 takes the middle of the untouched R1 and R2: angles 20 and 100 give 60. R1 then uses R0's
    // new 60 with R2's 100 and gets 80, and R2 uses the new 60 and 80 and gets 70. Another running
    // order would give other numbers.
    for (const Pose& p :
         {Pose{"R0", {0.1f, -0.5f, 0.15f}, 60.0f}, Pose{"R1", {0.15f, -0.5f, 0.125f}, 80.0f},
          Pose{"R2", {0.125f, -0.5f, 0.1375f}, 70.0f}}) {
        const Static_Track_CS& piece = PieceOf(tank, p.name);
        EXPECT_NEAR(glm::length(piece.invisiblePos - p.position), 0.0f, 1e-5f) << p.name;
        EXPECT_NEAR(engine::math::DeltaAngle(piece.invisibleAngY, p.angle), 0.0f, 1e-3f) << p.name;
    }
}

TEST(StaticTrackMeshTest, EachPieceShowsItsFrontNeighboursMeshUntilItsLoopWraps) {
    std::vector<Piece> pieces = FourPieceLoops(R"(, {"type": "Static_Track_Switch_Mesh_CS"})");
    for (Piece& p : pieces) {
        // Alternating links: boxes on even pieces, spheres on odd ones.
        p.mesh = (p.name[1] - '0') % 2 == 0 ? "box" : "sphere";
    }
    TrackWorld scene;
    engine::GameObject& tank = scene.Make({.pieces = pieces});
    // Returns the bare mesh pointer, so the checks compare which shared mesh is shown and not its
    // contents.
    auto shown = [&](const char* name) {
        return Object(tank, std::string("MainBody/Track/") + name)
            .GetComponent<engine::MeshRenderer>()
            ->mesh.get();
    };
    const engine::Mesh* box = engine::RenderResources::Global().FindMesh("box").get();
    const engine::Mesh* sphere = engine::RenderResources::Global().FindMesh("sphere").get();
    scene.Frames(1);
    // L0 is a box, yet shows the sphere of its front neighbour L1. With alternating links, setting
    // the switch must bring back its own box. R1 keeps showing R2's box throughout, as the right
    // loop has its own switch.
    EXPECT_EQ(shown("L0"), sphere);
    EXPECT_EQ(shown("L1"), box);
    EXPECT_EQ(shown("R1"), box);
    Parent(tank).Switch_Mesh_L = true;
    scene.Frames(1);
    EXPECT_EQ(shown("L0"), box);
    EXPECT_EQ(shown("L1"), sphere);
    EXPECT_EQ(shown("R1"), box);
    Parent(tank).Switch_Mesh_L = false;
    scene.Frames(1);
    EXPECT_EQ(shown("L0"), sphere);
}

// Holds a tank with two loops of four pieces for the break tests. The capsules are made disabled,
// so one found enabled later was switched on by the break; passing false leaves them out.
class StaticTrackBreakTest : public ::testing::Test {
  protected:
    engine::GameObject& Make(bool capsules = true) {
        const std::string capsule =
            capsules ? R"(, {"type": "CapsuleCollider", "enabled": false, "radius": 0.04,
                            "height": 0.5, "direction": 0})"
                     : "";
        tank = &scene.Make({.pieces = FourPieceLoops(capsule)});
        scene.Frames(1);
        return *tank;
    }
    TrackWorld scene;
    engine::GameObject* tank = nullptr;
};

TEST_F(StaticTrackBreakTest, TheLoopBecomesAnOpenChainOfFreePiecesPartedAtTheStartingPiece) {
    Make();
    Static_Track_CS& parent = Parent(*tank);
    // Both rates start away from 0 because breaking the left loop has to reset both of them, not
    // just its own side's.
    parent.Rate_L = 0.4f;
    parent.Rate_R = 0.6f;
    std::vector<engine::GameObject*> left;
    for (int i = 0; i < 4; ++i) {
        // The pieces are looked up before the break: once released they have no parent, and their
        // paths under the track no longer lead to them.
        left.push_back(&Object(*tank, "MainBody/Track/L" + std::to_string(i)));
    }
    left[0]->GetComponent<Static_Track_CS>()->Start_Breaking();
    EXPECT_EQ(parent.Rate_L, 0.0f);
    EXPECT_EQ(parent.Rate_R, 0.0f);
    for (int i = 0; i < 4; ++i) {
        engine::GameObject& piece = *left[i];
        EXPECT_EQ(piece.transform().parent(), nullptr) << i;
        EXPECT_FALSE(piece.GetComponent<Static_Track_CS>()->enabled()) << i;
        const auto* body = piece.GetComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr) << i;
        EXPECT_EQ(body->mass(), 30.0f);
        EXPECT_TRUE(piece.GetComponent<engine::CapsuleCollider>()->enabled()) << i;
    }
    // Hinges L1-L2, L2-L3, L3-L0 at each base piece's front end; none from L0 to L1.
    EXPECT_EQ(left[0]->GetComponent<engine::HingeJoint>(), nullptr);
    for (int i = 1; i < 4; ++i) {
        const auto* joint = left[i]->GetComponent<engine::HingeJoint>();
        ASSERT_NE(joint, nullptr) << i;
        // The modulo closes the count, so L3 is joined to L0. With the missing hinge on L0 this
        // leaves three hinges for four pieces.
        EXPECT_EQ(joint->connectedBody(), left[(i + 1) % 4]->GetComponent<engine::Rigidbody>())
            << i;
        EXPECT_EQ(joint->anchor(), glm::vec3(0.0f, 0.0f, 0.1f));
        EXPECT_EQ(joint->axis(), glm::vec3(1.0f, 0.0f, 0.0f));
        EXPECT_EQ(joint->breakForce(), 200000.0f);
    }
    // The right loop is untouched.
    EXPECT_EQ(Object(*tank, "MainBody/Track/R0").GetComponent<engine::Rigidbody>(), nullptr);
    EXPECT_TRUE(PieceOf(*tank, "R0").enabled());

    // Breaking again at a released piece does nothing.
    left[1]->GetComponent<Static_Track_CS>()->Start_Breaking();
    // All hinges on the piece are counted, since a second break would show as a second hinge
    // beside the first.
    std::vector<engine::HingeJoint*> joints;
    left[1]->GetComponents(joints);
    EXPECT_EQ(joints.size(), 1u);

    // Released pieces go after 20 seconds.
    const engine::Ref<engine::GameObject> first = left[0];
    // The two waits bracket the lifetime: still there at 19.5 seconds, gone at 20.5. The Ref turns
    // empty when its object is destroyed, whereas the raw pointers in left must not be used after
    // this.
    scene.Seconds(19.5f);
    EXPECT_TRUE(first);
    scene.Seconds(1.0f);
    EXPECT_FALSE(first);
}

// A missing capsule does not stop the break: the message is logged and the piece is still released
// with a body. It is then found by its bare name, as it no longer hangs under the tank.
TEST_F(StaticTrackBreakTest, APieceWithoutCapsulesIsReportedAndKeepsOnlyItsBody) {
    LogCapture log;
    Make(false);
    Object(*tank, "MainBody/Track/L2").GetComponent<Static_Track_CS>()->Start_Breaking();
    EXPECT_GE(log.Count("Replace the Colliders in the Static_Track"), 1);
    EXPECT_NE(scene.world->Find("L2")->GetComponent<engine::Rigidbody>(), nullptr);
}

}  // namespace
