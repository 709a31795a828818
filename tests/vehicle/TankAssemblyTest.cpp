/*
 * Checks how a tank's parts wire themselves together at start-up: collision layers, the controller
 * singleton, the tank's shared record, the body's mass, the turret hierarchy and the bodies of
 * wall blocks. Scenes are built object by object or from inline JSON templates that refer to
 * components by type name. Where fields must be set before a component wakes, its object is
 * switched off first and switched on afterwards. The layer and mass results are read straight
 * after activation; the other tests run world frames first, so that start-up work and removals
 * have happened by the time they look.
 */
#include "LogCapture.h"

#include "cameras/Camera_Distance_CS.h"
#include "core/Layers.h"
#include "platform/core/Json.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"
#include "vehicle/Drive_Control_CS.h"
#include "vehicle/Game_Controller_CS.h"
#include "vehicle/MainBody_Setting_CS.h"
#include "vehicle/TankProp.h"
#include "vehicle/Tank_ID_Control_CS.h"
#include "vehicle/Track_Scroll_CS.h"
#include "vehicle/Turret_Base_CS.h"
#include "vehicle/Turret_Finishing_CS.h"
#include "vehicle/VehicleTypes.h"
#include "vehicle/Wall_Builder_Finishing_CS.h"

#include <gtest/gtest.h>

using namespace Halvard::Gearwork;

namespace {

// GoogleTest builds a new fixture for each test, so world and physics start afresh, but
// Game_Controller_CS::instance is static and is not reset by that.
class TankAssemblyTest : public ::testing::Test {
  protected:
    // The registry is global, so in one process the same types are registered again before every
    // test.
    void SetUp() override {
        RegisterVehicleTypes(engine::TypeRegistry::Global());
        // The world owns the physics system; the raw pointer only borrows it and must not be used
        // after the world is gone.
        physics = &world.AddSystem(std::make_unique<engine::PhysicsWorld>());
    }
    // Uses EXPECT rather than ASSERT because a fatal assertion can only stand in a function
    // returning void. Every template gets the name "T", which works because no test parses more
    // than one into its world.
    std::shared_ptr<const engine::Template> Parse(const char* text) {
        std::string error;
        auto value = engine::Json::Parse(text, error);
        EXPECT_TRUE(value) << error;
        auto templ = world.templates().ParseTemplate("T", *value, error);
        EXPECT_TRUE(templ) << error;
        return templ;
    }
    // The object is active when the component is added, so the controller's wake-up work is done
    // on return. The layer test relies on this, as it never runs a frame.
    Game_Controller_CS* AddController(const char* name = "Controller") {
        return world.CreateObject(name).AddComponent<Game_Controller_CS>();
    }

