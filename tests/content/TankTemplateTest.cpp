/*
 * Instantiates the game's real tank templates and holds them against the catalogue and against
 * physics. The first test spawns the entries one after another and walks through components,
 * plates, gun, shell and look without letting time run in between. The later ones put tanks on
 * ground and simulate seconds of settling, driving, a shell hit and standing on the battle map.
 * Player and enemy tanks are built differently: enemies have the wheeled drive with wheel
 * colliders, players have jointed sphere wheels and no such drive, so a null simpleTank tells the
 * two apart throughout.
 */
#include "ai/AI.h"
#include "battle/BattleScenes.h"

#include "battle/VisibleController.h"
#include "combat/SimpleBullet.h"
#include "combat/SimpleHEBullet.h"
#include "content/TankModel.h"
#include "gunnery/Recoil_Brake_CS.h"
#include "platform/audio/AudioListener.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Camera.h"
#include "vehicle/Drive_Control_CS.h"
#include "vehicle/MainBody_Setting_CS.h"
#include "vehicle/Tank_ID_Control_CS.h"
#include "vehicle/Track_Break_CS.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

using battle_scenes::BattleWorld;

const engine::Value& Catalogue() {
    // Parsed once, on first use, and kept until the program ends, so pointers into it stay valid.
    // If parsing throws, the static stays uninitialised and the next call tries again.
    static const engine::Value catalogue = [] {
        std::string error;
        auto value =
            engine::Json::ParseFile(std::filesystem::path(TB_TEST_ASSETS) / "tanks.json", error);
        if (!value) {
            throw std::runtime_error(error);
        }
        return *value;
    }();
    return catalogue;
}

float Number(const engine::Value& v, const char* key) {
    const engine::Value* found = v.Find(key);
    // A missing key gives NaN, which equals nothing, so a float comparison with it fails as a
    // normal test failure instead of going through a null pointer.
    return found != nullptr ? static_cast<float>(found->asNumber()) : NAN;
}

// One catalogue entry with what it is.
struct Entry {
    // Points into the shared catalogue and owns nothing.
    const engine::Value* value;
    bool player;
    std::string Name() const { return value->Find("name")->asString(); }
    std::string Template() const { return value->Find("template")->asString(); }
};

// Player tanks come first, then enemies, each in catalogue order. The map test picks its tanks by
// index from this list.
std::vector<Entry> Entries() {
    std::vector<Entry> all;
    for (const engine::Value& t : Catalogue().Find("tanks")->asArray()) {
        all.push_back({&t, true});
    }
    for (const engine::Value& e : Catalogue().Find("enemies")->asArray()) {
        all.push_back({&e, false});
    }
    return all;
}

// The battle's services and the game's templates.
class TankTemplateTest : public ::testing::Test {
  protected:
    std::shared_ptr<const engine::Template> Find(const std::string& name) {
        std::string error;
        auto templ = scene.world->templates().FindTemplate(name, error);
        EXPECT_TRUE(templ) << error;
        return templ;
    }
    // The yaw is in degrees about the vertical axis. A template that is not found records a
    // failure and gives null.
    engine::GameObject* Spawn(const std::string& name, const glm::vec3& at, float yaw = 0.0f) {
        auto templ = Find(name);
        engine::GameObject* tank =
            templ ? scene.world->Instantiate(*templ, at, engine::math::Euler({0, yaw, 0}))
                  : nullptr;
        // An enemy's AI would drive off after the tanks it discovers: these tanks only stand.
        if (AI* ai = tank != nullptr ? tank->GetComponentInChildren<AI>() : nullptr) {
            ai->SetEnabled(false);
        }
        return tank;
    }
    BattleWorld scene;
};

