/*
 * Builds a battlefield from a seed and a few sizes in one pass when the component wakes.
 * CollectFlats lists the areas to level, BuildTerrain samples ShapedHeight into heights_ once, and
 * HeightAt then answers from that grid, so houses, walls, trees and rocks sit on the ground that
 * is drawn and driven on. The order in Awake matters: half_ before a height is asked for, flats_
 * before the terrain, the terrain before the placing. IsOpen keeps trees and clusters of rocks
 * away from the village, the road and the levelled areas.
 */
#include "content/BattlefieldMap.h"

#include "content/ContentLook.h"
#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshKit.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderResources.h"
#include "platform/render/TextureKit.h"
#include "platform/scene/World.h"
#include "vehicle/Wall_Builder_CS.h"
#include "vehicle/Wall_Builder_Finishing_CS.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace {

using engine::math::kDeg2Rad;

// Eases from 0 at edge0 to 1 at edge1, level at both ends and 1.5 times as steep as a straight
// ramp in the middle; a quarter of the way gives 0.156.
float SmoothStep(float edge0, float edge1, float x) {
    const float t = engine::math::Clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

// Distance from p to the line through `origin` along unit `dir`.
float LineDistance(const glm::vec2& p, const glm::vec2& origin, const glm::vec2& dir) {
    // The cross product with a unit vector is the sideways distance: 3 to the side and 7 along
    // gives 3. The line has no ends, so the road crosses the whole map.
    const glm::vec2 d = p - origin;
    return std::abs(d.x * dir.y - d.y * dir.x);
}

struct HouseKind {
    glm::vec3 size;
    float roof;
    glm::vec4 wall;
    glm::vec4 roofColor;
};

// A few house types; every house of a type shares one mesh.
constexpr HouseKind kHouses[] = {
    {{8.0f, 5.6f, 6.0f}, 2.6f, {0.86f, 0.82f, 0.72f, 1.0f}, {0.56f, 0.26f, 0.18f, 1.0f}},
    {{10.0f, 3.3f, 7.0f}, 2.8f, {0.82f, 0.81f, 0.78f, 1.0f}, {0.32f, 0.32f, 0.34f, 1.0f}},
    {{6.5f, 6.2f, 6.5f}, 3.0f, {0.8f, 0.67f, 0.46f, 1.0f}, {0.44f, 0.3f, 0.21f, 1.0f}},
    {{12.0f, 3.8f, 8.0f}, 3.2f, {0.52f, 0.37f, 0.26f, 1.0f}, {0.38f, 0.36f, 0.34f, 1.0f}},
};

// A rock sinks this share of its size into the ground; its collider's top stands this share
// of its height above its origin; rocks whose top stands lower above the ground than the
// obstacle height (metres) get no collider.
constexpr float kRockSink = 0.2f;
// Has to match the box that BuildRocks gives a rock: centre 0.1 plus half of its height 1.0 is
// 0.6.
constexpr float kRockTop = 0.6f;
constexpr float kRockObstacleHeight = 0.7f;
// The ground round a wall's levelled pad meets the hills over this distance: a shorter
// blend cut into a hillside leaves a bank too steep to drive, into which a turning tank
// noses and sticks.
constexpr float kWallFalloff = 14.0f;
// A spawn point's pad blends over at least this distance, and over this many metres for
// each metre of height it makes up at that distance (the steepest part of the blend then
// rises about 1 in 6), sampled this many ways round.
constexpr float kSpawnFalloff = 14.0f;
// SmoothStep is at its steepest 1.5 * rise / falloff; with a falloff of 9 * rise that is 1.5 / 9,
// or 1 in 6.
constexpr float kBankRun = 9.0f;
constexpr int kSpawnBankSamples = 16;

}  // namespace

void BattlefieldMap::DeclareFields(engine::FieldList<BattlefieldMap>& f) {
    f("seed", &BattlefieldMap::seed)("size", &BattlefieldMap::size)(
        "cellSize", &BattlefieldMap::cellSize)("hillHeight", &BattlefieldMap::hillHeight)(
        "ridgeHeight", &BattlefieldMap::ridgeHeight)("ridgeWidth", &BattlefieldMap::ridgeWidth)(
        "villageCenter", &BattlefieldMap::villageCenter)(
        "villageRadius", &BattlefieldMap::villageRadius)("houseCount", &BattlefieldMap::houseCount)(
        "streetAngle", &BattlefieldMap::streetAngle)("treeCount", &BattlefieldMap::treeCount)(
        "rockCount", &BattlefieldMap::rockCount)(
        "spawnFlatRadius", &BattlefieldMap::spawnFlatRadius)("spawnHeight",
                                                             &BattlefieldMap::spawnHeight);
    // What the map can hold: at most 1025 height samples a side, counts it places in time.
    f.Range("size", 32, 2048).Range("cellSize", 2, 64).Range("hillHeight", 0, 500);
    // ridgeWidth starts at 1, as NaturalHeight divides by it.
    f.Range("ridgeHeight", 0, 1000).Range("ridgeWidth", 1, 2048).Range("villageRadius", 0, 1000);
    f.Range("houseCount", 0, 500).Range("streetAngle", -3600, 3600).Range("treeCount", 0, 5000);
    f.Range("rockCount", 0, 5000).Range("spawnFlatRadius", 0, 500).Range("spawnHeight", -100, 100);
}