    engine::World world;
    engine::PhysicsWorld* physics = nullptr;
};

TEST_F(TankAssemblyTest, LayerMatrixEndsAsTheTableSays) {
    using Layers::NoCollision;
    using Layers::TankBody;
    using Layers::Wheels;
    // Start from a matrix that ignores the pairs the first loop switches on.
    physics->IgnoreLayerCollision(Wheels, NoCollision);
    // Ignored beforehand so that the loop proves the controller switches this pair back on: for
    // layer == TankBody the expected value below is false.
    physics->IgnoreLayerCollision(TankBody, TankBody);
    // A pair the controller has no business with; it must still be ignored at the end, which a
    // reset of the whole matrix would undo.
    physics->IgnoreLayerCollision(Layers::Water, Layers::UI);
    AddController();
    for (int layer = 0; layer <= TankBody; ++layer) {
        const bool tankLayer = layer == Wheels || layer == NoCollision || layer == TankBody;
        EXPECT_EQ(physics->GetIgnoreLayerCollision(Wheels, layer), tankLayer) << layer;
        EXPECT_TRUE(physics->GetIgnoreLayerCollision(NoCollision, layer)) << layer;
        // Unlike the Wheels row, TankBody against itself is expected to collide, so tankLayer
        // cannot be reused here.
        EXPECT_EQ(physics->GetIgnoreLayerCollision(TankBody, layer),
                  layer == Wheels || layer == NoCollision)
            << layer;
    }
    // Pairs among layers 0 to 8 and with layers 12 and above keep their settings.
    EXPECT_TRUE(physics->GetIgnoreLayerCollision(Layers::Water, Layers::UI));
    EXPECT_FALSE(physics->GetIgnoreLayerCollision(Wheels, 12));
    EXPECT_FALSE(physics->GetIgnoreLayerCollision(NoCollision, 20));
}

TEST_F(TankAssemblyTest, FirstControllerStaysAndEachSwitchesItsOwnOverlay) {
    engine::GameObject& overlayA = world.CreateObject("OverlayA");
    engine::GameObject& overlayB = world.CreateObject("OverlayB");
    engine::GameObject& first = world.CreateObject("First");
    // Keeps the component asleep until its fields are set and overlayA is hidden.
    first.SetActive(false);
    auto* a = first.AddComponent<Game_Controller_CS>();
    a->isMobileInput = true;
    a->mobileInput = &overlayA;
    // Starts opposite to the expected result, as does overlayB, which begins active and must end
    // hidden. Neither check can pass by default.
    overlayA.SetActive(false);
    first.SetActive(true);
    // This controller is active before its fields are filled in, so its overlay can only be
    // switched later, during the frame.
    auto* b = AddController("Second");
    b->isMobileInput = false;
    b->mobileInput = &overlayB;
    world.Frame(0.02f);
    // The second controller does not replace the first, yet it still handles its own overlay.
    EXPECT_EQ(Game_Controller_CS::instance, a);
    EXPECT_TRUE(overlayA.activeSelf());
    EXPECT_FALSE(overlayB.activeSelf());
    // Once the first is gone, the next controller created takes over.
    world.Destroy(first);
    world.Frame(0.02f);
    // Null, not b: a controller that was already there is not promoted when the first one goes.
    EXPECT_EQ(Game_Controller_CS::instance, nullptr);
    auto* c = AddController("Third");
    EXPECT_EQ(Game_Controller_CS::instance, c);
    // The static instance outlives this world, so the last controllers are destroyed and a frame
    // is run to clear it before the next test.
    world.Destroy(c->gameObject());
    world.Destroy(b->gameObject());
    world.Frame(0.02f);
}

TEST_F(TankAssemblyTest, TankStartsDetachedTaggedAndWithItsRecord) {
    AddController();
    // Depth-first order meets TrackL1, TrackR, then TrackL2 inside Inner, which makes TrackL2 the
    // last left track. WheelR differs from WheelL by a half turn about z.
    auto templ = Parse(R"({"name": "Holder", "children": [{"name": "EnemyTank",
        "position": [5, 0, 0], "components": [{"type": "Tank_ID_Control_CS", "isPlayer": false}],
        "children": [{"name": "MainBody", "components": [
            {"type": "MainBody_Setting_CS", "tankMass": 3500}],
          "children": [
            {"name": "Drive", "components": [{"type": "Drive_Control_CS"}]},
            {"name": "Camera", "components": [{"type": "Camera_Distance_CS"}]},
            {"name": "WheelL"}, {"name": "WheelR", "rotation": [0, 0, 180]},
            {"name": "TrackL1", "components": [{"type": "Track_Scroll_CS",
              "Reference_Wheel": {"ref": "EnemyTank/MainBody/WheelL"}}]},
            {"name": "TrackR", "components": [{"type": "Track_Scroll_CS",
              "Reference_Wheel": {"ref": "EnemyTank/MainBody/WheelR"}}]},
            {"name": "Inner", "children": [
              {"name": "TrackL2", "components": [{"type": "Track_Scroll_CS",
                "Reference_Wheel": {"ref": "EnemyTank/MainBody/WheelL"}}]}]}
          ]}]}]})");
    engine::GameObject* holder = world.Instantiate(*templ, {10, 0, 0}, glm::quat(1, 0, 0, 0));
    // Must be looked up before the frame, while the tank still hangs under Holder; afterwards its
    // path starts at EnemyTank.
    engine::GameObject* tank = world.Find("Holder/EnemyTank");
    ASSERT_NE(tank, nullptr);
    // The rigid body goes on before Awake of the body in real templates; add it by hand here.
    engine::GameObject* body = world.Find("Holder/EnemyTank/MainBody");
    body->AddComponent<engine::Rigidbody>();
    world.Frame(0.02f);

    EXPECT_EQ(tank->transform().parent(), nullptr);
    // Detaching keeps the world position: holder at 10 plus local 5 gives 15. Keeping the local
    // position instead would give 5.
    EXPECT_NEAR(tank->transform().position().x, 15.0f, 1e-4f);
    EXPECT_EQ(tank->tag(), "Player");  // whatever isPlayer says
    auto* top = tank->GetComponent<Tank_ID_Control_CS>();
    EXPECT_FALSE(top->isPlayer);
    // Fatal on failure, because the record is dereferenced on the next line.
    ASSERT_TRUE(top->Stored_TankProp);
    const TankProp& prop = *top->Stored_TankProp;
    EXPECT_EQ(prop.topScript.get(), top);
    EXPECT_EQ(prop.bodyScript.get(), body->GetComponent<MainBody_Setting_CS>());
    EXPECT_EQ(prop.bodyTransform, &body->transform());
    EXPECT_EQ(prop.bodyRigidbody.get(), body->GetComponent<engine::Rigidbody>());
    EXPECT_EQ(prop.driveControlScript.get(),
              world.Find("EnemyTank/MainBody/Drive")->GetComponent<Drive_Control_CS>());
    EXPECT_NE(prop.mainCamScript.get(), nullptr);
    // Two left tracks: the later one in depth-first order wins.
    EXPECT_EQ(prop.leftScrollTrackScript->gameObject().name(), "TrackL2");
    EXPECT_EQ(prop.rightScrollTrackScript->gameObject().name(), "TrackR");
    (void)holder;
}