// Every template carries the values of its catalogue entry: hit points, reload, drive, armour
// per plate, shell, and look; and the tree the combat model looks its parts up in.
TEST_F(TankTemplateTest, TemplatesCarryTheirCatalogueValues) {
    // Eleven plates draw on five catalogue figures. Top and bottom use the rear value, and the
    // turret's rear, sides and top share the turret's side value.
    const std::map<std::string, std::string> plates = {{"Armor_Front", "front"},
                                                       {"Armor_Rear", "rear"},
                                                       {"Armor_Left", "side"},
                                                       {"Armor_Right", "side"},
                                                       {"Armor_Top", "rear"},
                                                       {"Armor_Bottom", "rear"},
                                                       {"Armor_TurretFront", "turretFront"},
                                                       {"Armor_TurretRear", "turretSide"},
                                                       {"Armor_TurretLeft", "turretSide"},
                                                       {"Armor_TurretRight", "turretSide"},
                                                       {"Armor_TurretTop", "turretSide"}};
    for (const Entry& entry : Entries()) {
        SCOPED_TRACE(entry.Template());
        const engine::Value& v = *entry.value;
        // High up, but it does not fall while it is inspected, since no frame runs until it has
        // been destroyed at the end of the pass.
        engine::GameObject* tank = Spawn(entry.Template(), {0, 50, 0});
        ASSERT_NE(tank, nullptr);
        EXPECT_EQ(tank->name(), entry.Name());
        auto* status = tank->GetComponent<SimpleTankStatus>();
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->fullHP, static_cast<int>(Number(v, "hp")));
        EXPECT_FLOAT_EQ(status->reloadTime, Number(v, "reloadTime"));
        ASSERT_TRUE(status->mainBody && status->explosionEffect);
        EXPECT_FALSE(status->explosionEffect->activeSelf());
        EXPECT_EQ(tank->GetComponent<Halvard::Gearwork::Tank_ID_Control_CS>()->isPlayer,
                  entry.player);

        engine::GameObject& body = *status->mainBody;
        EXPECT_EQ(body.name(), "MainBody");
        EXPECT_EQ(body.tag(), "Tank");
        EXPECT_EQ(body.transform().parent(), &tank->transform());
        ASSERT_NE(body.GetComponent<engine::Rigidbody>(), nullptr);
        ASSERT_NE(body.GetComponent<Halvard::Gearwork::MainBody_Setting_CS>(), nullptr);
        ASSERT_NE(body.GetComponent<engine::MeshRenderer>(), nullptr);
        const auto& look = *v.Find("look");
        // The number of road wheels on one side, not on the whole tank.
        const size_t wheels = static_cast<size_t>(Number(look, "roadWheels"));
        if (entry.player) {
            // The player drives on the vehicle-physics drive and its jointed wheels (their
            // own tests check them), not on the wheeled drive.
            EXPECT_EQ(status->simpleTank.get(), nullptr);
            auto* drive = body.GetComponent<Halvard::Gearwork::Drive_Control_CS>();
            ASSERT_NE(drive, nullptr);
            EXPECT_FLOAT_EQ(drive->maxSpeed, Number(v, "topSpeed"));
        } else {
            ASSERT_TRUE(status->simpleTank);
            SimpleTank& drive = *status->simpleTank;
            // The wheeled drive keeps its limit as the square of the speed: a top speed of 15 is
            // stored as 225. The driving test below takes the root again.
            EXPECT_FLOAT_EQ(drive.maxSpeed, Number(v, "topSpeed") * Number(v, "topSpeed"));
            EXPECT_FLOAT_EQ(drive.turnSpeed, Number(v, "turnSpeed"));
            EXPECT_EQ(drive.leftWheelColliders.size(), wheels);
            EXPECT_EQ(drive.rightWheelColliders.size(), wheels);
            // Two more wheels per side are shown than have colliders: five road wheels give five
            // colliders and seven visible wheels.
            EXPECT_EQ(drive.visualLeftWheels.size(), wheels + 2);
            EXPECT_EQ(drive.visualRightWheels.size(), wheels + 2);
            // The first wheel of a side steers: it is the front one.
            EXPECT_GT(drive.leftWheelColliders.front()->transform().localPosition().z,
                      drive.leftWheelColliders.back()->transform().localPosition().z);
        }

        std::vector<Armor*> armour;
        tank->GetComponentsInChildren(armour, true);
        // A tracked player tank also has a thin plate over each track, whose piercing
        // breaks that track.
        const engine::Value* wheeled = v.Find("wheeled");
        // An entry that does not mention "wheeled" counts as tracked. A tracked player tank thus
        // has 11 + 2 = 13 plates, a wheeled one or an enemy 11.
        const size_t trackPlates =
            entry.player && (wheeled == nullptr || !wheeled->asBool()) ? 2 : 0;
        EXPECT_EQ(armour.size(), plates.size() + trackPlates);
        for (Armor* a : armour) {
            const std::string& name = a->gameObject().name();
            if (name == "Armor_Track_L" || name == "Armor_Track_R") {
                EXPECT_NE(a->gameObject().GetComponent<Halvard::Gearwork::Track_Break_CS>(),
                          nullptr);
                // The catalogue has no figure for these plates, so only their being thinner than
                // the side armour is checked.
                EXPECT_LT(a->thickNess, Number(*v.Find("armour"), "side")) << name;
                continue;
            }
            // Stops at an unknown plate name, for which the lookup below would throw.
            ASSERT_TRUE(plates.count(name)) << name;
            EXPECT_EQ(a->gameObject().tag(), "Armor") << name;
            EXPECT_NE(a->gameObject().GetComponent<engine::BoxCollider>(), nullptr) << name;
            // Plates take hits but are not drawn; what is seen comes from the model.
            EXPECT_EQ(a->gameObject().GetComponent<engine::MeshRenderer>(), nullptr) << name;
            EXPECT_FLOAT_EQ(a->thickNess, Number(*v.Find("armour"), plates.at(name).c_str()))
                << name;
        }

        // The gun and its shell.
        engine::Transform* cannonBase = body.transform().Find("Turret/Turret_Base/Cannon_Base");
        ASSERT_NE(cannonBase, nullptr);
        auto* cannon = cannonBase->gameObject().GetComponent<SimpleCannon>();
        ASSERT_NE(cannon, nullptr);
        const engine::Value& shell = *v.Find("shell");
        const bool he = shell.Find("kind")->asString() == "HE";
        EXPECT_EQ(cannon->isKarl, he);
        ASSERT_TRUE(cannon->bullet);
        // The shell's name follows from the tank's template, so PlayerTank05 fires
        // ShellPlayerTank05.
        EXPECT_EQ(cannon->bullet->name(), "Shell" + entry.Template());
        EXPECT_TRUE(cannon->MuzzleFire_Object);
        EXPECT_EQ(cannon->mainRigidbody.get(), body.GetComponent<engine::Rigidbody>());
        // The gun holds a template, so a round is made from it to read the values a fired shell
        // would have. It appears well above the tank and is destroyed before any frame can move
        // it.
        engine::GameObject* round =
            scene.world->Instantiate(*cannon->bullet, {0, 200, 0}, glm::quat(1, 0, 0, 0));
        // The two kinds of shell are separate components: the high-explosive one is checked for a
        // delay, the other for penetration and for a second effect object.
        if (he) {
            auto* b = round->GetComponent<SimpleHEBullet>();
            ASSERT_NE(b, nullptr);
            EXPECT_FLOAT_EQ(b->damage, Number(shell, "damage"));
            EXPECT_FLOAT_EQ(b->bulletSpeed, Number(shell, "speed"));
            EXPECT_FLOAT_EQ(b->delayTime, Number(shell, "delayTime"));
            EXPECT_TRUE(b->explosionObject);
        } else {
            auto* b = round->GetComponent<SimpleBullet>();
            ASSERT_NE(b, nullptr);
            EXPECT_FLOAT_EQ(b->damage, Number(shell, "damage"));
            EXPECT_FLOAT_EQ(b->penetration, Number(shell, "penetration"));
            EXPECT_FLOAT_EQ(b->bulletSpeed, Number(shell, "speed"));
            EXPECT_TRUE(b->explosionObject && b->noExplosionObject);
        }
        scene.world->Destroy(*round);
        // The barrel sits below the gun below the turret base.
        EXPECT_NE(cannonBase->Find("Barrel_Base/BulletGenerator"), nullptr);

        // Who aims and who watches.
        if (entry.player) {
            engine::Transform* camera =
                tank->transform().Find("MainBody/Look_At_Point/Main Camera");
            ASSERT_NE(camera, nullptr);
            EXPECT_EQ(camera->gameObject().tag(), "MainCamera");
            EXPECT_NE(camera->gameObject().GetComponent<engine::Camera>(), nullptr);
            EXPECT_NE(camera->gameObject().GetComponent<engine::AudioListener>(), nullptr);
            EXPECT_EQ(status->cameraCS.get(),
                      camera->gameObject().GetComponent<Halvard::Gearwork::Camera_Distance_CS>());
            auto* turret = body.GetComponent<SimpleTurret>();
            ASSERT_NE(turret, nullptr);
            EXPECT_TRUE(turret->isAming);
            EXPECT_TRUE(turret->turretBase && turret->cannonBase && turret->mainCamera);
            // A layer mask of zero selects no layer, and locking would then never find a tank.
            EXPECT_NE(turret->lockLayer, 0);
        } else {
            ASSERT_TRUE(status->selfAI);
            EXPECT_EQ(status->selfAI->gameObject().transform().parent(), &body.transform());
            EXPECT_NE(status->selfAI->gameObject().GetComponent<SimpleTurret>(), nullptr);
            EXPECT_TRUE(status->selfAI->discoveryCollider);
            EXPECT_NE(status->selfAI->discoveryLayer, 0);
            EXPECT_NE(body.GetComponent<VisibleController>(), nullptr);
            engine::Transform* bar = body.transform().Find("HealthBar");
            ASSERT_NE(bar, nullptr);
            EXPECT_NE(bar->gameObject().GetComponent<engine::HealthBar>(), nullptr);
        }

        // The look is the catalogue's.
        auto* model = tank->GetComponent<TankModel>();
        ASSERT_NE(model, nullptr);
        EXPECT_FLOAT_EQ(model->hullLength, Number(look, "hullLength"));
        EXPECT_FLOAT_EQ(model->gunCalibre, Number(look, "gunCalibre"));
        EXPECT_EQ(model->camouflage, static_cast<int>(Number(look, "camouflage")));
        scene.world->Destroy(*tank);
        // Gives the removal a frame to complete before the next tank appears in the same place.
        scene.Frames(1);
    }
}