// Height before levelling. It depends on the position, the seed and the size settings but not on
// the grid, so CollectFlats can ask for it before there is a terrain.
float BattlefieldMap::NaturalHeight(float x, float z) const {
    const float u = x / size + 0.5f;
    const float v = z / size + 0.5f;
    // Rolling hills from tileable noise, with a few deeper valleys.
    const float broad = engine::TextureKit::Noise(u, v, 3, 3, seed);
    // Each layer of noise offsets the seed differently, so that their patterns do not line up.
    const float knolls = engine::TextureKit::Noise(u, v, 8, 2, seed + 3);
    const float detail = engine::TextureKit::Noise(u, v, 24, 2, seed + 5);
    // At a hillHeight of 20, broad noise of 0.62 gives 0.2 * 2.2 * 20 = 8.8 metres. The other two
    // layers are centred on 0.5, so they raise and lower the ground alike.
    float h = (broad - 0.42f) * 2.2f * hillHeight + (knolls - 0.5f) * 0.5f * hillHeight +
              (detail - 0.5f) * 1.2f;
    // Valleys bottom out on a level floor a quarter of hillHeight below zero, 5 metres down for
    // 20.
    h = std::max(h, -0.25f * hillHeight);
    // The ridge rises towards every edge.
    const float edge = std::min(half_ - std::abs(x), half_ - std::abs(z));
    // edge is the distance to the nearest side of the map. With a ridgeWidth of 40 the ridge
    // starts 40 metres in, is half way up at 20 and full at the side.
    const float ridge = SmoothStep(0.0f, 1.0f, 1.0f - edge / ridgeWidth);
    const float crags = 0.6f + 0.8f * engine::TextureKit::Noise(u, v, 10, 2, seed + 9);
    return h + ridge * ridgeHeight * crags;
}

// Each area in flats_ pulls the height so far towards its own level, in list order. Where two
// overlap, the later one has the last word.
float BattlefieldMap::ShapedHeight(float x, float z) const {
    float h = NaturalHeight(x, z);
    const glm::vec2 p(x, z);
    for (const Flat& f : flats_) {
        float distance;
        // A positive half size marks a turned rectangle; otherwise the area is a circle.
        if (f.halfSize.x > 0.0f) {
            const float c = std::cos(f.yaw * kDeg2Rad);
            const float s = std::sin(f.yaw * kDeg2Rad);
            // At yaw 90 a point 5 metres off along +X becomes (0, 5), straight ahead in the area's
            // frame.
            const glm::vec2 d = p - f.center;
            // Into the area's own frame (yaw turns +Z towards +X).
            const glm::vec2 local(d.x * c - d.y * s, d.x * s + d.y * c);
            // How far the point lies outside on each axis, zero within: (7, 3) against a half size
            // of (4, 3) gives (3, 0), so 3 metres. Past a corner both axes count, which rounds the
            // blend there.
            const glm::vec2 out = glm::max(glm::abs(local) - f.halfSize, glm::vec2(0.0f));
            distance = glm::length(out);
        } else {
            distance = std::max(0.0f, glm::distance(p, f.center) - f.radius);
        }
        // Full weight on the area, none beyond the falloff: 7 metres out of 14 gives 0.5, half way
        // between the level and the hill.
        const float w = 1.0f - SmoothStep(0.0f, f.falloff, distance);
        h += (f.height - h) * w;
    }
    return h;
}

