/*
 * Builds a village, ground, sun, camera and circling tanks out of plain meshes, then moves them
 * each frame. Awake makes the whole scene once, sending its parts through Part, which attaches
 * renderers and counts them; the Palette of shared meshes and materials exists only during that
 * build. What lasts is tanks_, whose entries point at the transforms to move. Advance adds to each
 * tank's angle, track travel and wheel spin, and PlaceTank and PlaceTrack work out poses from
 * those totals rather than nudging the old ones. The camera circles independently of the tanks.
 */
#include "platform/render/BattleScaleScene.h"

#include "platform/core/MathUtil.h"
#include "platform/core/Random.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderResources.h"
#include "platform/scene/World.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace engine {

namespace {

// Track loop of a tank, in the tank's own space: two straights joined by half circles.
constexpr float kTrackStraight = 4.6f;
// The loop's centre line lies at y = 0 of the tank, so its lower run is at -0.45 and PlaceTank has
// to lift the root by this much.
constexpr float kTrackRadius = 0.45f;
constexpr float kTrackSide = 1.45f;
// Must stay below kTrackRadius so the wheels fit inside the loop. It also converts driven distance
// to wheel spin in Advance.
constexpr float kWheelRadius = 0.38f;
// Distance where the track pieces give way to one loop.
constexpr float kTrackDetail = 50.0f;
// Measured along the ground: with the height below, the camera is really about 138 units from the
// centre and looks down at roughly 12 degrees.
constexpr float kCameraDistance = 135.0f;
constexpr float kCameraHeight = 28.0f;

// A house roof: a prism one unit wide, high and deep, ridge along Z, base at y = 0.
std::shared_ptr<Mesh> RoofMesh() {
    auto m = std::make_shared<Mesh>("roof");
    // Adds one flat polygon with vertices of its own, so neighbouring faces share no normals and
    // the edges stay sharp. It needs at least three corners, not in one line, since the first
    // three give the normal.
    auto face = [&m](std::initializer_list<glm::vec3> corners) {
        const auto base = static_cast<uint32_t>(m->positions.size());
        auto it = corners.begin();
        const glm::vec3 a = *it++;
        const glm::vec3 b = *it++;
        const glm::vec3 c = *it;
        const glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
        for (const glm::vec3& p : corners) {
            m->positions.push_back(p);
            m->normals.push_back(n);
            m->uvs.emplace_back(p.x + 0.5f, p.y);
        }
        // Splits the polygon into a fan around its first corner: four corners give (0,1,2) and
        // (0,2,3), three give a single triangle.
        for (uint32_t i = 1; i + 1 < corners.size(); ++i) {
            m->indices.insert(m->indices.end(), {base, base + i, base + i + 1});
        }
    };
    const float h = 0.5f;
    // Two slopes, two gable ends; winding keeps cross(b - a, c - a) pointing outwards.
    face({{-h, 0, -h}, {0, 1, -h}, {0, 1, h}, {-h, 0, h}});
    face({{h, 0, h}, {0, 1, h}, {0, 1, -h}, {h, 0, -h}});
    face({{-h, 0, h}, {0, 1, h}, {h, 0, h}});
    face({{h, 0, -h}, {0, 1, -h}, {-h, 0, -h}});
    m->MarkDirty();
    return m;
}

// A whole track loop in one mesh, for far away: a thin box along each of a few straight
// pieces of the loop, so the wheels still show inside it.
std::shared_ptr<Mesh> TrackLoopMesh() {
    // Each half circle is cut into six pieces of 30 degrees, which takes seven points.
    constexpr int kArcSegments = 6;
    const float half = kTrackStraight * 0.5f;
    std::vector<glm::vec2> points;  // (z, y) round the loop
    points.emplace_back(half, -kTrackRadius);
    // The first point of this arc is the rear end of the bottom straight, so joining it to the
    // point before makes that straight. The second arc's first point makes the top straight in the
    // same way.
    for (int i = 0; i <= kArcSegments; ++i) {
        const float t = math::kPi * static_cast<float>(i) / kArcSegments;
        points.emplace_back(-half - kTrackRadius * std::sin(t), -kTrackRadius * std::cos(t));
    }
    for (int i = 0; i <= kArcSegments; ++i) {
        const float t = math::kPi * static_cast<float>(i) / kArcSegments;
        points.emplace_back(half + kTrackRadius * std::sin(t), kTrackRadius * std::cos(t));
    }
    const auto unit = MeshBuilder::Box();
    auto m = std::make_shared<Mesh>("track loop");
    for (size_t i = 0; i < points.size(); ++i) {
        const glm::vec2 a = points[i];
        const glm::vec2 b = points[(i + 1) % points.size()];
        const glm::vec2 d = b - a;
        const float length = glm::length(d);
        // The second arc ends where the list began, so the closing segment has almost no length
        // and no direction to turn a box to. Of 15 segments, 14 become boxes: two straights and
        // twelve arc pieces.
        if (length < 1e-4f) {
            continue;
        }
        const glm::vec2 mid = (a + b) * 0.5f;
        glm::mat4 t = glm::translate(glm::mat4(1.0f), {0.0f, mid.y, mid.x});
        // A positive turn about X takes +Z towards -Y, hence the minus sign: it lays the box's Z
        // axis along the segment. In these 2D points x holds z.
        t = glm::rotate(t, -std::atan2(d.y, d.x), glm::vec3(1.0f, 0.0f, 0.0f));
        // Width and thickness equal those of a single track piece in BuildTank, so the swap at a
        // distance keeps the outline. The extra 0.02 makes neighbouring boxes overlap a little at
        // the bends.
        t = glm::scale(t, {0.5f, 0.06f, length + 0.02f});
        const auto base = static_cast<uint32_t>(m->positions.size());
        for (size_t v = 0; v < unit->positions.size(); ++v) {
            m->positions.push_back(glm::vec3(t * glm::vec4(unit->positions[v], 1.0f)));
            // The zero w keeps the translation out. Plain scaling is enough here because a box's
            // normals lie along the scaled axes, so only their length changes and normalize
            // restores it.
            m->normals.push_back(glm::normalize(glm::vec3(t * glm::vec4(unit->normals[v], 0.0f))));
            m->uvs.push_back(unit->uvs[v]);
        }
        for (const uint32_t index : unit->indices) {
            m->indices.push_back(base + index);
        }
    }
    m->MarkDirty();
    return m;
}

}  // namespace