TEST_F(TankAssemblyTest, MainBodySetsItsMassAndFollowsVisibility) {
    engine::GameObject& body = world.CreateObject("MainBody");
    body.SetActive(false);
    auto* rigidbody = body.AddComponent<engine::Rigidbody>();
    auto* setting = body.AddComponent<MainBody_Setting_CS>();
    setting->tankMass = 4200.0f;
    body.SetActive(true);
    // No frame has run, so the mass must be applied during activation itself, from the tankMass
    // set while the object was off.
    EXPECT_FLOAT_EQ(rigidbody->mass(), 4200.0f);
    EXPECT_TRUE(setting->visibleFlag);
    // Calls the visibility callbacks directly, so no camera or renderer is needed.
    engine::ComponentHooks::BecameInvisible(*setting);
    EXPECT_FALSE(setting->visibleFlag);
    engine::ComponentHooks::BecameVisible(*setting);
    EXPECT_TRUE(setting->visibleFlag);
}

TEST_F(TankAssemblyTest, TurretTidyUpChainsItsChildren) {
    // Declared before the template is instantiated, so that messages logged during start-up are
    // counted too.
    LogCapture log;
    auto templ = Parse(R"({"name": "Turret", "components": [{"type": "Turret_Finishing_CS"}],
        "children": [{"name": "Turret_Base", "components": [{"type": "Turret_Base_CS"}]},
                     {"name": "Cannon_Base"},
                     {"name": "Barrel_Base", "position": [0, 0, 2],
                      "components": [{"type": "Barrel_Base_CS"}]}]})");
    engine::GameObject* turret = world.Instantiate(*templ);
    world.Frame(0.02f);
    // The three bases start as siblings; this path exists only once each has been moved under the
    // one before it.
    engine::Transform* barrel = turret->transform().Find("Turret_Base/Cannon_Base/Barrel_Base");
    ASSERT_NE(barrel, nullptr);
    // The turret and the other two bases sit at the origin, so the barrel's 2 along z stays 2
    // after the move.
    EXPECT_NEAR(barrel->position().z, 2.0f, 1e-5f);
    EXPECT_EQ(turret->GetComponent<Turret_Finishing_CS>(), nullptr);  // removed
    EXPECT_EQ(world.Find("Turret/Turret_Base")->GetComponent<Turret_Base_CS>(), nullptr);
    // A main turret has no Parent_Transform: that is reported, once.
    EXPECT_EQ(log.Count("'Parent_Transform' for the Child Turret is not assigned."), 1);
}