// Blends the four samples around the point. A point off the map takes the height at the nearest
// border.
float BattlefieldMap::HeightAt(float x, float z) const {
    // Until BuildTerrain has filled the grid the answer is 0, so placing things by it must wait.
    if (heights_.empty()) {
        return 0.0f;
    }
    // Stopping just short of the last index keeps the ix + 1 and iz + 1 lookups in the grid: with
    // 5 samples the limit is 3.999, which reads samples 3 and 4.
    const float gx = engine::math::Clamp((x + half_) / cellSize, 0.0f, samples_ - 1.001f);
    const float gz = engine::math::Clamp((z + half_) / cellSize, 0.0f, samples_ - 1.001f);
    const int ix = static_cast<int>(gx);
    const int iz = static_cast<int>(gz);
    const float fx = gx - static_cast<float>(ix);
    const float fz = gz - static_cast<float>(iz);
    auto at = [&](int cx, int cz) { return heights_[static_cast<size_t>(cz * samples_ + cx)]; };
    // Heights 2 and 4 with fx = 0.25 give 2.5 along this row; the next row is blended the same
    // way, then the two by fz.
    const float a = at(ix, iz) + (at(ix + 1, iz) - at(ix, iz)) * fx;
    const float b = at(ix, iz + 1) + (at(ix + 1, iz + 1) - at(ix, iz + 1)) * fx;
    return a + (b - a) * fz;
}

// Tells whether a spot has margin metres to spare from the village, the road and the flats. Trees
// and rocks already placed are not looked at, so BuildWoods checks its own spacing.
bool BattlefieldMap::IsOpen(float x, float z, float margin) const {
    const glm::vec2 p(x, z);
    if (std::max(std::abs(x), std::abs(z)) > half_ - 8.0f) {
        return false;
    }
    if (glm::distance(p, villageCenter) < villageRadius + margin) {
        return false;
    }
    const float a = streetAngle * kDeg2Rad;
    if (LineDistance(p, villageCenter, {std::sin(a), std::cos(a)}) < 6.0f + margin) {
        return false;  // the road
    }
    for (const Flat& f : flats_) {
        // A rectangle counts as the circle through its corners: half sizes 6 and 8 keep 10 metres
        // clear at whatever yaw. The falloff is left out, so scenery may stand on the bank.
        const float reach = std::max(f.radius, glm::length(f.halfSize));
        if (glm::distance(p, f.center) < reach + margin) {
            return false;
        }
    }
    return true;
}

engine::MeshRenderer* BattlefieldMap::Scenery(engine::GameObject& object,
                                              std::shared_ptr<engine::Mesh> mesh,
                                              std::shared_ptr<engine::Material> material) {
    // Every piece of scenery stands still for the whole battle.
    auto* renderer = object.AddComponent<engine::MeshRenderer>();
    renderer->mesh = std::move(mesh);
    renderer->sharedMaterial = std::move(material);
    // Returned so that the caller can adjust it, as the terrain does to switch off its shadow
    // casting.
    return renderer;
}

engine::GameObject& BattlefieldMap::Make(const char* name, engine::Transform& parent) {
    // Group objects such as "Village" are counted along with the pieces in them.
    ++objectsMade_;
    return world().CreateObject(name, &parent);
}

// The levels come from NaturalHeight, as the grid is not filled yet. Children of the map are
// recognised by name, so renaming one loses its levelled ground.
void BattlefieldMap::CollectFlats() {
    flats_.clear();
    // The village square and streets sit on one level.
    flats_.push_back({villageCenter,
                      villageRadius,
                      {0.0f, 0.0f},
                      0.0f,
                      NaturalHeight(villageCenter.x, villageCenter.y),
                      30.0f});
    for (engine::Transform* child : transform().children()) {
        const std::string& name = child->gameObject().name();
        const glm::vec3 at = child->position();
        if (name == "SpawnPoints") {
            for (engine::Transform* point : child->children()) {
                const glm::vec3 p = point->position();
                const float level = NaturalHeight(p.x, p.z);
                // The blend round the pad widens with the height it makes up, so that its bank
                // stays gentle where the pad is cut deep into a hillside.
                float rise = 0.0f;
                // Sixteen points 22.5 degrees apart, on a circle 14 metres beyond the pad. The
                // largest difference counts, whether up or down.
                for (int k = 0; k < kSpawnBankSamples; ++k) {
                    const float a = 6.2831853f * static_cast<float>(k) / kSpawnBankSamples;
                    const float reach = spawnFlatRadius + kSpawnFalloff;
                    rise = std::max(rise, std::abs(NaturalHeight(p.x + reach * std::cos(a),
                                                                 p.z + reach * std::sin(a)) -
                                                   level));
                }
                // A rise of 1 metre asks for 9 and gets the minimum of 14; a rise of 4 gets 36.
                flats_.push_back({{p.x, p.z},
                                  spawnFlatRadius,
                                  {0.0f, 0.0f},
                                  0.0f,
                                  level,
                                  std::max(kSpawnFalloff, rise * kBankRun)});
            }
        } else if (name == "Walls") {
            for (engine::Transform* wall : child->children()) {
                const auto* builder =
                    wall->gameObject().GetComponent<Halvard::Gearwork::Wall_Builder_CS>();
                // BuildWalls passes over such a child too, so it needs no pad.
                if (builder == nullptr) {
                    continue;
                }
                const glm::vec3 p = wall->position();
                // Level a cell beyond the footprint, so no sloping triangle reaches under it.
                const float margin = 1.5f + cellSize;
                // Ten blocks spaced 1.2 apart on a grid of 4 metres give 6 + 1.5 + 4 = 11.5 metres
                // each way from the centre.
                const glm::vec2 halfSize(builder->X_Number * builder->X_Spacing * 0.5f + margin,
                                         builder->Z_Number * builder->Z_Spacing * 0.5f + margin);
                flats_.push_back({{p.x, p.z},
                                  0.0f,
                                  halfSize,
                                  wall->eulerAngles().y,
                                  NaturalHeight(p.x, p.z),
                                  kWallFalloff});
            }
        } else if (name.rfind("FlatGround", 0) == 0) {
            // The ground under its children, with room around them.
            glm::vec2 reach(8.0f);
            // The area is symmetric, so the farthest child on either side sets both: one at x =
            // -12 makes it reach 20 each way.
            for (engine::Transform* item : child->children()) {
                reach = glm::max(
                    reach, glm::abs(glm::vec2(item->localPosition().x, item->localPosition().z)) +
                               glm::vec2(8.0f));
            }
            flats_.push_back({{at.x, at.z},
                              0.0f,
                              reach,
                              child->eulerAngles().y,
                              NaturalHeight(at.x, at.z),
                              12.0f});
        }
    }
}