// The shared meshes and materials of the scene: one of each, so that parts batch.
struct BattleScaleScene::Palette {
    std::shared_ptr<Mesh> box = RenderResources::Global().FindMesh("box");
    std::shared_ptr<Mesh> cylinder = RenderResources::Global().FindMesh("cylinder");
    // Drawn with the same transform as the near wheel, so it has to have the same size as the
    // shared cylinder or wheels would change size at the switch.
    std::shared_ptr<Mesh> wheelFar = MeshBuilder::Cylinder(0.5f, 2.0f, 8);
    std::shared_ptr<Mesh> roof = RoofMesh();
    std::shared_ptr<Mesh> rock = MeshBuilder::Sphere(0.5f, 8, 6);
    std::shared_ptr<Mesh> trackLoop = TrackLoopMesh();
    // Paint, plaster and tiles name no colour because each part using them passes its own tint to
    // Part.
    std::shared_ptr<Material> paint = std::make_shared<Material>("paint");
    std::shared_ptr<Material> steel =
        std::make_shared<Material>("steel", glm::vec4(0.32f, 0.33f, 0.34f, 1.0f));
    std::shared_ptr<Material> track =
        std::make_shared<Material>("track", glm::vec4(0.16f, 0.15f, 0.14f, 1.0f));
    std::shared_ptr<Material> plaster = std::make_shared<Material>("plaster");
    std::shared_ptr<Material> tiles = std::make_shared<Material>("tiles");
    std::shared_ptr<Material> stone =
        std::make_shared<Material>("stone", glm::vec4(0.55f, 0.54f, 0.5f, 1.0f));
    std::shared_ptr<Material> ground =
        std::make_shared<Material>("ground", glm::vec4(0.38f, 0.46f, 0.3f, 1.0f));
};

// The strings are the names data files use, so renaming one breaks files that set it. A new
// setting must be added to this chain before data can reach it.
void BattleScaleScene::DeclareFields(FieldList<BattleScaleScene>& f) {
    f("tanks", &BattleScaleScene::tanks)("wheelsPerSide", &BattleScaleScene::wheelsPerSide)(
        "trackPiecesPerSide", &BattleScaleScene::trackPiecesPerSide)(
        "buildings", &BattleScaleScene::buildings)("walls", &BattleScaleScene::walls)(
        "rocks", &BattleScaleScene::rocks)("staticVillage", &BattleScaleScene::staticVillage)(
        "detailMeshes", &BattleScaleScene::detailMeshes)("driving", &BattleScaleScene::driving)(
        "cameraOrbitSpeed", &BattleScaleScene::cameraOrbitSpeed)("seed", &BattleScaleScene::seed);
}

