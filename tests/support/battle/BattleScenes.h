/*
 * Turns a TankSpec into JSON text, parses that into a template in the world's library and
 * instantiates it, so that test tanks take the same road as tanks from data. BattleWorld first
 * makes the world, then its services, then the persistent game objects, and last the shell and
 * effect templates that tanks refer to by name. MakeHud builds its objects inactive where
 * components need references, wires them, and activates them at the end. Carrier and Wallet reach
 * their objects through static instances, not through members of BattleWorld.
 */
#pragma once

// Battle scenes built in code, shared by the combat, battle and core tests and the battle
// bench: a world with the battle's services, small tank templates with the tree the
// combat model expects, shell and effect templates, and a compact HUD.

#include "GameTestSetup.h"

#include "ai/AI.h"
#include "battle/GameManager.h"
#include "battle/ScoreManager.h"
#include "cameras/Camera_Distance_CS.h"
#include "combat/Armor.h"
#include "combat/SimpleCannon.h"
#include "combat/SimpleTank.h"
#include "combat/SimpleTankController.h"
#include "combat/SimpleTankStatus.h"
#include "combat/SimpleTurret.h"
#include "core/DataManager.h"
#include "core/GameRoot.h"
#include "core/Layers.h"
#include "core/PassID.h"
#include "core/SoundManager.h"
#include "input/MobileInput.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Json.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/scene/World.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/HealthBar.h"
#include "platform/ui/Image.h"
#include "platform/ui/PanelAnimation.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "vehicle/Game_Controller_CS.h"

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace battle_scenes {

/// Frame length of the tests' fixed clock.
inline constexpr float kFrame = 1.0f / 60.0f;

/// Values a test tank template is made with.
struct TankSpec {
    // Names both the root object and the template in the library. It is pasted into the JSON
    // unescaped, so it must hold no quotes or backslashes.
    std::string name = "Tank";
    // Chooses more than the flag in Tank_ID_Control_CS: the default layer, the camera, where the
    // turret component sits, and whether the status refers to a camera or to an AI.
    bool player = false;
    int fullHP = 750;
    float reloadTime = 5.0f;
    // Goes to the front plate, the one part of the template with an Armor component; the hull
    // itself has none.
    float thickness = 70.0f;
    /// Layer of the hull and plates: enemies on "Tank Body" (which the player's lock looks
    /// for), the player on 8; -1 picks by side.
    int layer = -1;
    /// Discovery mask of an enemy's AI; 0 keeps it from ever noticing anyone.
    int discoveryLayer = 0;
    // Loads the cannon with "TestHE" instead of "TestAP" and sets its isKarl flag.
    bool karl = false;
};

/// The JSON text of a tank template: a root with SimpleTankStatus and Tank_ID_Control_CS;
/// "MainBody" tagged "Tank" with the rigid body, the drive, the controller, four wheel
/// colliders and a front armour plate "ArmorFront" tagged "Armor"; "Turret_Base" →
/// "Cannon_Base" (SimpleCannon) → "Barrel_Base" (Recoil_Brake_CS) → "BulletGenerator";
/// the track belts "Scroll_Track_L"/"Scroll_Track_R"; an inactive "Explosion". The player's has
/// "Look_At_Point/Main Camera" and its turret on the hull; an enemy's has an "AI" child with its
/// turret and a "HealthBar".
inline std::string TankJson(const TankSpec& s) {
    // Six significant digits keep the text short: 0.2f prints as 0.2, not as its full double
    // expansion. The value must be finite, since "inf" or "nan" is no JSON number.
    auto num = [](float v) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(v));
        return std::string(buffer);
    };
    // An explicit layer wins, and 0 counts as explicit; only a negative value falls back to the
    // side's default. The result is used for both MainBody and ArmorFront, while the other
    // children name no layer.
    const std::string layer = std::to_string(s.layer >= 0 ? s.layer
                                             : s.player   ? 8
                                                          : Layers::TankBody);
    std::string wheels;
    // The three arrays run in step: index 0 is WheelL0 at x -1.4, z 1.6, the front left, and index
    // 3 is WheelR1 at x 1.4, z -1.6, the rear right. The names must match the wheel references of
    // SimpleTank in the text below.
    const char* names[4] = {"WheelL0", "WheelL1", "WheelR0", "WheelR1"};
    const float xs[4] = {-1.4f, -1.4f, 1.4f, 1.4f};
    const float zs[4] = {1.6f, -1.6f, 1.6f, -1.6f};
    for (int i = 0; i < 4; ++i) {
        // Every wheel entry ends with a comma, the last one too, which is valid because ArmorFront
        // follows the wheels in the list of children. Moving the wheels to the end of that list
        // would break the JSON.
        wheels += std::string(R"({"name": ")") + names[i] + R"(", "position": [)" + num(xs[i]) +
                  ", -0.3, " + num(zs[i]) +
                  R"(], "components": [{"type": "WheelCollider", "radius": 0.5,
                   "suspensionDistance": 0.3, "mass": 40}]},)";
        // A bare object at the collider's place, named for instance "VisualWheelL0", for
        // SimpleTank's lists of visual wheels.
        wheels += std::string(R"({"name": "Visual)") + names[i] + R"(", "position": [)" +
                  num(xs[i]) + ", -0.3, " + num(zs[i]) + "]},";
    }
    // Both fragments start with a comma because they are appended to lists that already have
    // entries: `turretOnBody` to MainBody's components, `extra` to its children after "Explosion".
    // An enemy leaves `turretOnBody` empty.
    std::string turretOnBody;
    std::string extra;
    if (s.player) {
        // References are paths below the tank's root, so they begin with "MainBody" and not with
        // the tank's name. `lockLayer` takes a mask of layers, hence Layers::Mask, whereas the
        // "layer" entries take a plain index.
        turretOnBody =
            R"(,{"type": "SimpleTurret", "isAming": true, "turretBase": {"ref": "MainBody/Turret_Base"},
            "cannonBase": {"ref": "MainBody/Turret_Base/Cannon_Base"},
            "mainCamera": {"ref": "MainBody/Look_At_Point/Main Camera"}, "lockLayer": )" +
            std::to_string(Layers::Mask(Layers::TankBody)) + "}";
        // The look-at point turned a quarter right: the camera 10 units out along its x
        // axis is behind the hull, looking ahead and a little down.
        extra = R"(,{"name": "Look_At_Point", "position": [0, 2.5, 0], "rotation": [0, 90, 0],
            "children": [
            {"name": "Main Camera", "tag": "MainCamera", "position": [10, 1, 0], "rotation": [10, -90, 0],
             "components": [{"type": "Camera", "fieldOfView": 60}, {"type": "Camera_Distance_CS"}]}]})";
    } else {
        // The enemy's SimpleTurret sits beside the AI component on this child, so the AI's
        // `simpleTurret` reference points back at its own object. The turret and cannon it turns
        // are the same ones the player's version names.
        extra = R"(,{"name": "AI", "components": [
              {"type": "AI", "tankController": {"ref": "MainBody"}, "simpleTurret": {"ref": "MainBody/AI"},
               "discoveryCollider": {"ref": "MainBody/ArmorFront"}, "discoveryLayer": )" +
                std::to_string(s.discoveryLayer) + R"(},
              {"type": "SimpleTurret", "turretBase": {"ref": "MainBody/Turret_Base"},
               "cannonBase": {"ref": "MainBody/Turret_Base/Cannon_Base"}}]},
            {"name": "HealthBar", "components": [{"type": "HealthBar"}]})";
    }
    // Joins the fragments in tree order; the closing brackets at the end shut MainBody's children,
    // MainBody, the root's children and the root. Sizes and offsets depend on each other. The hull
    // is 5 long and ends at z 2.5, and the plate, 0.2 thick and centred at 2.6, covers 2.5 to 2.7,
    // flush against it. The muzzle offsets add up to y 0.9 + 0.3 = 1.2 and z 0.8 + 3 = 3.8 from
    // MainBody, so shells start 1.1 in front of the plate.
    return std::string(R"({"name": ")") + s.name + R"(",
      "components": [
        {"type": "SimpleTankStatus", "fullHP": )" +
           std::to_string(s.fullHP) + R"(, "reloadTime": )" + num(s.reloadTime) + R"(,
         "mainBody": {"ref": "MainBody"}, "explosionEffect": {"ref": "MainBody/Explosion"},
         "simpleTank": {"ref": "MainBody"})" +
           (s.player ? std::string(R"(, "cameraCS": {"ref": "MainBody/Look_At_Point/Main Camera"})")
                     : std::string(R"(, "selfAI": {"ref": "MainBody/AI"})")) +
           R"(},
        {"type": "Tank_ID_Control_CS", "isPlayer": )" +
           (s.player ? "true" : "false") + R"(}],
      "children": [
        {"name": "MainBody", "tag": "Tank", "layer": )" +
           layer + R"(, "position": [0, 1, 0],
         "components": [
           {"type": "Rigidbody", "mass": 2000},
           {"type": "BoxCollider", "size": [3, 1, 5]},
           {"type": "MeshRenderer", "mesh": "box"},
           {"type": "SimpleTankController", "cannon": {"ref": "MainBody/Turret_Base/Cannon_Base"}},
           {"type": "SimpleTank", "leftWheelColliders": [{"ref": "MainBody/WheelL0"}, {"ref": "MainBody/WheelL1"}],
            "rightWheelColliders": [{"ref": "MainBody/WheelR0"}, {"ref": "MainBody/WheelR1"}],
            "visualLeftWheels": [{"ref": "MainBody/VisualWheelL0"}, {"ref": "MainBody/VisualWheelL1"}],
            "visualRightWheels": [{"ref": "MainBody/VisualWheelR0"}, {"ref": "MainBody/VisualWheelR1"}]})" +
           (s.player ? "" : R"(,{"type": "VisibleController"})") + turretOnBody + R"(],
         "children": [)" +
           wheels + R"(
           {"name": "ArmorFront", "tag": "Armor", "layer": )" +
           layer + R"(, "position": [0, 0, 2.6],
            "components": [{"type": "BoxCollider", "size": [3, 1, 0.2]},
                           {"type": "MeshRenderer", "mesh": "box"},
                           {"type": "Armor", "thickNess": )" +
           num(s.thickness) + R"(}]},
           {"name": "Turret_Base", "position": [0, 0.9, 0], "children": [
             {"name": "Cannon_Base", "position": [0, 0.3, 0.8],
              "components": [{"type": "SimpleCannon", "bullet": ")" +
           (s.karl ? "TestHE" : "TestAP") + R"(", "isKarl": )" + (s.karl ? "true" : "false") +
           R"(, "MuzzleFire_Object": "TestFlash", "mainRigidbody": {"ref": "MainBody"}}],
              "children": [
               {"name": "Barrel_Base", "components": [{"type": "Recoil_Brake_CS"}],
                "children": [{"name": "BulletGenerator", "position": [0, 0, 3]}]}]}]},
           {"name": "Scroll_Track_L", "position": [-1.4, -0.4, 0],
            "components": [{"type": "MeshRenderer", "mesh": "box"}]},
           {"name": "Scroll_Track_R", "position": [1.4, -0.4, 0],
            "components": [{"type": "MeshRenderer", "mesh": "box"}]},
           {"name": "Explosion", "active": false}
           )" +
           extra + R"(]}]})";
}

/// Armour-piercing and high-explosive test shells and their effects.
inline const char* kApShell = R"({"name": "TestAP", "components": [
    {"type": "Rigidbody", "mass": 1, "useGravity": false},
    {"type": "SphereCollider", "radius": 0.1},
    {"type": "SimpleBullet", "explosionObject": "TestBlast", "noExplosionObject": "TestDud"}]})";