// Dropped on flat ground, every tank settles level on its wheels (wheel colliders, or the
// player's jointed wheels), with every wheel on the ground and the hull clear of it.
TEST_F(TankTemplateTest, EveryTankStandsLevelOnItsWheels) {
    scene.Ground();
    std::vector<std::pair<std::string, engine::GameObject*>> tanks;
    // Side by side, 15 apart, so that no tank leans on its neighbour. Seventeen entries reach from
    // -120 to 120.
    float x = -120.0f;
    for (const Entry& entry : Entries()) {
        tanks.push_back({entry.Template(), Spawn(entry.Template(), {x, 0.2f, 0.0f})});
        x += 15.0f;
    }
    scene.Seconds(3.0f);
    for (const auto& [name, tank] : tanks) {
        SCOPED_TRACE(name);
        auto* status = tank->GetComponent<SimpleTankStatus>();
        const engine::Transform& body = status->mainBody->transform();
        const glm::vec3 up = body.up();
        // The height of a unit up vector is the cosine of the tilt, so this allows 1.5 degrees, or
        // a value down to about 0.9997.
        EXPECT_GT(up.y, std::cos(1.5f * engine::math::kDeg2Rad)) << "tilted";
        if (status->simpleTank) {
            for (const auto& wheel : status->simpleTank->leftWheelColliders) {
                EXPECT_TRUE(wheel->isGrounded());
            }
            for (const auto& wheel : status->simpleTank->rightWheelColliders) {
                EXPECT_TRUE(wheel->isGrounded());
            }
        } else {
            std::vector<engine::SphereCollider*> wheels;
            tank->GetComponentsInChildren(wheels);
            int roadWheels = 0;
            int grounded = 0;
            for (engine::SphereCollider* wheel : wheels) {
                const engine::Transform& w = wheel->transform();
                // Other sphere colliders of the tank, whatever they belong to, are left out of the
                // count.
                if (w.gameObject().name().rfind("RoadWheel", 0) != 0) {
                    continue;
                }
                ++roadWheels;
                // The radius is in the wheel's own space and needs its scale: a radius of 0.5 at
                // scale 0.8 is 0.4, so a centre at 0.41 puts the bottom at 0.01, which counts as
                // touching. The ground lies at height 0.
                const float bottom = w.position().y - wheel->radius() * w.lossyScale().x;
                grounded += std::abs(bottom) < 0.03f;
            }
            // At least four a side. This also keeps the next comparison from passing as zero
            // equals zero.
            EXPECT_GE(roadWheels, 8);
            EXPECT_EQ(grounded, roadWheels);
        }
        // The belly rides clear of the ground, the hull no higher than its wheels allow.
        EXPECT_GT(body.position().y, 0.3f);
        EXPECT_LT(body.position().y, 0.8f);
        // Almost no speed left means the tank has settled, and the heights above were not read in
        // mid-bounce.
        EXPECT_LT(glm::length(body.gameObject().GetComponent<engine::Rigidbody>()->velocity()),
                  0.05f);
    }
}