// Creates one child object with a local pose. Without a mesh it is a bare node for grouping, and
// material and tint are ignored, which is why such callers pass an empty tint. Children inherit
// scale, so grouping nodes keep scale 1 and only end parts are stretched.
GameObject& BattleScaleScene::Part(Transform* parent, const char* name,
                                   const std::shared_ptr<Mesh>& mesh,
                                   const std::shared_ptr<Material>& material,
                                   const glm::vec3& position, const glm::vec3& euler,
                                   const glm::vec3& scale, const glm::vec4& tint) {
    GameObject& go = world().CreateObject(name, parent);
    go.transform().SetLocalPosition(position);
    go.transform().SetLocalEulerAngles(euler);
    go.transform().SetLocalScale(scale);
    if (mesh) {
        auto* r = go.AddComponent<MeshRenderer>();
        r->mesh = mesh;
        r->sharedMaterial = material;
        // A white tint leaves the shared material in place, as for wheels, track pieces and walls,
        // so those can still batch. Any other tint costs the object a material of its own.
        if (tint != glm::vec4(1.0f)) {
            // A per-object copy that differs only in colour, as games make them.
            r->material().color = material->color * tint;
        }
        ++rendererCount_;
    }
    return go;
}

// Builds the root with the hull, wheels and tracks below it, and a turret node that carries its
// body and gun so they turn together. With the default settings a tank has 181 renderers: 3 for
// hull, turret body and gun, 16 wheels, 160 track pieces and 2 distant loops.
void BattleScaleScene::BuildTank(const Palette& p, const glm::vec3& center, float radius,
                                 float angle, float turnRate, const glm::vec4& paint) {
    Tank tank;
    tank.center = center;
    tank.radius = radius;
    tank.angle = angle;
    tank.turnRate = turnRate;
    GameObject& root = Part(&transform(), "Tank", nullptr, nullptr, {}, {}, glm::vec3(1), {});
    tank.root = &root.transform();
    Part(tank.root, "Hull", p.box, p.paint, {0, 0.62f, 0}, {}, {2.5f, 1.05f, 6.2f}, paint);
    GameObject& turret =
        Part(tank.root, "Turret", nullptr, nullptr, {0, 1.15f, -0.3f}, {}, glm::vec3(1), {});
    tank.turret = &turret.transform();
    Part(tank.turret, "Turret Body", p.box, p.paint, {0, 0.35f, 0}, {}, {1.9f, 0.7f, 2.4f}, paint);
    Part(tank.turret, "Gun", p.cylinder, p.paint, {0, 0.38f, 2.7f}, {90, 0, 0},
         {0.18f, 1.6f, 0.18f}, paint);
    // Gives -0.07, which puts the wheel's lowest point at -0.45, on the line of the lower track
    // run.
    const float wheelY = -kTrackRadius + kWheelRadius;
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? -kTrackSide : kTrackSide;
        for (int i = 0; i < wheelsPerSide; ++i) {
            // Spreads the wheels from one end of the straight to the other: eight wheels stand 4.6
            // / 7, about 0.66, apart. A single wheel goes to the middle, which also avoids
            // dividing by zero.
            const float t = wheelsPerSide > 1 ? static_cast<float>(i) / (wheelsPerSide - 1) : 0.5f;
            GameObject& wheel =
                Part(tank.root, "Road Wheel", p.cylinder, p.steel,
                     {x, wheelY, (t - 0.5f) * kTrackStraight}, {0, 0, 90},
                     {kWheelRadius * 2.0f, 0.12f, kWheelRadius * 2.0f}, glm::vec4(1.0f));
            if (detailMeshes) {
                auto* r = wheel.GetComponent<MeshRenderer>();
                r->lodMesh = p.wheelFar;
                r->lodDistance = 40.0f;
            }
            tank.wheels.push_back(&wheel.transform());
        }
        for (int i = 0; i < trackPiecesPerSide; ++i) {
            // Only x counts here. PlaceTrack reads it back to keep the piece on its side and
            // overwrites y and z.
            GameObject& piece = Part(tank.root, "Track Piece", p.box, p.track, {x, 0, 0}, {},
                                     {0.5f, 0.06f, 0.13f}, glm::vec4(1.0f));
            if (detailMeshes) {
                // Far away the loop below stands in for the pieces.
                piece.GetComponent<MeshRenderer>()->lodDistance = kTrackDetail;
            }
            tank.track.push_back(&piece.transform());
        }
        if (detailMeshes) {
            // Beyond a few dozen metres the moving pieces cannot be told apart: one still
            // loop stands in for them from there on.
            GameObject& loop =
                Part(tank.root, "Track Loop", nullptr, nullptr, {x, 0, 0}, {}, glm::vec3(1), {});
            // Added by hand because only lodMesh is set: with no near mesh, the loop shows nothing
            // until the distance at which the pieces stop. Both must use kTrackDetail, or there
            // would be a gap or a doubled track.
            auto* r = loop.AddComponent<MeshRenderer>();
            r->lodMesh = p.trackLoop;
            r->sharedMaterial = p.track;
            r->lodDistance = kTrackDetail;
            ++rendererCount_;
        }
    }
    // The local tank is moved from here, so the placing calls use the stored one. Placing it now
    // gives a proper pose even when driving is false and Advance does not run.
    tanks_.push_back(std::move(tank));
    PlaceTank(tanks_.back());
    PlaceTrack(tanks_.back());
}