void BattlefieldMap::Awake() {
    half_ = size * 0.5f;
    CollectFlats();
    BuildTerrain();
    // Spawn points stand just above their levelled ground.
    if (engine::Transform* points = transform().Find("SpawnPoints")) {
        // X and Z must stay as they are, since the pad was levelled around them.
        for (engine::Transform* point : points->children()) {
            glm::vec3 p = point->position();
            p.y = HeightAt(p.x, p.z) + spawnHeight;
            point->SetPosition(p);
        }
    }
    for (engine::Transform* child : transform().children()) {
        // rfind from position 0 is a prefix test, so "FlatGround2" matches as well, just as in
        // CollectFlats.
        if (child->gameObject().name().rfind("FlatGround", 0) == 0) {
            glm::vec3 p = child->position();
            p.y = HeightAt(p.x, p.z);
            child->SetPosition(p);
        }
    }
    BuildBoundary();
    BuildVillage();
    BuildWalls();
    BuildWoods();
    BuildRocks();
}

void BattlefieldMap::BuildTerrain() {
    // One sample more than there are cells, to close the far side: 400 metres at 4 gives 101.
    samples_ = std::max(2, static_cast<int>(std::round(size / cellSize)) + 1);
    heights_.assign(static_cast<size_t>(samples_) * samples_, 0.0f);
    for (int z = 0; z < samples_; ++z) {
        for (int x = 0; x < samples_; ++x) {
            // Stored row by row along X; HeightAt reads with the same index, so the two must
            // change together.
            heights_[static_cast<size_t>(z * samples_ + x)] =
                ShapedHeight(x * cellSize - half_, z * cellSize - half_);
        }
    }
    engine::GameObject& ground = Make("Terrain", transform());
    // The grid starts at its corner, so the object is shifted by half the map to bring the middle
    // to zero. The colour loop adds the same shift to get map positions.
    ground.transform().SetLocalPosition({-half_, 0.0f, -half_});
    auto mesh = engine::MeshBuilder::Terrain(heights_, samples_, samples_, cellSize);
    mesh->SetName("battlefield/terrain");
    // Ground colours: meadow greens, dry earth on slopes and the road, rock on the crags,
    // trodden earth in the village.
    const float a = streetAngle * kDeg2Rad;
    const glm::vec2 street(std::sin(a), std::cos(a));
    mesh->colors.resize(mesh->positions.size());
    for (size_t i = 0; i < mesh->positions.size(); ++i) {
        const glm::vec3 p = mesh->positions[i] + glm::vec3(-half_, 0.0f, -half_);
        const float u = p.x / size + 0.5f;
        const float v = p.z / size + 0.5f;
        // This is 1 minus the cosine of the tilt: 0 on the level, 0.13 at 30 degrees, 0.29 at 45.
        // The limits used for earth, 0.12 and 0.3, are thus about 28 and 46 degrees.
        const float slope = 1.0f - mesh->normals[i].y;
        const float meadow = engine::TextureKit::Noise(u, v, 7, 3, seed + 13);
        glm::vec3 c =
            glm::mix(glm::vec3(0.34f, 0.46f, 0.22f), glm::vec3(0.5f, 0.54f, 0.28f), meadow);
        const glm::vec2 q(p.x, p.z);
        // Bare earth up to 2.5 metres from the centre line, gone by 4.5, within the 6 metres that
        // IsOpen keeps clear.
        const float road = 1.0f - SmoothStep(2.5f, 4.5f, LineDistance(q, villageCenter, street));
        const float village =
            1.0f - SmoothStep(villageRadius * 0.6f, villageRadius, glm::distance(q, villageCenter));
        // The strongest of the three counts instead of their sum, so the mix factor stays within 0
        // to 1.
        const float earth = std::max({SmoothStep(0.12f, 0.3f, slope), road, village * 0.55f});
        c = glm::mix(c, glm::vec3(0.55f, 0.46f, 0.33f), earth);
        // Mixed in after the earth, so rock covers it on steep faces. With a ridgeHeight of 40 it
        // also sets in 22 metres up and reaches 80 percent at 36.
        const float crag =
            std::max(SmoothStep(0.35f, 0.55f, slope),
                     SmoothStep(ridgeHeight * 0.55f, ridgeHeight * 0.9f, p.y) * 0.8f);
        c = glm::mix(c, glm::vec3(0.53f, 0.52f, 0.49f), crag);
        mesh->colors[i] = glm::vec4(c * 1.15f, 1.0f);
    }
    // The colours were written after the mesh was built, so it has to be marked as changed.
    mesh->MarkDirty();
    Scenery(ground, mesh, ContentLook::Ground())->castShadows = false;
    // The same grid and spacing as the mesh, so tanks drive on the surface that is drawn.
    ground.AddComponent<engine::TerrainCollider>()->SetHeights(samples_, samples_, cellSize,
                                                               heights_);
}