// Names no `noExplosionObject`, unlike the armour-piercing shell.
inline const char* kHeShell = R"({"name": "TestHE", "components": [
    {"type": "Rigidbody", "mass": 1, "useGravity": false},
    {"type": "SphereCollider", "radius": 0.1},
    {"type": "SimpleHEBullet", "explosionObject": "TestBlast"}]})";
// Named as the explosion of both shells, so a change here shows in either kind of hit.
inline const char* kBlast =
    R"({"name": "TestBlast", "components": [{"type": "AutoDestroy", "time": 1}]})";
// Referred to by the armour-piercing shell alone.
inline const char* kDud =
    R"({"name": "TestDud", "components": [{"type": "AutoDestroy", "time": 1}]})";
// Referred to by the cannon in TankJson as its muzzle fire.
inline const char* kFlash =
    R"({"name": "TestFlash", "components": [{"type": "AutoDestroy", "time": 0.2}]})";

/// The compact HUD's elements, made by MakeHud.
struct Hud {
    // The world owns the objects behind all these pointers; the struct just remembers where they
    // are. This one carries the score and game managers.
    engine::GameObject* holder = nullptr;
    ScoreManager* score = nullptr;
    // Stays null when MakeHud is called with `withManager` false.
    GameManager* manager = nullptr;
    MobileInput* hub = nullptr;
    // The same rectangle is handed to the ScoreManager and to the input hub, so both work on one
    // sight.
    engine::UiRect* frontSight = nullptr;
    engine::Button* fireLeft = nullptr;
    engine::Button* fireRight = nullptr;
    // The overlay of the left fire button, a filled image that starts empty at fill amount 0.
    engine::Image* coldLeft = nullptr;
    engine::Image* coldRight = nullptr;
    engine::Button* lockButton = nullptr;
    engine::GameObject* center = nullptr;
};