// Lays out houses, walls and rocks from a single random sequence, so adding or removing a draw
// changes everything placed after it.
void BattleScaleScene::BuildVillage(const Palette& p) {
    Random rng(static_cast<uint64_t>(seed));
    auto mark = [this](GameObject& go) {
        if (auto* r = go.GetComponent<MeshRenderer>()) {
            r->isStatic = staticVillage;
        }
    };
    GameObject& village = Part(&transform(), "Village", nullptr, nullptr, {}, {}, glm::vec3(1), {});
    // The smallest square grid that holds all houses: 60 need 8 columns. The minimum of 1 still
    // gives the wall ring a sensible radius when there are no houses.
    const int columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(buildings))));
    const float spacing = 15.0f;
    for (int i = 0; i < buildings; ++i) {
        // Centres the grid on the origin. With 8 columns x runs from -52.5 to 52.5; house 59 is in
        // column 3, row 7, at x = -7.5, z = 52.5 before the random shift.
        const float x = (static_cast<float>(i % columns) - (columns - 1) * 0.5f) * spacing;
        const float z = (static_cast<float>(i / columns) - (columns - 1) * 0.5f) * spacing;
        const glm::vec3 size(rng.Range(6.0f, 9.0f), rng.Range(3.0f, 5.5f), rng.Range(6.0f, 10.0f));
        const float yaw = rng.Range(0, 2) == 0 ? 0.0f : 90.0f;
        // Shifts of up to 2 bring neighbouring centres to 11 apart at the closest. The longest
        // roof is 10.6 and the yaw is 0 or 90, so houses cannot overlap; larger shifts or sizes
        // would need a wider spacing.
        const glm::vec3 at(x + rng.Range(-2.0f, 2.0f), 0.0f, z + rng.Range(-2.0f, 2.0f));
        const float shade = rng.Range(0.75f, 1.0f);
        // The box is centred on its origin, so it is raised by half its height to stand on the
        // ground. The roof mesh starts at y = 0 and goes at the full height, overhanging by 0.3 on
        // each side.
        mark(Part(&village.transform(), "House", p.box, p.plaster,
                  at + glm::vec3(0, size.y * 0.5f, 0), {0, yaw, 0}, size,
                  {shade, shade * 0.95f, shade * 0.85f, 1.0f}));
        mark(Part(&village.transform(), "Roof", p.roof, p.tiles, at + glm::vec3(0, size.y, 0),
                  {0, yaw, 0}, {size.x + 0.6f, 2.2f, size.z + 0.6f},
                  {rng.Range(0.5f, 0.7f), 0.25f, 0.18f, 1.0f}));
    }
    // Walls on a ring around the village, rocks scattered in the fields beyond.
    const float villageRadius = columns * spacing * 0.5f + 12.0f;
    // For 60 houses the ring's radius is 8 * 15 / 2 + 12 = 72, and 100 walls stand 3.6 degrees
    // apart, each up to 2 nearer or farther.
    for (int i = 0; i < walls; ++i) {
        const float a = static_cast<float>(i) / std::max(1, walls) * 360.0f;
        const float r = villageRadius + rng.Range(-2.0f, 2.0f);
        const glm::vec3 at(std::sin(a * math::kDeg2Rad) * r, 1.0f,
                           std::cos(a * math::kDeg2Rad) * r);
        mark(Part(&village.transform(), "Wall", p.box, p.stone, at, {0, a + 90.0f, 0},
                  {4.0f, 2.0f, 0.6f}, glm::vec4(1.0f)));
    }
    for (int i = 0; i < rocks; ++i) {
        const float a = rng.Range(0.0f, 360.0f) * math::kDeg2Rad;
        const float r = rng.Range(villageRadius + 15.0f, 200.0f);
        const float s = rng.Range(1.2f, 3.5f);
        // A rock's half height is 0.25 to 0.45 of s, so a centre at 0.25 s lets the flattest just
        // touch the ground and sinks the others into it; none floats.
        mark(Part(&village.transform(), "Rock", p.rock, p.stone,
                  {std::sin(a) * r, s * 0.25f, std::cos(a) * r},
                  {rng.Range(0.0f, 40.0f), rng.Range(0.0f, 360.0f), 0},
                  {s, s * rng.Range(0.5f, 0.9f), s * rng.Range(0.8f, 1.3f)},
                  {rng.Range(0.8f, 1.0f), rng.Range(0.8f, 1.0f), 0.85f, 1.0f}));
    }
}