// Full throttle drives a tank ahead up to its top speed and not past it; steering turns it
// and letting go brings it to rest.
TEST_F(TankTemplateTest, TanksDriveTurnAndStop) {
    scene.Ground();
    // The wheeled drive is the enemies'; the player's drive has tests of its own.
    for (const char* name : {"EnemyTank0", "EnemyTank4", "EnemyTank3"}) {
        SCOPED_TRACE(name);
        engine::GameObject* tank = Spawn(name, {0.0f, 0.2f, 0.0f});
        auto* status = tank->GetComponent<SimpleTankStatus>();
        auto* controller = status->mainBody->GetComponent<SimpleTankController>();
        controller->isAI = true;  // the test drives, not the keyboard
        engine::Transform& body = status->mainBody->transform();
        // The tank drops onto its wheels first, so the fall and the settling do not count towards
        // the distance driven.
        scene.Seconds(1.0f);
        const glm::vec3 start = body.position();
        controller->vertical = 1.0f;
        scene.Seconds(6.0f);
        // The limit and the current speed are both stored as squares, so the roots are compared.
        const float top = std::sqrt(status->simpleTank->maxSpeed);
        const float speed = std::sqrt(status->simpleTank->tankSpeed);
        EXPECT_GT(body.position().z - start.z, 20.0f);
        EXPECT_LT(std::abs(body.position().x - start.x), 1.0f) << "drifted sideways";
        EXPECT_GT(speed, top * 0.5f);
        EXPECT_LT(speed, top * 1.05f);
        // The wheels spin about their axles and the tread moves with them.
        for (const auto& wheel : status->simpleTank->visualLeftWheels) {
            // A wheel's own up axis runs along its axle and must lie along the hull's sideways
            // axis. The sign is dropped because it may point to either side, and 0.999 allows
            // about 2.6 degrees.
            EXPECT_GT(std::abs(body.InverseTransformDirection(wheel->transform().up()).x), 0.999f);
        }
        // The forward axis has turned away from the hull's, so the wheel has rolled besides
        // keeping its axle straight.
        EXPECT_LT(
            std::abs(glm::dot(status->simpleTank->visualLeftWheels.front()->transform().forward(),
                              body.forward())),
            0.999f);
        ASSERT_TRUE(status->simpleTank->leftTrack);
        EXPECT_NE(status->simpleTank->leftOffsetX, 0.0f);
        // The throttle is still full, so the tank turns while driving.
        controller->horizontal = 1.0f;
        scene.Seconds(3.0f);
        const float yaw = body.eulerAngles().y;
        // Steering to the right must give a positive yaw. A slight turn to the left would read as
        // something like 350 and fail the upper bound below.
        EXPECT_GT(yaw, 15.0f);
        EXPECT_LT(yaw, 180.0f);
        controller->horizontal = 0.0f;
        controller->vertical = 0.0f;
        scene.Seconds(5.0f);
        EXPECT_LT(std::sqrt(status->simpleTank->tankSpeed), 0.5f);
        // Still upright after the turn and the stop; the bound allows about 8 degrees.
        EXPECT_GT(body.up().y, 0.99f);
        scene.world->Destroy(*tank);
        scene.Frames(1);
    }
}