/// A world with the battle's services (physics, input, tweens, UI, a renderer that only
/// works out visibility, silent sound) on a fixed clock, the persistent root, carrier and
/// sound bank of the game, and the test templates.
class BattleWorld {
  public:
    // The order matters: the world comes first, from MakeWorld, then the screen size and the
    // systems, then objects that may use them. Throws std::runtime_error if a persistent template
    // cannot be found or a test template does not parse.
    explicit BattleWorld(uint64_t seed = 1, int screenWidth = 1920, int screenHeight = 1080)
        : world(MakeWorld(seed)) {
        world->screen().width = screenWidth;
        world->screen().height = screenHeight;
        // The world takes ownership of each system; the pointer kept here is for the tests'
        // convenience and must not be deleted.
        physics = &world->AddSystem(std::make_unique<engine::PhysicsWorld>());
        input = &world->AddSystem(std::make_unique<engine::Input>());
        input->SetMousePresent(false);
        engine::Tweens(*world);
        ui = &world->AddSystem(std::make_unique<engine::UiSystem>(*world));
        renderer = &world->AddSystem(std::make_unique<engine::Renderer>(nullptr));
        engine::AudioOptions audio;
        audio.backend = engine::AudioBackend::Null;
        world->AddSystem(std::make_unique<engine::AudioSystem>(audio));
        // These come from the game's own assets, so the tests run with the real root, carrier and
        // sound objects.
        for (const char* name : {"GameRoot", "PassID", "SoundManager"}) {
            std::string error;
            auto templ = world->templates().FindTemplate(name, error);
            if (!templ) {
                // An exception reports the failure here, because gtest's ASSERT macros cannot be
                // used in a constructor.
                throw std::runtime_error(error);
            }
            world->Instantiate(*templ);
        }
        world->CreateObject("Game_Controller")
            .AddComponent<Halvard::Gearwork::Game_Controller_CS>();
        // The names inside these texts, such as "TestAP", are the ones that tank and shell JSON
        // use, so renaming one means changing the other.
        for (const char* text : {kApShell, kHeShell, kBlast, kDud, kFlash}) {
            AddTemplate(text);
        }
    }