void BattlefieldMap::BuildBoundary() {
    engine::GameObject& fence = Make("Boundary", transform());
    // The fence stands at the foot of the ridge, the edge of the walkable area: a tank that
    // coasts past a destination there is stopped instead of beaching itself on the slope.
    const float inner = half_ - ridgeWidth;
    // A ridgeHeight of 40 and a hillHeight of 20 make 140. Centred at 0.3 of that, the fence spans
    // -28 to 112 and so reaches well below the valley floor at -5.
    const float height = ridgeHeight * 2.5f + hillHeight * 2.0f;
    for (int side = 0; side < 4; ++side) {
        engine::GameObject& wall = Make("Fence", fence.transform());
        // Sides 0 and 1 stand at -X and +X, sides 2 and 3 at -Z and +Z.
        const float sign = (side & 1) ? 1.0f : -1.0f;
        const bool alongZ = side < 2;
        wall.transform().SetLocalPosition(
            alongZ ? glm::vec3(sign * (inner + 2.0f), height * 0.3f, 0.0f)
                   : glm::vec3(0.0f, height * 0.3f, sign * (inner + 2.0f)));
        // Colliders without a renderer: the fence stops tanks but is not seen. The box is 4 thick,
        // so the offset of 2 puts its near face right at inner.
        auto* box = wall.AddComponent<engine::BoxCollider>();
        // Each side runs the full length of the map, so the four cross at the corners and leave no
        // gap.
        box->SetSize(alongZ ? glm::vec3(4.0f, height, size) : glm::vec3(size, height, 4.0f));
    }
}

