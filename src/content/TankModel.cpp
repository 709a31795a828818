#include "content/TankModel.h"

#include "content/ContentLook.h"
#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/render/MeshKit.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextureKit.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

bool StartsWith(std::string_view name, std::string_view prefix) {
    return name.substr(0, prefix.size()) == prefix;
}

// Depth-first search by name, inactive objects included: the look is built before the
// tank wakes its parts.
engine::GameObject* FindNamed(engine::Transform& t, std::string_view name) {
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
    s.mantlet = static_cast<engine::TurretStyle>(std::clamp(turretStyle, 0, 2));
    s.mantletWidth = turretWidth * 0.42f;
    s.mantletHeight = turretHeight * 0.72f;
    return s;
}

void TankModel::Awake() {
    engine::GameObject* mainBody = FindNamed(transform(), "MainBody");
    if (mainBody == nullptr) {
        engine::Log::Warning("TankModel on '{}': no \"MainBody\" to dress", gameObject().name());
        return;
    }
    const auto pattern = static_cast<engine::CamouflagePattern>(std::clamp(camouflage, 0, 4));
    auto paint =
        ContentLook::Paint(pattern, primaryColor, secondaryColor, tertiaryColor, camouflageSeed);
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
    put(FindNamed(transform(), "Turret_Base"), engine::MeshKit::Turret(turretShape()));
    put(FindNamed(transform(), "Cannon_Base"), engine::MeshKit::Mantlet(gunShape()));
    put(FindNamed(transform(), "Barrel_Base"), engine::MeshKit::Barrel(gunShape()));

    std::vector<engine::GameObject*> wheels;
    CollectWheels(mainBody->transform(), wheels);
    const float wheelWidth = trackWidth * 0.8f;
    for (engine::GameObject* wheel : wheels) {
        if (StartsWith(wheel->name(), "Sprocket")) {
            const int teeth = std::clamp(static_cast<int>(sprocketRadius * 36.0f), 8, 16);
            put(wheel, engine::MeshKit::Sprocket(sprocketRadius, wheelWidth, teeth));
        } else if (StartsWith(wheel->name(), "Idler")) {
            put(wheel, engine::MeshKit::RoadWheel(idlerRadius, wheelWidth));
        } else {
            put(wheel, engine::MeshKit::RoadWheel(roadWheelRadius, wheelWidth));
        }
    }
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
        const glm::vec3 local =
            mainBody.transform().InverseTransformPoint(wheel->transform().position());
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
        const glm::vec3 p = track.transform().InverseTransformPoint(wheel->transform().position());
        circles.emplace_back(p.z, p.y, radius);
    }
    if (circles.size() < 2) {
        return;
    }
    // The drive scrolls the tread by the side's summed wheel rpm x 0.005 x 0.02 each frame;
    // at 60 frames a second that matches the ground speed with this many repeats a metre.
    const float rolling = 2.0f * engine::math::kPi * (roadWheelRadius + trackThickness);
    const float uPerMetre = std::max(1, roadWheels) * 60.0f * 0.005f * 0.02f * 60.0f / rolling;
    auto* renderer = track.GetComponent<engine::MeshRenderer>();
    if (renderer == nullptr) {
        renderer = track.AddComponent<engine::MeshRenderer>();
    }
    renderer->mesh = engine::MeshKit::TrackBelt(circles, trackWidth, trackThickness, uPerMetre);
    renderer->sharedMaterial = ContentLook::Tread();
    ++renderers_;
}