    // Must stay declared before `world`: MakeWorld hands its address to the world, so it has to be
    // constructed first and, as members are destroyed in reverse, outlive it.
    engine::PreferenceStore prefs;
    std::unique_ptr<engine::World> world;
    // Borrowed from the world, like the three pointers below, and valid as long as it lives.
    engine::PhysicsWorld* physics = nullptr;
    engine::Input* input = nullptr;
    engine::UiSystem* ui = nullptr;
    engine::Renderer* renderer = nullptr;

    /// Parses a template from JSON and adds it to the library.
    std::shared_ptr<const engine::Template> AddTemplate(const std::string& text) {
        // Filled by either parsing step; the first one to fail throws its message, and nothing has
        // been added to the library by then.
        std::string error;
        auto value = engine::Json::Parse(text, error);
        if (!value) {
            throw std::runtime_error(error);
        }
        // The text needs a string "name" at its top level. It is used without a check, both as the
        // name given to the parser and so as the template's name.
        const engine::Value* name = value->Find("name");
        auto templ = world->templates().ParseTemplate(name->asString(), *value, error);
        if (!templ) {
            throw std::runtime_error(error);
        }
        world->templates().Add(templ);
        return templ;
    }

    /// Adds a tank template and returns it.
    std::shared_ptr<const engine::Template> AddTank(const TankSpec& setup) {
        return AddTemplate(TankJson(setup));
    }