// Reads the settings once, so changing a count later does not rebuild anything. The defaults make
// 2131 renderers: 1810 for ten tanks, 320 for the village and 1 for the ground.
void BattleScaleScene::Awake() {
    const Palette p;
    GameObject& ground = Part(&transform(), "Ground", MeshBuilder::Plane(480.0f, 480.0f, 12),
                              p.ground, {}, {}, glm::vec3(1), glm::vec4(1.0f));
    // The ground lies beneath the scene, so a shadow from it would fall on nothing of interest.
    ground.GetComponent<MeshRenderer>()->castShadows = false;

    GameObject& sun = world().CreateObject("Sun", &transform());
    sun.transform().SetEulerAngles({50.0f, -30.0f, 0.0f});
    sun.AddComponent<Light>()->intensity = 1.1f;

    GameObject& cam = world().CreateObject("Main Camera", &transform());
    cam.SetTag("MainCamera");
    camera_ = cam.AddComponent<Camera>();
    camera_->farClipPlane = 1000.0f;
    // Needs camera_ to be set already, since the call moves nothing without it.
    SetCameraAngle(0.0f);

    BuildVillage(p);
    // A separate sequence from the village's, so changing the number of houses or rocks leaves the
    // tanks' colours and circles as they were.
    Random rng(static_cast<uint64_t>(seed) + 1);
    for (int i = 0; i < tanks; ++i) {
        // Circles in the fields around the village, half of them the other way round.
        const float a = static_cast<float>(i) / std::max(1, tanks) * 2.0f * math::kPi;
        // Ten tanks have centres 36 degrees apart, about 58.7 units, while two circles of the
        // largest radius need 40, so their circles do not meet. Many more tanks would make them
        // cross.
        const glm::vec3 center(std::sin(a) * 95.0f, 0.0f, std::cos(a) * 95.0f);
        const glm::vec4 paint(rng.Range(0.3f, 0.6f), rng.Range(0.35f, 0.55f),
                              rng.Range(0.2f, 0.35f), 1.0f);
        BuildTank(p, center, rng.Range(12.0f, 20.0f), rng.Range(0.0f, 6.28f),
                  (i % 2 == 0 ? 1.0f : -1.0f) * rng.Range(0.2f, 0.35f), paint);
    }
}

// Remembers the angle even before there is a camera. At 0 the camera is at (0, 28, -135) looking
// towards +Z, at 90 at (-135, 28, 0). The position is set first because the aim depends on it.
void BattleScaleScene::SetCameraAngle(float degrees) {
    cameraAngle_ = degrees;
    if (camera_ == nullptr) {
        return;
    }
    const float a = degrees * math::kDeg2Rad;
    Transform& t = camera_->transform();
    t.SetPosition({std::sin(a) * -kCameraDistance, kCameraHeight, std::cos(a) * -kCameraDistance});
    t.LookAt({0.0f, 0.0f, 0.0f});
}