// A player's shell that strikes an enemy's side plate goes through it: the hit reaches the
// enemy's status as the player's.
TEST_F(TankTemplateTest, APlayerShellOnAnEnemyPlateIsAHitOnThatTank) {
    scene.Ground();
    engine::GameObject* player = Spawn("PlayerTank05", {0.0f, 0.2f, -30.0f});
    // Turned by 90 degrees, the enemy shows its side to the shell, which comes along +Z.
    engine::GameObject* enemy = Spawn("EnemyTank1", {0.0f, 0.2f, 0.0f}, 90.0f);
    scene.Seconds(1.0f);
    auto* shooter = player->GetComponent<SimpleTankStatus>();
    auto* target = enemy->GetComponent<SimpleTankStatus>();
    auto* cannon = shooter->mainBody->transform()
                       .Find("Turret/Turret_Base/Cannon_Base")
                       ->gameObject()
                       .GetComponent<SimpleCannon>();
    const glm::vec3 side = target->mainBody->transform().position() + glm::vec3(0, 0.8f, 0);
    // Twelve units short of the target and well ahead of the player's tank at -30, so the shell
    // meets nothing of the shooter's on its way.
    const glm::vec3 from = side + glm::vec3(0, 0, -12.0f);
    engine::GameObject* round =
        scene.world->Instantiate(*cannon->bullet, from, glm::quat(1, 0, 0, 0));
    // The round does not come from the gun here, so its owner is set by hand, before the first
    // frame in which it could hit. This is what makes the hit the player's.
    round->GetComponent<SimpleBullet>()->tankStatus = shooter;
    scene.Seconds(0.5f);
    // Exactly one: a shell that reported the hull as well as the plate would count twice.
    EXPECT_EQ(target->hitByPlayerCount, 1);
    EXPECT_LT(target->currentHP, target->fullHP);
}

}  // namespace