    /// Instantiates a tank template at a position; its status, found on the root.
    SimpleTankStatus& Spawn(const TankSpec& setup, const glm::vec3& position = glm::vec3(0.0f)) {
        // Builds and adds the template again on every call. To place many tanks of one kind, call
        // AddTank once and instantiate its result.
        auto templ = AddTank(setup);
        // The quaternion is the identity, with w first in glm's constructor, so the tank faces
        // along +z. The position is the root's; MainBody sits 1 above it.
        engine::GameObject* tank =
            world->Instantiate(*templ, position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        // TankJson puts the status on the root, so the lookup finds it. The reference belongs to
        // the world and ends with the tank.
        return *tank->GetComponent<SimpleTankStatus>();
    }

    /// A flat ground 400 units across with its top at y = 0.
    engine::GameObject& Ground() {
        engine::GameObject& ground = world->CreateObject("Ground");
        // The box is 1 thick, so a centre at -0.5 puts its top at y = 0; it reaches 200 units each
        // way from the origin.
        ground.transform().SetPosition({0.0f, -0.5f, 0.0f});
        auto* box = ground.AddComponent<engine::BoxCollider>();
        box->SetSize({400.0f, 1.0f, 400.0f});
        return ground;
    }

    /// The carrier: chosen tank and mode.
    PassID& Carrier() { return *PassID::instance; }
    /// The wallet.
    DataManager& Wallet() { return *GameRoot::Instance->Data(); }

    /// Runs frames of the fixed clock.
    void Frames(int count, float deltaTime = kFrame) {
        // A count of zero or less runs nothing. Seconds gets its count by rounding to the nearest
        // frame: 0.5 s is 30 frames, and anything under half a frame is none.
        for (int i = 0; i < count; ++i) {
            world->Frame(deltaTime);
        }
    }
    /// Runs frames for `seconds` of game time.
    void Seconds(float seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5f)); }
    /// Runs frames of one physics step each.
    void Steps(int count) { Frames(count, world->time().fixedDeltaTime()); }

    /// A compact HUD on a 1920 × 1080 reference canvas with the battle manager's object
    /// (ScoreManager + GameManager) and the input hub. The GameManager gets the given
    /// templates and spawn points; with `withManager` false it is left out.
    Hud MakeHud(const std::vector<std::shared_ptr<const engine::Template>>& players = {},
                const std::vector<std::shared_ptr<const engine::Template>>& enemies = {},
                const std::vector<glm::vec3>& spawns = {}, bool withManager = true) {
        // Works in stages: canvas, score elements, input hub, then the optional manager. The
        // holder is activated last of all, because its components refer to elements made in
        // between.
        Hud hud;
        engine::GameObject& canvas = world->CreateObject("Hud");
        canvas.AddComponent<engine::Canvas>();
        // At the default 1920 x 1080 screen both ratios are 1, so the scale is 1 and the positions
        // below are pixels. On another screen the 0.5 weighs width and height equally.
        auto* scaler = canvas.AddComponent<engine::CanvasScaler>();
        scaler->referenceResolution = {1920.0f, 1080.0f};
        scaler->matchWidthOrHeight = 0.5f;
        // A null parent means the canvas. Anchors at the lower-left corner make `at` an offset
        // from the parent's corner, and every element gets the same 200 x 60 size; the pivot keeps
        // its default.
        auto element = [&](const char* name, glm::vec2 at, engine::GameObject* parent = nullptr,
                           bool active = true) -> engine::GameObject& {
            engine::GameObject& object =
                world->CreateObject(name, &(parent != nullptr ? *parent : canvas).transform());
            auto* rect = object.AddComponent<engine::UiRect>();
            rect->anchorMin = rect->anchorMax = {0.0f, 0.0f};
            rect->anchoredPosition = at;
            rect->sizeDelta = {200.0f, 60.0f};
            // Set before the object is returned, so whatever component the caller adds afterwards
            // joins an object that is already inactive.
            object.SetActive(active);
            return object;
        };
        auto text = [&](const char* name, glm::vec2 at, engine::GameObject* parent = nullptr,
                        bool active = true) {
            return element(name, at, parent, active).AddComponent<engine::Text>();
        };
        engine::GameObject& holder = world->CreateObject("BattleManager");
        // Stays inactive while the ScoreManager's references are filled in and the GameManager is
        // added, so that neither runs with half of them missing. New references belong before the
        // SetActive(true) at the end.
        holder.SetActive(false);
        hud.holder = &holder;
        hud.score = holder.AddComponent<ScoreManager>();
        ScoreManager& s = *hud.score;
        s.tankCountText = text("TankCount", {100, 1000});
        s.nameText = text("Name", {100, 940});
        s.hpText = text("HpText", {100, 880});
        engine::GameObject& bar = element("HpBar", {100, 820});
        s.playerHpBar = bar.AddComponent<engine::Slider>();
        // Both popups start hidden, like the result panels, the reward and the OK button below.
        s.playerDamageHUD = text("DealtPopup", {900, 500}, nullptr, false);
        s.damageHUD = text("TakenPopup", {300, 700}, nullptr, false);
        s.damageHUD->color = {1.0f, 0.2f, 0.2f, 1.0f};
        engine::GameObject& sight = element("FrontSight", {960, 540});
        hud.frontSight = sight.GetComponent<engine::UiRect>();
        s.frontSightRectTransform = hud.frontSight;
        s.damageText = text("DamageText", {1500, 1000});
        s.killedText = text("KilledText", {1700, 1000});
        engine::GameObject& win = element("WinPanel", {960, 700}, nullptr, false);
        s.gameWinTween = win.AddComponent<engine::PanelAnimation>();
        engine::GameObject& loss = element("LossPanel", {960, 700}, nullptr, false);
        s.gameOverTween = loss.AddComponent<engine::PanelAnimation>();
        // No field refers to this text, so its name and its place under the loss panel are the
        // only way to it; the win panel has none.
        text("Text", {0, 0}, &loss);
        engine::GameObject& reward = element("Reward", {960, 620}, nullptr, false);
        s.rewardCoinsText = reward.AddComponent<engine::Text>();
        // The text and the animation share one object, so the animation is reached through
        // `rewardCoinsText`.
        reward.AddComponent<engine::PanelAnimation>();
        engine::GameObject& panel = element("ScorePanel", {960, 400}, nullptr, false);
        s.scoreBackground = panel.GetComponent<engine::UiRect>();
        // These are the rectangles of the damage and kill texts made above, while the two "Pos"
        // rectangles below are separate places under the score panel.
        s.allDamageTran = s.damageText->GetComponent<engine::UiRect>();
        s.killCountTran = s.killedText->GetComponent<engine::UiRect>();
        engine::GameObject& damagePos = element("DamagePos", {800, 450}, &panel);
        // Active but scaled to nothing, so it cannot be seen until its scale is raised; the coin
        // starts the same way.
        element("RateText", {0, 0}, &damagePos).transform().SetLocalScale(glm::vec3(0.0f));
        s.allDamagePos = damagePos.GetComponent<engine::UiRect>();
        engine::GameObject& killPos = element("KillPos", {800, 380}, &panel);
        element("RateText", {0, 0}, &killPos).transform().SetLocalScale(glm::vec3(0.0f));
        s.killCountPos = killPos.GetComponent<engine::UiRect>();
        engine::GameObject& coin = element("Coin", {700, 300}, &panel);
        coin.transform().SetLocalScale(glm::vec3(0.0f));
        s.coinImage = coin.GetComponent<engine::UiRect>();
        s.scoreText = text("ScoreText", {900, 300}, &panel);
        engine::GameObject& ok = element("Ok", {960, 150}, nullptr, false);
        ok.AddComponent<engine::Image>();
        s.okButton = ok.AddComponent<engine::Button>();

        engine::GameObject& hubObject = world->CreateObject("Hub", &canvas.transform());
        // Follows the holder's pattern: inactive until all five of its references are set.
        hubObject.SetActive(false);
        hud.hub = hubObject.AddComponent<MobileInput>();
        // Makes a button under the hub together with its overlay and returns both, so that the
        // caller can store the pair in two Hud fields at once.
        auto button = [&](const char* name, glm::vec2 at) {
            engine::GameObject& object = element(name, at, &hubObject);
            object.AddComponent<engine::Image>();
            auto* b = object.AddComponent<engine::Button>();
            engine::GameObject& cold = element("ColdImage", {0, 0}, &object);
            auto* image = cold.AddComponent<engine::Image>();
            image->type = engine::ImageType::Filled;
            image->fillAmount = 0.0f;
            return std::make_pair(b, image);
        };
        std::tie(hud.fireLeft, hud.coldLeft) = button("FireLeft", {200, 200});
        std::tie(hud.fireRight, hud.coldRight) = button("FireRight", {1700, 200});
        // The lock button gets an overlay like the others, but no Hud field keeps it.
        hud.lockButton = button("Lock", {1700, 400}).first;
        hud.center = &element("Center", {960, 540}, &hubObject);
        hud.hub->fireButtonLeft = hud.fireLeft;
        hud.hub->fireButtonRight = hud.fireRight;
        hud.hub->lockButton = hud.lockButton;
        hud.hub->center = hud.center;
        hud.hub->frontSight = hud.frontSight;
        // Every reference of the hub set here must come before this line.
        hubObject.SetActive(true);

        // Without the manager the templates and spawn points passed in are ignored and no spawn
        // objects are made.
        if (withManager) {
            hud.manager = holder.AddComponent<GameManager>();
            for (const auto& p : players) {
                hud.manager->playerTankTemplates.push_back(p);
            }
            for (const auto& e : enemies) {
                hud.manager->enemyTankTemplates.push_back(e);
            }
            // Makes one object for each position, "Spawn0" onwards, outside the canvas and in the
            // order given, so indices into `spawnPoints` match those of `spawns`.
            for (size_t i = 0; i < spawns.size(); ++i) {
                engine::GameObject& point = world->CreateObject("Spawn" + std::to_string(i));
                point.transform().SetPosition(spawns[i]);
                hud.manager->spawnPoints.emplace_back(&point);
            }
        }
        // Comes after everything else, so the managers start with their texts, templates and spawn
        // points in place.
        holder.SetActive(true);
        return hud;
    }

  private:
    // Runs from the constructor's initialiser list, when `prefs` is the one member already
    // constructed; it must not touch the system pointers.
    std::unique_ptr<engine::World> MakeWorld(uint64_t seed) {
        // Must come before the world is made and templates are parsed, since it registers the
        // component types they name. Repeated calls in one process do nothing, so each BattleWorld
        // can call it.
        SetUpGameTypes();
        return std::make_unique<engine::World>(
            engine::WorldOptions{.seed = seed, .assetsRoot = TB_TEST_ASSETS, .prefs = &prefs});
    }
};

}  // namespace battle_scenes
