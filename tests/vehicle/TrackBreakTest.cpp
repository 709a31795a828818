// The game's player tanks on their tracks of linked pieces: the loops run with the wheels,
// and a shell through a track's plate breaks that track (unless the "TrackDamage" setting
// is off): its pieces fall free as one chain and the tank pivots on its good track.

#include "LogCapture.h"
#include "VehicleScenes.h"

#include "combat/SimpleBullet.h"
#include "combat/SimpleHEBullet.h"
#include "combat/SimpleTankStatus.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "vehicle/Static_Track_CS.h"
#include "vehicle/Track_Break_CS.h"
#include "vehicle/Track_LOD_Control_CS.h"
#include "vehicle/Track_Scroll_CS.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using engine::Key;
using Halvard::Gearwork::Drive_Wheel_CS;
using Halvard::Gearwork::Stabilizer_CS;
using Halvard::Gearwork::Static_Track_CS;
using Halvard::Gearwork::Track_Break_CS;
using Halvard::Gearwork::Track_LOD_Control_CS;
using Halvard::Gearwork::Track_Scroll_CS;
using vehicle_scenes::OnBody;
using vehicle_scenes::VehicleWorld;

// A player tank standing on flat ground, with a wheeled test tank far off as the shooter.
class TrackBreakTest : public ::testing::Test {
  protected:
    void Make(const char* name = "PlayerTank00") {
        scene.Ground();
        tank = &scene.PlayerTank(name, {0.0f, 0.7f, 0.0f}, 0.0f);
        shooter = &scene.Spawn({.name = "Shooter"}, {0.0f, 0.0f, 150.0f});
        scene.Seconds(1.5f);  // the wheels grow and the tank settles
        for (const char* side : {"L", "R"}) {
            if (engine::Transform* plate =
                    tank->transform().Find(std::string("MainBody/Armor_Track_") + side)) {
                plates.push_back(&plate->gameObject());
            }
        }
        std::vector<Static_Track_CS*> all;
        tank->GetComponentsInChildren(all);
        for (Static_Track_CS* t : all) {
            if (t->Type == 9) {
                parent = t;
            } else {
                (t->isLeft ? left : right).push_back(t);
            }
        }
    }

    // A shell ("TestAP" armour-piercing, "TestHE" high-explosive) fired square at a side's
    // plate from 6 units out.
    void Shoot(int side, const char* kind = "TestAP") {
        const glm::vec3 at = plates[static_cast<size_t>(side)]->transform().position();
        const glm::vec3 out = Hull().right() * (side == 0 ? -1.0f : 1.0f);
        std::string error;
        auto templ = scene.world->templates().FindTemplate(kind, error);
        engine::GameObject* shell =
            scene.world->Instantiate(*templ, at + out * 6.0f, engine::math::LookRotation(-out));
        if (auto* bullet = shell->GetComponent<SimpleBullet>()) {
            bullet->tankStatus = shooter;
            bullet->penetration = 200.0f;
        } else {
            auto* blast = shell->GetComponent<SimpleHEBullet>();
            blast->tankStatus = shooter;
            blast->damage = 100.0f;  // a few blasts leave any tank alive
        }
        scene.Seconds(0.3f);
    }
    // The HUD's broken-track marker where the plates look for it, hidden.
    engine::GameObject& Marker() {
        engine::GameObject& hud = scene.world->CreateObject("BattleHud");
        engine::GameObject& panel = scene.world->CreateObject("PlayerPanel", &hud.transform());
        engine::GameObject& marker = scene.world->CreateObject("TrackBroken", &panel.transform());
        marker.SetActive(false);
        return marker;
    }

    engine::Transform& Hull() {
        return tank->transform().Find("MainBody")->gameObject().transform();
    }
    float Yaw() { return Hull().eulerAngles().y; }
    SimpleTankStatus& Status() { return *tank->GetComponent<SimpleTankStatus>(); }
    template <class T>
    int CountOnSide(bool leftSide) {
        std::vector<T*> found;
        tank->GetComponentsInChildren(found);
        int count = 0;
        for (T* c : found) {
            const std::string& name = c->gameObject().name();
            count += (name.find("_L") != std::string::npos) == leftSide ? 1 : 0;
        }
        return count;
    }