void BattlefieldMap::BuildVillage() {
    // The village, the woods and the rocks each have their own generator, so a change in how many
    // numbers one draws does not move the others.
    engine::Random rng(static_cast<uint64_t>(seed) * 977u + 3u);
    engine::GameObject& village = Make("Village", transform());
    const float a = streetAngle * kDeg2Rad;
    const glm::vec2 along(std::sin(a), std::cos(a));
    // A quarter turn of along: (0, 1) gives (1, 0).
    const glm::vec2 across(along.y, -along.x);
    // Plots on both sides of the main street and of the cross street, off the square.
    struct Plot {
        glm::vec2 at;
        glm::vec2 facing;
    };
    std::vector<Plot> plots;
    for (int street = 0; street < 2; ++street) {
        const glm::vec2 dir = street == 0 ? along : across;
        const glm::vec2 normal = street == 0 ? across : along;
        // Radius 40 visits -32, -19, -6, 7 and 20, and the two nearest the crossing are skipped:
        // three places on two sides of two streets make 12 plots. Below a radius of 23 there are
        // none.
        for (float s = -villageRadius + 8.0f; s <= villageRadius - 8.0f; s += 13.0f) {
            if (std::abs(s) < 15.0f) {
                continue;
            }
            for (float side : {-1.0f, 1.0f}) {
                // Set back 11 metres from the centre line and turned to face it, hence the
                // opposite sign.
                plots.push_back({villageCenter + dir * s + normal * side * 11.0f, -normal * side});
            }
        }
    }
    // A Fisher-Yates shuffle, so that a small houseCount is spread over the village. It needs a
    // Range that leaves out its upper end, as plots[i] may lie past the last plot.
    for (size_t i = plots.size(); i > 1; --i) {
        std::swap(plots[i - 1], plots[static_cast<size_t>(rng.Range(0, static_cast<int>(i)))]);
    }
    int built = 0;
    std::vector<glm::vec2> placed;
    for (const Plot& plot : plots) {
        if (built >= houseCount) {
            break;
        }
        bool crowded = false;
        for (const glm::vec2& other : placed) {
            // Plots of the two streets come close near the square: two that are 16 along their
            // street and 11 aside can be 7 metres apart. The first in shuffled order wins, so
            // fewer than houseCount houses may stand.
            crowded = crowded || glm::distance(other, plot.at) < 11.0f;
        }
        if (crowded) {
            continue;
        }
        placed.push_back(plot.at);
        // Must stay a reference into the table, as the pointer difference below takes the kind's
        // index from it.
        const HouseKind& kind = kHouses[rng.Range(0, 4)];
        engine::GameObject& house = Make("House", village.transform());
        // The yaw that turns +Z onto facing: (1, 0) gives 90.
        const float yaw = std::atan2(plot.facing.x, plot.facing.y) * engine::math::kRad2Deg;
        house.transform().SetPositionAndRotation(
            {plot.at.x, HeightAt(plot.at.x, plot.at.y) - 0.1f, plot.at.y},
            engine::math::Euler({0.0f, yaw, 0.0f}));
        Scenery(house,
                engine::MeshKit::House(kind.size, kind.roof, kind.wall, kind.roofColor,
                                       static_cast<int>(&kind - kHouses)),
                ContentLook::Plaster());
        auto* box = house.AddComponent<engine::BoxCollider>();
        // The first kind gives 5.6 + 0.6 * 2.6 = 7.16. Its box runs from 0.3 below the origin to
        // 6.86 above, leaving the peak of the roof outside.
        const float tall = kind.size.y + kind.roof * 0.6f;
        box->SetSize({kind.size.x, tall, kind.size.z});
        box->SetCenter({0.0f, tall * 0.5f - 0.3f, 0.0f});
        ++built;
    }
}

void BattlefieldMap::BuildWalls() {
    engine::Transform* walls = transform().Find("Walls");
    if (walls == nullptr) {
        return;
    }
    // Every block is a scene object of its own: a map's walls hold at most this many.
    constexpr int64_t kMaxBlocks = 20000;
    int64_t blocks = 0;
    for (engine::Transform* wall : walls->children()) {
        const auto* b = wall->gameObject().GetComponent<Halvard::Gearwork::Wall_Builder_CS>();
        if (b == nullptr) {
            continue;
        }
        // Worked out in 64 bits, so that large counts do not overflow. Shifted courses hold a
        // block less, so this is an upper bound.
        blocks += int64_t{b->X_Number} * b->Y_Number * b->Z_Number;
        // Tested before the wall is touched, so no wall is left half built.
        if (blocks > kMaxBlocks) {
            engine::Log::Error(
                "BattlefieldMap: wall '{}' and those after it left out: walls hold at most {} "
                "blocks",
                wall->gameObject().name(), kMaxBlocks);
            return;
        }
        glm::vec3 p = wall->position();
        p.y = HeightAt(p.x, p.z) + 0.01f;
        wall->SetPosition(p);
        // One mesh serves all blocks of the wall. The bevel is 8 percent of the shortest edge,
        // 0.04 where that is 0.5.
        auto mesh = engine::MeshKit::BevelBox(
            b->Scale, std::min({b->Scale.x, b->Scale.y, b->Scale.z}) * 0.08f);
        std::shared_ptr<engine::Material> material;
        if (!b->Block_Material.empty()) {
            material = engine::RenderResources::Global().FindMaterial(b->Block_Material);
        }
        // Reached both when no material is named and when the name is not found.
        if (!material) {
            material = ContentLook::Block(b->Type);
        }
        for (int y = 0; y < b->Y_Number; ++y) {
            // Running bond: every other course is shifted by half a block.
            const bool shifted = (y % 2) == 1 && b->X_Number > 1;
            const int count = shifted ? b->X_Number - 1 : b->X_Number;
            for (int z = 0; z < b->Z_Number; ++z) {
                for (int x = 0; x < count; ++x) {
                    engine::GameObject& block = Make("Block", *wall);
                    // Inactive while its parts are added, so that the collider size and Mass are
                    // in place by the time it is switched on.
                    block.SetActive(false);
                    // Courses are centred on the wall: four blocks at spacing 1 stand at -1.5 to
                    // 1.5. A shifted course has three, at -1, 0 and 1, and so stays within the
                    // ends.
                    const float lx = (static_cast<float>(x) - (b->X_Number - 1) * 0.5f +
                                      (shifted ? 0.5f : 0.0f)) *
                                     b->X_Spacing;
                    // Half a block's height puts the lowest course on top of the wall's origin,
                    // with a gap of 0.002.
                    const float ly =
                        b->Scale.y * 0.5f + 0.002f + static_cast<float>(y) * b->Y_Spacing;
                    const float lz =
                        (static_cast<float>(z) - (b->Z_Number - 1) * 0.5f) * b->Z_Spacing;
                    block.transform().SetLocalPosition({lx, ly, lz});
                    auto* renderer = block.AddComponent<engine::MeshRenderer>();
                    renderer->mesh = mesh;
                    renderer->sharedMaterial = material;
                    block.AddComponent<engine::BoxCollider>()->SetSize(b->Scale);
                    block.AddComponent<Halvard::Gearwork::Wall_Builder_Finishing_CS>()->Mass =
                        b->Block_Mass;
                    block.SetActive(true);
                }
            }
        }
    }
}

