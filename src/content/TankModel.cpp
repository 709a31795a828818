/*
 * Dresses an existing tank hierarchy with generated meshes when the component awakes. Awake finds
 * the parts by object name, turns the fields into hull, turret and gun shapes, and gives the
 * results to renderers that share one paint material. Wheels and track pieces are gathered by name
 * prefix under "MainBody"; BuildTrack then wraps a belt around the wheels of each side that has a
 * scroll track object. The names of the scene objects are therefore the contract: a renamed part
 * is left undressed.
 */
#include "content/TankModel.h"

#include "content/ContentLook.h"
#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/render/MeshAppender.h"
#include "platform/render/MeshKit.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextureKit.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "vehicle/Static_Track_CS.h"
#include "vehicle/Track_Scroll_CS.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

namespace {

// A name shorter than the prefix is no error: substr stops at the end, so "Idle" compared with
// "Idler" gives false.
bool StartsWith(std::string_view name, std::string_view prefix) {
    return name.substr(0, prefix.size()) == prefix;
}

// Depth-first search by name, inactive objects included: the look is built before the
// tank wakes its parts.
engine::GameObject* FindNamed(engine::Transform& t, std::string_view name) {
    // The starting object is tested before its children, so it can be the result itself, and among
    // duplicate names the first in depth-first order wins.
    if (t.gameObject().name() == name) {
        return &t.gameObject();
    }
    for (engine::Transform* child : t.children()) {
        if (engine::GameObject* found = FindNamed(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

// Appends to out without clearing it. The walk goes on below a match, so a wheel nested under
// another wheel is collected as well.
void CollectWheels(engine::Transform& t, std::vector<engine::GameObject*>& out) {
    const std::string& name = t.gameObject().name();
    if (StartsWith(name, "RoadWheel") || StartsWith(name, "Sprocket") ||
        StartsWith(name, "Idler")) {
        out.push_back(&t.gameObject());
    }
    for (engine::Transform* child : t.children()) {
        CollectWheels(*child, out);
    }
}

void CollectPieces(engine::Transform& t, std::vector<engine::GameObject*>& out) {
    if (StartsWith(t.gameObject().name(), "TrackPiece")) {
        out.push_back(&t.gameObject());
    }
    for (engine::Transform* child : t.children()) {
        CollectPieces(*child, out);
    }
}

// The colour of a link's shoe.
constexpr glm::vec4 kLinkShade{0.34f, 0.33f, 0.31f, 1.0f};

// One link of a track of pieces, `pitch` long along Z, `width` across X, `thickness` deep
// about its centre: a chamfered shoe with a grouser on its outer (-Y) face, two wheel pads
// on its inner face and the hinge pin at its front end. Shared by every link of that size.
std::shared_ptr<engine::Mesh> TrackLink(float pitch, float width, float thickness) {
    char key[96];
    // The size is the cache key, at four significant digits: pitches of 0.17 and 0.170001 both
    // print as 0.17 and share one mesh.
    std::snprintf(key, sizeof key, "kit/tracklink(%.4g,%.4g,%.4g)", pitch, width, thickness);
    auto& library = engine::RenderResources::Global();
    if (auto mesh = library.FindMesh(key)) {
        return mesh;
    }
    auto mesh = std::make_shared<engine::Mesh>(key);
    engine::MeshAppender out(*mesh);
    out.SetColor(kLinkShade);
    // The shoe is shorter than the pitch so that neighbouring links leave a gap for the pin: at a
    // pitch of 0.17 it is about 0.146 long, leaving about 0.024.
    out.BevelBox({0.0f, 0.0f, 0.0f}, {width, thickness * 0.6f, pitch * 0.86f}, thickness * 0.12f);
    out.SetColor({0.28f, 0.27f, 0.25f, 1.0f});
    // Spans -0.525 to -0.275 of the thickness, so it starts just inside the shoe, whose outer face
    // is at -0.3, and no slit shows between them.
    out.Box({0.0f, -thickness * 0.4f, -pitch * 0.12f},
            {width * 0.94f, thickness * 0.25f, pitch * 0.22f});
    for (const float side : {-1.0f, 1.0f}) {
        out.Box({side * width * 0.3f, thickness * 0.38f, 0.0f},
                {width * 0.26f, thickness * 0.2f, pitch * 0.7f});
    }
    // The pin runs across the link at its front end.
    out.SetColor({0.5f, 0.49f, 0.46f, 1.0f});
    // The quarter turn about Z lays the upright cylinder along X; the translation is applied after
    // it and moves the pin to the front end. The pin is 1.08 widths long, so it sticks out 0.04 of
    // the width on each side.
    const glm::mat4 across =
        glm::rotate(glm::translate(glm::mat4(1.0f), {0.0f, 0.0f, pitch * 0.5f}),
                    engine::math::kPi * 0.5f, glm::vec3(0.0f, 0.0f, 1.0f));
    out.SetTransform(across);
    out.Cylinder(thickness * 0.28f, -width * 0.54f, width * 0.54f, 6);
    out.Finish();
    // Registered only after Finish, so a later lookup finds a completed mesh.
    library.AddMesh(key, mesh);
    return mesh;
}

}  // namespace

void TankModel::DeclareFields(engine::FieldList<TankModel>& f) {
    f("hullLength", &TankModel::hullLength)("hullWidth", &TankModel::hullWidth)(
        "hullHeight", &TankModel::hullHeight)("fenderHeight", &TankModel::fenderHeight)(
        "glacisSlope", &TankModel::glacisSlope)("lowerSlope", &TankModel::lowerSlope)(
        "rearSlope", &TankModel::rearSlope)("sideSkirts", &TankModel::sideSkirts)(
        "trackWidth", &TankModel::trackWidth)("trackThickness", &TankModel::trackThickness)(
        "roadWheelRadius", &TankModel::roadWheelRadius)(
        "sprocketRadius", &TankModel::sprocketRadius)("idlerRadius", &TankModel::idlerRadius)(
        "turretLength", &TankModel::turretLength)("turretWidth", &TankModel::turretWidth)(
        "turretHeight", &TankModel::turretHeight)("turretStyle", &TankModel::turretStyle)(
        "turretRearReach", &TankModel::turretRearReach)("cupola", &TankModel::cupola)(
        "gunCalibre", &TankModel::gunCalibre)("gunLength", &TankModel::gunLength)(
        "muzzleBrake", &TankModel::muzzleBrake)("fumeExtractor", &TankModel::fumeExtractor)(
        "primaryColor", &TankModel::primaryColor)("secondaryColor", &TankModel::secondaryColor)(
        "tertiaryColor", &TankModel::tertiaryColor)("camouflage", &TankModel::camouflage)(
        "camouflageScale", &TankModel::camouflageScale)("camouflageSeed",
                                                        &TankModel::camouflageSeed);
}

engine::HullShape TankModel::hullShape() const {
    engine::HullShape s;
    s.length = hullLength;
    s.width = hullWidth;
    s.height = hullHeight;
    s.fenderHeight = fenderHeight;
    s.trackWidth = trackWidth;
    s.glacisSlope = glacisSlope;
    s.lowerSlope = lowerSlope;
    s.rearSlope = rearSlope;
    // The taper follows the hull height instead of having a field: a hull 1.2 high gets 0.12.
    s.sideTaper = hullHeight * 0.1f;
    s.sideSkirts = sideSkirts;
    s.uvScale = camouflageScale;
    return s;
}

engine::TurretShape TankModel::turretShape() const {
    engine::TurretShape s;
    s.length = turretLength;
    s.width = turretWidth;
    s.height = turretHeight;
    // Clamped before the cast so that an out-of-range field still gives a style from 0 to 2: -1
    // becomes 0 and 5 becomes 2.
    s.style = static_cast<engine::TurretStyle>(std::clamp(turretStyle, 0, 2));
    s.rearReach = turretRearReach;
    s.cupola = cupola;
    s.uvScale = camouflageScale;
    return s;
}

engine::GunShape TankModel::gunShape() const {
    engine::GunShape s;
    s.calibre = gunCalibre;
    s.length = gunLength;
    s.muzzleBrake = muzzleBrake;
    s.fumeExtractor = fumeExtractor;
    // The same clamped field as in turretShape, so mantlet and turret agree in style; the
    // mantlet's size below also scales with the turret.
    s.mantlet = static_cast<engine::TurretStyle>(std::clamp(turretStyle, 0, 2));
    s.mantletWidth = turretWidth * 0.42f;
    s.mantletHeight = turretHeight * 0.72f;
    return s;
}

void TankModel::Awake() {
    engine::GameObject* mainBody = FindNamed(transform(), "MainBody");
    // Without the body nothing at all is dressed, the turret and gun included, because the return
    // comes before the first renderer is touched.
    if (mainBody == nullptr) {
        engine::Log::Warning("TankModel on '{}': no \"MainBody\" to dress", gameObject().name());
        return;
    }
    const auto pattern = static_cast<engine::CamouflagePattern>(std::clamp(camouflage, 0, 4));
    auto paint =
        ContentLook::Paint(pattern, primaryColor, secondaryColor, tertiaryColor, camouflageSeed);
    // Gives an object its mesh and the shared paint. A missing part is skipped, so a tank without
    // a turret still gets its hull, and a renderer already on the object is reused with its other
    // settings kept. The counter counts parts dressed, not components added.
    auto put = [&](engine::GameObject* object, std::shared_ptr<engine::Mesh> mesh) {
        if (object == nullptr) {
            return;
        }
        auto* renderer = object->GetComponent<engine::MeshRenderer>();
        if (renderer == nullptr) {
            renderer = object->AddComponent<engine::MeshRenderer>();
        }
        renderer->mesh = std::move(mesh);
        renderer->sharedMaterial = paint;
        ++renderers_;
    };
    put(mainBody, engine::MeshKit::Hull(hullShape()));
    // Turret and gun parts are searched for from this component's own object, not from the main
    // body, so they need not be below it.
    put(FindNamed(transform(), "Turret_Base"), engine::MeshKit::Turret(turretShape()));
    put(FindNamed(transform(), "Cannon_Base"), engine::MeshKit::Mantlet(gunShape()));
    put(FindNamed(transform(), "Barrel_Base"), engine::MeshKit::Barrel(gunShape()));

    std::vector<engine::GameObject*> wheels;
    CollectWheels(mainBody->transform(), wheels);
    // Narrower than the track, so the belt overhangs the wheels: a track 0.5 wide gives wheels 0.4
    // wide.
    const float wheelWidth = trackWidth * 0.8f;
    for (engine::GameObject* wheel : wheels) {
        if (StartsWith(wheel->name(), "Sprocket")) {
            // The tooth count grows with the radius within limits: 0.3 gives 10.8, cut to 10,
            // while 0.2 is raised to 8 and 0.5 is lowered to 16.
            const int teeth = std::clamp(static_cast<int>(sprocketRadius * 36.0f), 8, 16);
            put(wheel, engine::MeshKit::Sprocket(sprocketRadius, wheelWidth, teeth));
        } else if (StartsWith(wheel->name(), "Idler")) {
            put(wheel, engine::MeshKit::RoadWheel(idlerRadius, wheelWidth));
        } else {
            // CollectWheels accepts just three prefixes, so what remains here is a road wheel.
            put(wheel, engine::MeshKit::RoadWheel(roadWheelRadius, wheelWidth));
        }
    }
    // The links of tracks of pieces: one mesh for all of them, with the tread's material.
    std::vector<engine::GameObject*> pieces;
    CollectPieces(mainBody->transform(), pieces);
    for (engine::GameObject* piece : pieces) {
        const auto* track = piece->GetComponent<Halvard::Gearwork::Static_Track_CS>();
        // The piece's own Length sets the pitch; 0.17 stands in when the component is absent or
        // its Length is zero or negative.
        const float pitch = track != nullptr && track->Length > 0.0f ? track->Length : 0.17f;
        auto* renderer = piece->GetComponent<engine::MeshRenderer>();
        if (renderer == nullptr) {
            renderer = piece->AddComponent<engine::MeshRenderer>();
        }
        // Asked for once per piece, but TrackLink returns the registered mesh after the first call
        // for a given size.
        renderer->mesh = TrackLink(pitch, trackWidth, trackThickness);
        renderer->sharedMaterial = ContentLook::Tread();
        // Links lie under the hull, in its shadow: casting their own costs more than it shows.
        renderer->castShadows = false;
        ++renderers_;
    }
    // Each side is optional; a tank with only one scroll track object gets only that belt.
    if (engine::GameObject* left = FindNamed(mainBody->transform(), "Scroll_Track_L")) {
        BuildTrack(*mainBody, *left, true);
    }
    if (engine::GameObject* right = FindNamed(mainBody->transform(), "Scroll_Track_R")) {
        BuildTrack(*mainBody, *right, false);
    }
}

void TankModel::BuildTrack(engine::GameObject& mainBody, engine::GameObject& track, bool left) {
    std::vector<engine::GameObject*> wheels;
    CollectWheels(mainBody.transform(), wheels);
    std::vector<glm::vec3> circles;
    int roadWheels = 0;
    for (engine::GameObject* wheel : wheels) {
        // The side is judged in the body's space, so it holds however the tank is placed or turned
        // in the world.
        const glm::vec3 local =
            mainBody.transform().InverseTransformPoint(wheel->transform().position());
        // Negative x is left; a wheel at exactly x = 0 counts as right.
        if ((local.x < 0.0f) != left) {
            continue;
        }
        float radius = roadWheelRadius;
        if (StartsWith(wheel->name(), "Sprocket")) {
            radius = sprocketRadius;
        } else if (StartsWith(wheel->name(), "Idler")) {
            radius = idlerRadius;
        } else {
            ++roadWheels;
        }
        // The belt mesh hangs on the track object, so the circles are measured in that object's
        // space. The belt is a side profile: z becomes the first coordinate, y the second, and x
        // is dropped.
        const glm::vec3 p = track.transform().InverseTransformPoint(wheel->transform().position());
        circles.emplace_back(p.z, p.y, radius);
    }
    // A belt needs at least two wheels to run around; with fewer, the track's renderer and the
    // counter stay untouched.
    if (circles.size() < 2) {
        return;
    }
    // The drive scrolls the tread by the side's summed wheel rpm x 0.005 x 0.02 each frame;
    // at 60 frames a second that matches the ground speed with this many repeats a metre.
    const float rolling = 2.0f * engine::math::kPi * (roadWheelRadius + trackThickness);
    // One turn a second is 60 rpm, and the last 60 is the frame rate. Five road wheels make 5 x
    // 0.36 = 1.8 repeats a second, or about 0.72 a metre over 2.51 metres. The minimum of one
    // keeps the scale above zero when no road wheel was found.
    float uPerMetre = std::max(1, roadWheels) * 60.0f * 0.005f * 0.02f * 60.0f / rolling;
    if (const auto* scroll = track.GetComponent<Halvard::Gearwork::Track_Scroll_CS>()) {
        // Scrolled by a road wheel's spin instead: the offset moves by the rate a degree.
        uPerMetre = std::fabs(scroll->Scroll_Rate) * 360.0f / rolling;
    }
    auto* renderer = track.GetComponent<engine::MeshRenderer>();
    if (renderer == nullptr) {
        renderer = track.AddComponent<engine::MeshRenderer>();
    }
    auto belt = engine::MeshKit::TrackBelt(circles, trackWidth, trackThickness, uPerMetre);
    renderer->sharedMaterial = ContentLook::Tread();
    if (renderer->lodDistance > 0.0f) {
        // The far stand-in of a track of pieces: drawn only beyond their detail distance, in
        // the links' shade so that the switch does not show.
        renderer->mesh.reset();
        renderer->lodMesh = std::move(belt);
        // The tread material is shared by name with the links and other belts, so it is cloned
        // before being tinted; setting the colour on the original would darken them all.
        renderer->sharedMaterial = renderer->sharedMaterial->Clone();
        renderer->sharedMaterial->color = kLinkShade;
    } else {
        renderer->mesh = std::move(belt);
    }
    ++renderers_;
}