    LogCapture log;
    VehicleWorld scene{5};
    engine::GameObject* tank = nullptr;
    SimpleTankStatus* shooter = nullptr;
    std::vector<engine::GameObject*> plates;
    Static_Track_CS* parent = nullptr;
    std::vector<Static_Track_CS*> left;
    std::vector<Static_Track_CS*> right;
};

TEST_F(TrackBreakTest, EveryTrackedPlayerTankHasTwoClosedLoopsThatRunWithItsWheels) {
    Make();
    ASSERT_NE(parent, nullptr);
    EXPECT_TRUE(parent->enabled());
    ASSERT_EQ(left.size(), static_cast<size_t>(parent->Pieces_Count));
    ASSERT_EQ(right.size(), left.size());
    // Following the fronts round a loop comes back to the start after every piece.
    const Static_Track_CS* p = left.front();
    for (int i = 0; i < parent->Pieces_Count; ++i) {
        ASSERT_TRUE(p->Front_Script);
        EXPECT_EQ(p->Front_Script->Rear_Script.get(), p);
        p = p->Front_Script.get();
        if (i + 1 < parent->Pieces_Count) {
            EXPECT_NE(p, left.front());
        }
    }
    EXPECT_EQ(p, left.front());
    // All links share one mesh.
    const auto* mesh = left.front()->GetComponent<engine::MeshRenderer>()->mesh.get();
    for (const Static_Track_CS* piece : right) {
        EXPECT_EQ(piece->GetComponent<engine::MeshRenderer>()->mesh.get(), mesh);
    }

    // Driving ahead, both loops advance (the bottom run goes back under the hull) and the
    // anchored pieces stay under their wheels.
    scene.Keys({Key::W}, true);
    float advanced = 0.0f;
    for (int i = 0; i < 120; ++i) {
        scene.Frames(1);
        advanced += parent->Delta_Ang_L / parent->leftAngRate;
    }
    EXPECT_GT(advanced, 5.0f);
    for (const Static_Track_CS* piece : left) {
        // Anchored pieces between others of the bottom run (the end ones slide onto ramps).
        if (piece->Type != 1 || piece->Rear_Script->Type == 0 || piece->Front_Script->Type == 0) {
            continue;
        }
        // The piece slides along the bottom run at the tread's depth below its wheel.
        const glm::vec3 wheel =
            Hull().InverseTransformPoint(piece->Anchor_Transform->transform().position());
        const glm::vec3 at = Hull().InverseTransformPoint(piece->transform().position());
        EXPECT_NEAR(wheel.y - at.y, 0.36f + 0.04f, 0.03f) << piece->gameObject().name();
    }
}