void BattlefieldMap::BuildWoods() {
    engine::Random rng(static_cast<uint64_t>(seed) * 7331u + 11u);
    engine::GameObject& woods = Make("Woods", transform());
    struct TreeKind {
        int kind;
        float height;
    };
    constexpr TreeKind kTrees[] = {{0, 9.0f}, {0, 12.0f}, {1, 8.0f}, {1, 10.0f}};
    // For half_ 200 and ridgeWidth 40 this is 178, so trees also climb the foot of the ridge,
    // beyond the fence at 160.
    const float playable = half_ - ridgeWidth * 0.55f;
    std::vector<glm::vec2> placed;
    // Plants one tree, or returns false without drawing a number when the spot is too near another
    // tree or not open.
    auto plant = [&](const glm::vec2& at) {
        for (const glm::vec2& other : placed) {
            if (glm::distance(other, at) < 3.5f) {
                return false;
            }
        }
        if (!IsOpen(at.x, at.y, 5.0f)) {
            return false;
        }
        placed.push_back(at);
        const int type = rng.Range(0, 4);
        engine::GameObject& tree = Make("Tree", woods.transform());
        const float scale = rng.Range(0.8f, 1.25f);
        tree.transform().SetPositionAndRotation(
            {at.x, HeightAt(at.x, at.y) - 0.2f, at.y},
            engine::math::Euler({0.0f, rng.Range(0.0f, 360.0f), 0.0f}));
        tree.transform().SetLocalScale(glm::vec3(scale));
        Scenery(tree, engine::MeshKit::Tree(kTrees[type].kind, kTrees[type].height, type),
                ContentLook::VertexColour());
        auto* trunk = tree.AddComponent<engine::CapsuleCollider>();
        trunk->SetRadius(0.45f);
        // The trunk's collider runs from the foot to 60 percent of the height: 5.4 metres centred
        // at 2.7 for a tree of 9, before the tree's scale.
        trunk->SetHeight(kTrees[type].height * 0.6f);
        trunk->SetCenter({0.0f, kTrees[type].height * 0.3f, 0.0f});
        return true;
    };
    // Copses of trees, then a few on their own.
    const int copses = std::max(1, treeCount / 16);
    int planted = 0;
    // Four fifths of the trees go into copses. 100 trees make 80 in 6 copses, with 48 tries at a
    // centre; the cap ends the loop where little ground is open.
    for (int c = 0; c < copses * 8 && planted < treeCount * 4 / 5; ++c) {
        // One draw after the other, z first: a call's arguments come in the compiler's order.
        const float centreZ = rng.Range(-playable, playable);
        const glm::vec2 centre(rng.Range(-playable, playable), centreZ);
        if (!IsOpen(centre.x, centre.y, 15.0f)) {
            continue;
        }
        for (int t = 0; t < 40 && planted < treeCount * 4 / 5; ++t) {
            const float angle = rng.Range(0.0f, 6.283f);
            // The square root spreads trees evenly over the disc: a draw of 0.25 gives half the
            // radius, which encloses a quarter of the area. Without it they would crowd at the
            // centre.
            const float radius = 22.0f * std::sqrt(rng.Value());
            if (plant(centre + glm::vec2(std::cos(angle), std::sin(angle)) * radius)) {
                ++planted;
            }
            // From the 18th try on, the copse ends once the total is a multiple of 16. The total
            // runs on from copse to copse, so their sizes differ.
            if (t > 16 && planted % 16 == 0) {
                break;
            }
        }
    }
    // The rest stand alone. The tries are limited to 20 for each tree asked for, so a crowded map
    // ends up with fewer.
    for (int t = 0; t < treeCount * 20 && planted < treeCount; ++t) {
        // Braces fix the order of the two draws, left to right, so x comes first.
        if (plant({rng.Range(-playable, playable), rng.Range(-playable, playable)})) {
            ++planted;
        }
    }
}