namespace {

// Set down at the battle map's spawn points the way the battle does it (the hull moved onto
// the point, turned by a random yaw), every tank settles level on its wheels.
TEST_F(TankTemplateTest, TanksSettleOnEverySpawnPointOfTheMap) {
    // The map's terrain is the ground in this test, so the flat ground of the others is not added.
    engine::GameObject* map = scene.world->Instantiate(*Find("Battlefield"));
    ASSERT_NE(map, nullptr);
    const auto points = map->transform().Find("SpawnPoints")->children();
    const auto entries = Entries();
    std::vector<SimpleTankStatus*> tanks;
    // Steps of seven through the list mix both kinds. With 17 entries the indices run 0, 7, 14, 4,
    // 11 and so on, and none comes back before all have been used.
    for (size_t i = 0; i < points.size(); ++i) {
        // Ten templates from both lists, light and heavy, one to a spawn point.
        const Entry& entry = entries[(i * 7) % entries.size()];
        // All tanks are made at the origin and moved off before any frame runs, so they never
        // collide there.
        engine::GameObject* tank = Spawn(entry.Template(), glm::vec3(0.0f));
        auto* status = tank->GetComponent<SimpleTankStatus>();
        engine::Transform& body = status->mainBody->transform();
        body.SetPosition(points[i]->position());
        // Fixed steps of 37 degrees stand in for the random yaw: 0, 37, 74 and on. The headings
        // differ from point to point but are the same in every run.
        body.SetLocalRotation(engine::math::Euler({0.0f, 37.0f * static_cast<float>(i), 0.0f}));
        tanks.push_back(status);
    }
    // The tanks settle together in one stretch of time, after the last of them has been placed.
    scene.Seconds(4.0f);
    for (SimpleTankStatus* status : tanks) {
        SCOPED_TRACE(status->gameObject().name());
        const engine::Transform& body = status->mainBody->transform();
        // Two degrees here, and below twice the speed allowed on flat ground, since the terrain is
        // not perfectly even.
        EXPECT_GT(body.up().y, std::cos(2.0f * engine::math::kDeg2Rad));
        if (status->simpleTank) {
            for (const auto& wheel : status->simpleTank->leftWheelColliders) {
                EXPECT_TRUE(wheel->isGrounded());
            }
        }
        EXPECT_LT(glm::length(body.gameObject().GetComponent<engine::Rigidbody>()->velocity()),
                  0.1f);
    }
}

}  // namespace