TEST_F(TrackBreakTest, AHitThroughTheLeftTrackBreaksOnlyTheLeftSideAndTheTankStillTurns) {
    Make();
    const int hp = Status().currentHP;
    const int leftWheels = CountOnSide<Drive_Wheel_CS>(true);
    const int rightWheels = CountOnSide<Drive_Wheel_CS>(false);
    ASSERT_GT(leftWheels, 0);
    Shoot(0);
    EXPECT_LT(Status().currentHP, hp);
    EXPECT_TRUE(plates[0]->GetComponent<Track_Break_CS>()->isBroken);
    EXPECT_FALSE(plates[1]->GetComponent<Track_Break_CS>()->isBroken);
    for (const Static_Track_CS* piece : left) {
        EXPECT_EQ(piece->transform().parent(), nullptr);
        EXPECT_FALSE(piece->enabled());
    }
    for (const Static_Track_CS* piece : right) {
        EXPECT_EQ(piece->transform().parent(), &parent->transform());
        EXPECT_TRUE(piece->enabled());
    }
    // The left wheels lock and lose their stabilizers; the right ones drive on.
    EXPECT_EQ(CountOnSide<Drive_Wheel_CS>(true), 0);
    EXPECT_EQ(CountOnSide<Drive_Wheel_CS>(false), rightWheels);
    EXPECT_EQ(CountOnSide<Stabilizer_CS>(true), 0);
    EXPECT_GT(CountOnSide<Stabilizer_CS>(false), 0);

    // The pieces come down as one chain and lie still on the ground near the tank.
    scene.Seconds(4.0f);
    int joints = 0;
    for (const Static_Track_CS* piece : left) {
        const auto* body = piece->GetComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr);
        const glm::vec3 at = piece->transform().position();
        EXPECT_LT(glm::length(body->velocity()), 0.3f) << piece->gameObject().name();
        EXPECT_GT(at.y, -0.1f);
        EXPECT_LT(at.y, 1.2f);
        EXPECT_LT(glm::length(glm::vec2(at.x, at.z)), 6.0f);
        if (const auto* joint = piece->GetComponent<engine::HingeJoint>()) {
            ++joints;
            const engine::Transform& next = joint->connectedBody()->transform();
            const glm::vec3 a = piece->transform().TransformPoint({0.0f, 0.0f, piece->halfLength});
            const glm::vec3 b = next.TransformPoint({0.0f, 0.0f, -piece->halfLength});
            EXPECT_LT(glm::length(a - b), 0.03f) << piece->gameObject().name();
        }
    }
    EXPECT_EQ(joints, parent->Pieces_Count - 1);

    // The good track pivots the tank, on the spot or driving ahead.
    float yaw = Yaw();
    scene.Keys({Key::D}, true);
    scene.Seconds(3.0f);
    const float pivot = engine::math::DeltaAngle(yaw, Yaw());
    scene.Keys({Key::D}, false);
    yaw = Yaw();
    scene.Keys({Key::W}, true);
    scene.Seconds(3.0f);
    const float ahead = engine::math::DeltaAngle(yaw, Yaw());
    EXPECT_GT(std::fabs(pivot), 4.0f);
    EXPECT_GT(std::fabs(ahead), 10.0f);
}

TEST_F(TrackBreakTest, ThePlayersBrokenTrackShowsOnTheHud) {
    engine::GameObject& marker = Marker();
    Make();
    const int hp = Status().currentHP;
    Shoot(1);
    EXPECT_LT(Status().currentHP, hp);
    EXPECT_TRUE(plates[1]->GetComponent<Track_Break_CS>()->isBroken);
    EXPECT_TRUE(marker.activeSelf());
    for (const Static_Track_CS* piece : right) {
        EXPECT_EQ(piece->transform().parent(), nullptr);
    }
}

TEST(TrackBreakHudTest, TheBattleHudHasTheMarkerHiddenWhereThePlatesLookForIt) {
    VehicleWorld scene;
    std::string error;
    auto templ = scene.world->templates().FindTemplate("BattleHud", error);
    ASSERT_TRUE(templ) << error;
    scene.world->Instantiate(*templ);
    const engine::GameObject* marker = scene.world->Find(Track_Break_CS::kHudMarker);
    ASSERT_NE(marker, nullptr);
    EXPECT_FALSE(marker->activeSelf());
}

TEST_F(TrackBreakTest, WithTheSettingOffTheSameHitOnlyDealsDamage) {
    scene.prefs.SetInt("TrackDamage", 0);
    Make();
    const int hp = Status().currentHP;
    const int wheels = CountOnSide<Drive_Wheel_CS>(true);
    Shoot(0);
    EXPECT_LT(Status().currentHP, hp);
    EXPECT_FALSE(plates[0]->GetComponent<Track_Break_CS>()->isBroken);
    EXPECT_EQ(CountOnSide<Drive_Wheel_CS>(true), wheels);
    for (const Static_Track_CS* piece : left) {
        EXPECT_EQ(piece->transform().parent(), &parent->transform());
        EXPECT_TRUE(piece->enabled());
    }
}