void BattlefieldMap::BuildRocks() {
    engine::Random rng(static_cast<uint64_t>(seed) * 4409u + 5u);
    engine::GameObject& rocks = Make("Rocks", transform());
    const auto material = ContentLook::Rock();
    int made = 0;
    // The limit of 30 tries per rock ends the loop even where hardly a spot is open.
    for (int attempt = 0; attempt < rockCount * 30 && made < rockCount; ++attempt) {
        // Two in five on the ridge, the rest over the open ground, often in twos and threes.
        const bool onRidge = made % 5 < 2;
        glm::vec2 at;
        if (onRidge) {
            // The distance in from the side of the map: 14 to 36 metres for a ridgeWidth of 40.
            const float edge = rng.Range(ridgeWidth * 0.35f, ridgeWidth * 0.9f);
            const float along = rng.Range(-half_ + edge, half_ - edge);
            switch (rng.Range(0, 4)) {
                case 0:
                    at = {-half_ + edge, along};
                    break;
                case 1:
                    at = {half_ - edge, along};
                    break;
                case 2:
                    at = {along, -half_ + edge};
                    break;
                default:
                    at = {along, half_ - edge};
                    break;
            }
        } else {
            const float reach = half_ - ridgeWidth * 0.5f;
            at = {rng.Range(-reach, reach), rng.Range(-reach, reach)};
        }
        // A refused spot costs a try but leaves made as it was, so the next try is for open ground
        // again.
        if (!onRidge && !IsOpen(at.x, at.y, 3.0f)) {
            continue;
        }
        const int cluster = onRidge ? 1 : rng.Range(1, 4);
        for (int k = 0; k < cluster && made < rockCount; ++k) {
            const float offsetZ = rng.Range(-4.0f, 4.0f);
            // Multiplied by k, the first rock stays on the spot, the second lies within 4 metres
            // of it on each axis and the third within 8.
            const glm::vec2 p =
                at + glm::vec2(rng.Range(-4.0f, 4.0f), offsetZ) * static_cast<float>(k);
            const float scale = onRidge ? rng.Range(1.5f, 4.0f) : rng.Range(0.7f, 2.6f);
            engine::GameObject& rock = Make("Rock", rocks.transform());
            rock.transform().SetPositionAndRotation(
                {p.x, HeightAt(p.x, p.y) - scale * kRockSink, p.y},
                engine::math::Euler({0.0f, rng.Range(0.0f, 360.0f), 0.0f}));
            rock.transform().SetLocalScale(
                {scale, scale * rng.Range(0.6f, 1.1f), scale * rng.Range(0.8f, 1.2f)});
            Scenery(rock, engine::MeshKit::Rock(rng.Range(0, 6)), material);
            // Only a rock that stands clear of the ground stops a tank. A low one would catch
            // the hull's front plate, lift it and leave the tank beached on it, wheels in the
            // air, so it gets no collider: the tracks roll over it.
            const float top = rock.transform().localScale().y * kRockTop - scale * kRockSink;
            // Scale 2 at full height gives 1.2 - 0.4 = 0.8 and a collider; scale 1.5 with a height
            // factor of 0.6 gives 0.54 - 0.3 = 0.24 and none.
            if (scale > 1.0f && top >= kRockObstacleHeight) {
                auto* box = rock.AddComponent<engine::BoxCollider>();
                // In local units, so the rock's scale multiplies it: at scale 2 the box is 3
                // metres wide along X.
                box->SetSize({1.5f, 1.0f, 1.5f});
                box->SetCenter({0.0f, 0.1f, 0.0f});
            }
            ++made;
        }
    }
}