// Works out the pose from the angle alone. The angle starts at +Z and grows towards +X, so the
// direction of travel is 90 degrees ahead of it, or behind it for a negative turn rate. At angle 0
// with a positive rate the tank is at +Z from its centre, facing and moving towards +X.
void BattleScaleScene::PlaceTank(Tank& tank) const {
    const glm::vec3 offset(std::sin(tank.angle), 0.0f, std::cos(tank.angle));
    const float heading = tank.angle * math::kRad2Deg + (tank.turnRate >= 0.0f ? 90.0f : -90.0f);
    // The extra 0.03 is half a track piece's thickness, so the lower run rests on the ground at y
    // = 0.
    tank.root->SetLocalPosition(tank.center + offset * tank.radius +
                                glm::vec3(0.0f, kTrackRadius + 0.03f, 0.0f));
    tank.root->SetLocalEulerAngles({0.0f, heading, 0.0f});
    // Sweeps the turret 40 degrees to each side, three times per lap. It follows the angle rather
    // than the clock, so it stops with the tank.
    tank.turret->SetLocalEulerAngles({0.0f, std::sin(tank.angle * 3.0f) * 40.0f, 0.0f});
}

// Spaces the pieces evenly over a loop of about 12.03 units and shifts them all by trackTravel.
// With 80 per side they are 0.15 apart, just over their length of 0.13.
void BattleScaleScene::PlaceTrack(Tank& tank) const {
    // Pieces run along the loop: bottom straight backwards, up the rear, top forwards.
    const float half = kTrackStraight * 0.5f;
    const float arc = math::kPi * kTrackRadius;
    const float loop = 2.0f * kTrackStraight + 2.0f * arc;
    // Relies on BuildTank storing all of one side before the other, in equal numbers; k then gives
    // both sides the same phase.
    const size_t perSide = tank.track.size() / 2;
    for (size_t i = 0; i < tank.track.size(); ++i) {
        const size_t k = i % std::max<size_t>(1, perSide);
        // The remainder lets trackTravel grow without being wrapped elsewhere. It keeps the sign,
        // so the travel must not be negative or a piece would run off the front of the bottom
        // straight.
        float s = std::fmod(tank.trackTravel + loop * static_cast<float>(k) /
                                                   static_cast<float>(std::max<size_t>(1, perSide)),
                            loop);
        glm::vec3 local(tank.track[i]->localPosition().x, 0.0f, 0.0f);
        float pitch = 0.0f;
        // Each failed test takes its section's length off s, so the order of the branches matters.
        // For s = 5.0, 4.6 is removed and 0.4 falls on the rear arc: t = 0.89, y = -0.28, z =
        // -2.65.
        if (s < kTrackStraight) {
            local.y = -kTrackRadius;
            local.z = half - s;
        } else if ((s -= kTrackStraight) < arc) {
            const float t = s / kTrackRadius;
            local.y = -kTrackRadius * std::cos(t);
            local.z = -half - kTrackRadius * std::sin(t);
            pitch = t;
        } else if ((s -= arc) < kTrackStraight) {
            local.y = kTrackRadius;
            local.z = -half + s;
            pitch = math::kPi;
        } else {
            const float t = (s - kTrackStraight) / kTrackRadius;
            local.y = kTrackRadius * std::cos(t);
            local.z = half + kTrackRadius * std::sin(t);
            pitch = math::kPi + t;
        }
        tank.track[i]->SetLocalPositionAndRotation(
            local, glm::angleAxis(-pitch, glm::vec3(1.0f, 0.0f, 0.0f)));
    }
}

void BattleScaleScene::Advance(float seconds) {
    for (Tank& tank : tanks_) {
        tank.angle += tank.turnRate * seconds;
        // Length of arc driven, taken as positive because a tank faces its way of travel in either
        // direction. At 0.3 radians per second, radius 15 and 0.02 seconds it is 0.09, which turns
        // the wheels by about 13.6 degrees.
        const float distance = std::abs(tank.turnRate) * tank.radius * seconds;
        // Pieces on the lower run slide back as far as the tank goes forward, so they seem to
        // stand still on the ground.
        tank.trackTravel += distance;
        PlaceTank(tank);
        PlaceTrack(tank);
        tank.wheelSpin =
            std::fmod(tank.wheelSpin + distance / kWheelRadius * math::kRad2Deg, 360.0f);
        for (Transform* wheel : tank.wheels) {
            // Setting the angles replaces all three, so the 90 that lays the cylinder on its side
            // has to be repeated.
            wheel->SetLocalEulerAngles({tank.wheelSpin, 0.0f, 90.0f});
        }
    }
}

void BattleScaleScene::Update() {
    if (driving) {
        Advance(time().deltaTime());
    }
    if (cameraOrbitSpeed != 0.0f) {
        // The remainder keeps the stored angle within one turn; a negative speed circles the other
        // way.
        SetCameraAngle(std::fmod(cameraAngle_ + cameraOrbitSpeed * time().deltaTime(), 360.0f));
    }
}

}  // namespace engine