// A high-explosive blast on a track's plate, with the "TrackDamage" setting on or off.
class TrackBreakHeTest : public TrackBreakTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TrackBreakHeTest, AHighExplosiveBlastOnATrackPlateBreaksThatSideAsAPiercingShotDoes) {
    const bool setting = GetParam();
    scene.prefs.SetInt("TrackDamage", setting ? 1 : 0);
    engine::GameObject& marker = Marker();
    Make();
    const int hp = Status().currentHP;
    const int leftWheels = CountOnSide<Drive_Wheel_CS>(true);
    const int rightWheels = CountOnSide<Drive_Wheel_CS>(false);
    Shoot(0, "TestHE");
    EXPECT_LT(Status().currentHP, hp);
    EXPECT_EQ(plates[0]->GetComponent<Track_Break_CS>()->isBroken, setting);
    EXPECT_FALSE(plates[1]->GetComponent<Track_Break_CS>()->isBroken);
    EXPECT_EQ(marker.activeSelf(), setting);
    for (const Static_Track_CS* piece : left) {
        EXPECT_EQ(piece->transform().parent() == nullptr, setting);
    }
    for (const Static_Track_CS* piece : right) {
        EXPECT_EQ(piece->transform().parent(), &parent->transform());
        // With the far belts gone, the loop left is drawn at every distance.
        EXPECT_EQ(piece->GetComponent<engine::MeshRenderer>()->lodDistance == 0.0f, setting);
    }
    EXPECT_EQ(CountOnSide<Drive_Wheel_CS>(true), setting ? 0 : leftWheels);
    EXPECT_EQ(CountOnSide<Drive_Wheel_CS>(false), rightWheels);
    // Both belts go with a break, whichever side; without one they stay.
    std::vector<Track_Scroll_CS*> belts;
    tank->GetComponentsInChildren(belts, true);
    EXPECT_EQ(belts.size(), setting ? 0u : 2u);
}

INSTANTIATE_TEST_SUITE_P(Setting, TrackBreakHeTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("On") : std::string("Off");
                         });

TEST_F(TrackBreakTest, TheWheeledTankHasNoTrackAndSideHitsOfEitherShellOnlyDamageIt) {
    engine::GameObject& marker = Marker();
    Make("PlayerTank02");
    EXPECT_EQ(parent, nullptr);
    EXPECT_TRUE(left.empty());
    EXPECT_TRUE(plates.empty());
    std::vector<Track_Break_CS*> breakers;
    std::vector<Track_LOD_Control_CS*> lods;
    std::vector<Track_Scroll_CS*> belts;
    tank->GetComponentsInChildren(breakers, true);
    tank->GetComponentsInChildren(lods, true);
    tank->GetComponentsInChildren(belts, true);
    EXPECT_TRUE(breakers.empty());
    EXPECT_TRUE(lods.empty());
    EXPECT_TRUE(belts.empty());
    // Its hull's side plates stand where a tracked tank's track plates do.
    for (const char* side : {"MainBody/Armor_Left", "MainBody/Armor_Right"}) {
        plates.push_back(&tank->transform().Find(side)->gameObject());
    }
    const int leftWheels = CountOnSide<Drive_Wheel_CS>(true);
    const int rightWheels = CountOnSide<Drive_Wheel_CS>(false);
    ASSERT_GT(leftWheels, 0);
    for (const char* kind : {"TestAP", "TestHE"}) {
        for (int side = 0; side < 2; ++side) {
            SCOPED_TRACE(std::string(kind) + (side == 0 ? " left" : " right"));
            const int hp = Status().currentHP;
            Shoot(side, kind);
            EXPECT_LT(Status().currentHP, hp);
            EXPECT_EQ(CountOnSide<Drive_Wheel_CS>(true), leftWheels);
            EXPECT_EQ(CountOnSide<Drive_Wheel_CS>(false), rightWheels);
            EXPECT_FALSE(marker.activeSelf());
        }
    }
    EXPECT_TRUE(Status().isAlive);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
    for (const std::string& line : log.Warnings()) {
        EXPECT_EQ(line.find("rack"), std::string::npos) << line;
    }
}

}  // namespace