TEST_F(TankAssemblyTest, TurretTidyUpWithAMissingChildChangesNothing) {
    LogCapture log;
    // Gun_Base stands where Cannon_Base is expected, so one of the three names cannot be found.
    auto templ = Parse(R"({"name": "Turret", "components": [{"type": "Turret_Finishing_CS"}],
        "children": [{"name": "Turret_Base"}, {"name": "Gun_Base"}, {"name": "Barrel_Base"}]})");
    engine::GameObject* turret = world.Instantiate(*templ);
    world.Frame(0.02f);
    // A second frame shows that the messages are not repeated: each count below must still be 1.
    world.Frame(0.02f);
    // All three are still direct children, so a failed tidy-up leaves no half-built chain.
    EXPECT_EQ(turret->transform().childCount(), 3u);
    EXPECT_EQ(
        log.Count("'Turret_Finishing_CS(Script)' could not change the hierarchy of the Turret."),
        1);
    EXPECT_EQ(log.Count("Make sure the names of 'Turret_Base', 'Cannon_Base' and 'Barrel_Base'."),
              1);
    // The script removes itself on failure as well as on success.
    EXPECT_EQ(turret->GetComponent<Turret_Finishing_CS>(), nullptr);
}

TEST_F(TankAssemblyTest, ChildTurretMountsOnItsParentTurret) {
    // Refs are written from below the template's root: "MainTurret" here, not "Tank/MainTurret".
    auto templ = Parse(R"({"name": "Tank", "children": [
        {"name": "MainTurret", "children": [{"name": "Turret_Base"}]},
        {"name": "SmallTurret", "components": [{"type": "Turret_Finishing_CS",
            "Parent_Transform": {"ref": "MainTurret"}}],
         "children": [{"name": "Turret_Base"}, {"name": "Cannon_Base"}, {"name": "Barrel_Base"}]}]})");
    world.Instantiate(*templ);
    world.Frame(0.02f);
    // The ref names MainTurret, but the small turret ends up one level deeper, under that turret's
    // Turret_Base.
    EXPECT_NE(world.Find("Tank/MainTurret/Turret_Base/SmallTurret"), nullptr);
}

TEST_F(TankAssemblyTest, BlocksGetABodyOnlyIfTheyHaveNone) {
    // Both blocks share a name, which is harmless because they are held by reference and never
    // looked up.
    engine::GameObject& bare = world.CreateObject("Block");
    bare.SetActive(false);
    bare.AddComponent<Wall_Builder_Finishing_CS>()->Set_Mass(7.0f);
    bare.SetActive(true);
    engine::GameObject& heavy = world.CreateObject("Block");
    heavy.SetActive(false);
    // The body goes on before the finishing script wakes, so the script finds it and leaves its
    // mass at 50.
    heavy.AddComponent<engine::Rigidbody>()->SetMass(50.0f);
    heavy.AddComponent<Wall_Builder_Finishing_CS>();
    heavy.SetActive(true);
    world.Frame(0.02f);
    // The "(Work)" suffix marks only the block that was given a body; the heavy one keeps its
    // plain name.
    EXPECT_EQ(bare.name(), "Block(Work)");
    ASSERT_NE(bare.GetComponent<engine::Rigidbody>(), nullptr);
    EXPECT_FLOAT_EQ(bare.GetComponent<engine::Rigidbody>()->mass(), 7.0f);
    EXPECT_EQ(heavy.name(), "Block");
    EXPECT_FLOAT_EQ(heavy.GetComponent<engine::Rigidbody>()->mass(), 50.0f);
    // The script goes in both cases, whether or not it had to add a body.
    EXPECT_EQ(bare.GetComponent<Wall_Builder_Finishing_CS>(), nullptr);
    EXPECT_EQ(heavy.GetComponent<Wall_Builder_Finishing_CS>(), nullptr);
}

}  // namespace
