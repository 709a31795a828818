/*
 * Checks generated meshes and textures by measuring them, without drawing. Weld and
 * ExpectClosedOutwardSolid turn a triangle list into directed edges and a signed volume, which
 * together show whether a shape is sealed and faces outward; ExtentOf gives its size. The
 * remaining tests compare sizes with the parameters, follow the track's texture coordinates around
 * the belt, and check that equal parameters return the same shared object. The textures are judged
 * by noise values at their borders and by their texels.
 */
#include "platform/render/MeshKit.h"

#include "platform/render/RenderResources.h"
#include "platform/render/TextureKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

using engine::Mesh;
using engine::MeshKit;

// Positions welded to a grid, so split vertices of one corner count as one.
std::tuple<long, long, long> Weld(const glm::vec3& p) {
    // Corners are split where faces need their own normals or texture coordinates, so indices
    // cannot tell that two triangles meet. Rounded to steps of 0.0001 the copies become one exact
    // key that a map can hold: 0.30001 and 0.30004 both give 3000.
    return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

// Checks what every kit mesh promises: arrays of one length, no degenerate triangles,
// stored normals agreeing with the winding, every edge met once in each direction (closed
// and consistently wound), and a positive enclosed volume (wound outward).
void ExpectClosedOutwardSolid(const Mesh& mesh, const std::string& what) {
    // Names the shape in each failure. A failing ASSERT below leaves only this function, so the
    // caller still goes on to its other shapes.
    SCOPED_TRACE(what);
    const size_t n = mesh.positions.size();
    ASSERT_GT(mesh.indices.size(), 0u);
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    ASSERT_EQ(mesh.normals.size(), n);
    ASSERT_EQ(mesh.uvs.size(), n);
    ASSERT_EQ(mesh.colors.size(), n);
    // Counts how often each edge is walked from its first point to its second; the two directions
    // are separate entries.
    std::map<std::pair<std::tuple<long, long, long>, std::tuple<long, long, long>>, int> edges;
    double volume = 0.0;
    int badNormals = 0;
    int degenerate = 0;
    for (size_t t = 0; t < mesh.indices.size(); t += 3) {
        const uint32_t i[3] = {mesh.indices[t], mesh.indices[t + 1], mesh.indices[t + 2]};
        // Checked before the indices are used to read positions and normals.
        ASSERT_LT(i[0], n);
        ASSERT_LT(i[1], n);
        ASSERT_LT(i[2], n);
        const glm::vec3& a = mesh.positions[i[0]];
        const glm::vec3& b = mesh.positions[i[1]];
        const glm::vec3& c = mesh.positions[i[2]];
        const glm::vec3 cross = glm::cross(b - a, c - a);
        // The length of the cross product is twice the triangle's area. A sliver is counted and
        // skipped, as normalising a vector of length zero gives no usable direction.
        if (glm::length(cross) < 1e-7f) {
            ++degenerate;
            continue;
        }
        const glm::vec3 faceNormal = glm::normalize(cross);
        for (uint32_t k : i) {
            // Smooth shading may tilt a vertex normal away from its face, so any angle under 90
            // degrees passes; at zero or below the normal and the winding disagree.
            if (glm::dot(faceNormal, mesh.normals[k]) <= 0.0f) {
                ++badNormals;
            }
        }
        // Signed volume of the tetrahedron between the triangle and the origin. Triangles facing
        // away from the origin add and those facing it subtract, so over a closed mesh the sum is
        // the enclosed volume wherever the origin lies, and negative if the mesh is inside out.
        volume += glm::dot(a, glm::cross(b, c)) / 6.0;
        for (int e = 0; e < 3; ++e) {
            // Walks the triangle's corners in winding order: 0 to 1, 1 to 2, then 2 back to 0
            // through the modulo.
            ++edges[{Weld(mesh.positions[i[e]]), Weld(mesh.positions[i[(e + 1) % 3]])}];
        }
    }
    EXPECT_EQ(degenerate, 0);
    EXPECT_EQ(badNormals, 0);
    EXPECT_GT(volume, 0.0);
    int unmatched = 0;
    for (const auto& [edge, count] : edges) {
        // Two neighbours wound the same way walk their shared edge in opposite directions. Counts
        // are compared, not just presence, so an edge where parts touch may be used twice one way
        // if it is also used twice the other way.
        auto back = edges.find({edge.second, edge.first});
        if (back == edges.end() || back->second != count) {
            ++unmatched;
        }
    }
    EXPECT_EQ(unmatched, 0) << "edges without a matching edge the other way";
}

struct Extent {
    glm::vec3 min;
    glm::vec3 max;
};

Extent ExtentOf(const Mesh& mesh) {
    // Inverted to begin with, so the first position sets both ends. A mesh without positions would
    // keep these values.
    Extent e{glm::vec3(1e9f), glm::vec3(-1e9f)};
    for (const glm::vec3& p : mesh.positions) {
        e.min = glm::min(e.min, p);
        e.max = glm::max(e.max, p);
    }
    return e;
}

engine::HullShape SkirtedHull() {
    engine::HullShape hull;
    hull.sideSkirts = true;
    return hull;
}

engine::TurretShape TurretOf(engine::TurretStyle style) {
    engine::TurretShape turret;
    turret.style = style;
    return turret;
}

engine::GunShape GunOf(engine::TurretStyle mantlet, bool brake, bool extractor) {
    engine::GunShape gun;
    gun.mantlet = mantlet;
    gun.muzzleBrake = brake;
    gun.fumeExtractor = extractor;
    return gun;
}

TEST(MeshKitTest, EveryShapeIsAClosedOutwardSolid) {
    // Each wheel is given as its place along Z, its height and its radius, listed from front to
    // back, with the end wheels raised and smaller.
    const glm::vec3 track[] = {{2.4f, 0.3f, 0.35f},
                               {1.2f, 0.0f, 0.4f},
                               {0.0f, 0.0f, 0.4f},
                               {-1.2f, 0.0f, 0.4f},
                               {-2.4f, 0.25f, 0.3f}};
    const std::pair<const char*, std::shared_ptr<Mesh>> shapes[] = {
        {"bevel box", MeshKit::BevelBox({2.0f, 1.0f, 3.0f}, 0.2f)},
        {"sharp box", MeshKit::BevelBox({1.0f, 1.0f, 1.0f}, 0.0f)},
        {"hull", MeshKit::Hull(engine::HullShape{})},
        {"hull with skirts", MeshKit::Hull(SkirtedHull())},
        {"faceted turret", MeshKit::Turret(TurretOf(engine::TurretStyle::Faceted))},
        {"rounded turret", MeshKit::Turret(TurretOf(engine::TurretStyle::Rounded))},
        {"boxy turret", MeshKit::Turret(TurretOf(engine::TurretStyle::Boxy))},
        {"faceted mantlet", MeshKit::Mantlet(GunOf(engine::TurretStyle::Faceted, true, true))},
        {"rounded mantlet", MeshKit::Mantlet(GunOf(engine::TurretStyle::Rounded, true, true))},
        {"barrel", MeshKit::Barrel(GunOf(engine::TurretStyle::Faceted, true, true))},
        {"plain barrel", MeshKit::Barrel(GunOf(engine::TurretStyle::Faceted, false, false))},
        {"road wheel", MeshKit::RoadWheel(0.4f, 0.3f)},
        {"sprocket", MeshKit::Sprocket(0.38f, 0.3f, 12)},
        {"track belt", MeshKit::TrackBelt(track, 0.6f, 0.08f, 1.0f)},
        {"rock", MeshKit::Rock(3)},
        {"conifer", MeshKit::Tree(0, 8.0f, 1)},
        {"broadleaf", MeshKit::Tree(1, 7.0f, 2)},
        {"house", MeshKit::House({8.0f, 5.5f, 6.0f}, 2.5f, glm::vec4(0.9f), glm::vec4(0.6f), 4)},
    };
    for (const auto& [name, mesh] : shapes) {
        ASSERT_NE(mesh, nullptr) << name;
        ExpectClosedOutwardSolid(*mesh, name);
        // Asks the mesh's own test as well, so closed() and the edge count above have to agree on
        // each shape.
        EXPECT_TRUE(mesh->closed()) << name << ": its back faces can be left out";
        // The cached bounds are those of the positions.
        const Extent e = ExtentOf(*mesh);
        EXPECT_NEAR(glm::distance(mesh->bounds().min(), e.min), 0.0f, 1e-4f) << name;
        EXPECT_NEAR(glm::distance(mesh->bounds().max(), e.max), 0.0f, 1e-4f) << name;
    }
}

TEST(MeshKitTest, ShapesHaveTheSizesAskedFor) {
    const Extent box = ExtentOf(*MeshKit::BevelBox({2.0f, 1.0f, 3.0f}, 0.2f));
    EXPECT_NEAR(box.max.x - box.min.x, 2.0f, 1e-4f);
    EXPECT_NEAR(box.max.y - box.min.y, 1.0f, 1e-4f);
    EXPECT_NEAR(box.max.z - box.min.z, 3.0f, 1e-4f);

    // The gun runs from its breech at z = 0 to the muzzle at its length, and stays slim.
    engine::GunShape gun;
    gun.calibre = 0.12f;
    gun.length = 5.0f;
    const Extent barrel = ExtentOf(*MeshKit::Barrel(gun));
    EXPECT_NEAR(barrel.min.z, 0.0f, 1e-4f);
    EXPECT_NEAR(barrel.max.z, 5.0f, 1e-4f);
    // The largest X is measured from the barrel's axis, so this allows a radius of up to two
    // calibres, 0.24, which leaves room for a muzzle brake or fume extractor.
    EXPECT_LT(barrel.max.x, 0.12f * 2.0f);

    // A wheel is its radius round and turns about Y with its hub outward (+Y).
    const Extent wheel = ExtentOf(*MeshKit::RoadWheel(0.4f, 0.3f));
    EXPECT_NEAR(wheel.max.x, 0.4f, 1e-3f);
    EXPECT_NEAR(wheel.max.z, 0.4f, 1e-3f);
    // Reaches further towards +Y than towards -Y, which only the hub's side can cause.
    EXPECT_GT(wheel.max.y, -wheel.min.y);

    // The hull stands on its belly at y = 0, faces +Z and keeps within its width.
    engine::HullShape shape;
    const Extent hull = ExtentOf(*MeshKit::Hull(shape));
    EXPECT_NEAR(hull.min.y, 0.0f, 1e-4f);
    EXPECT_NEAR(hull.max.x, shape.width * 0.5f, 0.02f);
    // The front passes half the length by a little, so the hull's length is not its exact outer
    // size; the next line caps the overhang at 0.3.
    EXPECT_GT(hull.max.z, shape.length * 0.5f);
    EXPECT_LT(hull.max.z, shape.length * 0.5f + 0.3f);

    // A turret reaches further forward than back when most of it is ahead of its ring.
    engine::TurretShape turretShape;
    // The share of the length that lies behind the ring: 0.4 leaves 0.6 of it ahead, which is
    // where the front must end.
    turretShape.rearReach = 0.4f;
    const Extent turret = ExtentOf(*MeshKit::Turret(turretShape));
    EXPECT_NEAR(turret.min.y, 0.0f, 1e-4f);
    EXPECT_NEAR(turret.max.z, turretShape.length * 0.6f, 1e-3f);
}

// The belt wraps every wheel and its tread runs forward along the bottom, so that a texture
// offset that grows with forward wheel spin moves the tread backwards under the tank.
TEST(MeshKitTest, TrackBeltWrapsTheWheelsAndTilesItsTread) {
    // Position along Z, height, radius. The expected ends follow from these: the front wheel
    // reaches 2.0 + 0.3 = 2.3, and the belt adds its thickness of 0.08 for 2.38. Below, the middle
    // wheels give -0.4 - 0.08 = -0.48.
    const glm::vec3 wheels[] = {
        {2.0f, 0.4f, 0.3f}, {1.0f, 0.0f, 0.4f}, {-1.0f, 0.0f, 0.4f}, {-2.0f, 0.35f, 0.3f}};
    const float thickness = 0.08f;
    auto belt = MeshKit::TrackBelt(wheels, 0.5f, thickness, 0.9f);
    const Extent e = ExtentOf(*belt);
    EXPECT_NEAR(e.min.y, -0.4f - thickness, 1e-3f);
    EXPECT_NEAR(e.max.z, 2.3f + thickness, 1e-2f);
    EXPECT_NEAR(e.min.z, -2.3f - thickness, 1e-2f);
    EXPECT_NEAR(e.max.x - e.min.x, 0.5f, 1e-4f);

    float uMin = 1e9f;
    float uMax = -1e9f;
    int bottomFaces = 0;
    for (size_t t = 0; t < belt->indices.size(); t += 3) {
        const uint32_t a = belt->indices[t];
        for (int k = 0; k < 3; ++k) {
            // Taken through the indices, so only vertices that a triangle uses count towards the
            // range.
            uMin = std::min(uMin, belt->uvs[belt->indices[t + k]].x);
            uMax = std::max(uMax, belt->uvs[belt->indices[t + k]].x);
        }
        // Outer tread faces on the bottom run face straight down.
        if (belt->normals[a].y < -0.99f && belt->positions[a].y < -0.4f) {
            ++bottomFaces;
            for (int k = 1; k < 3; ++k) {
                const uint32_t b = belt->indices[t + k];
                // Compares the other two corners with the first. Corners across the belt share the
                // same Z and say nothing about the direction, so they are left out before the
                // division; for the rest, the texture must advance as Z grows.
                const float dz = belt->positions[b].z - belt->positions[a].z;
                const float du = belt->uvs[b].x - belt->uvs[a].x;
                if (std::abs(dz) > 1e-3f) {
                    EXPECT_GT(du / dz, 0.0f);
                }
            }
        }
    }
    // Without a bottom face found, the direction check above would have passed without checking
    // anything.
    EXPECT_GT(bottomFaces, 0);
    // Whole repeats around the loop: no seam in the tread.
    EXPECT_NEAR(uMin, 0.0f, 1e-5f);
    // The range starts at 0 and must end on a whole number: where the loop closes, the last repeat
    // is complete and meets the first.
    EXPECT_NEAR(uMax, std::round(uMax), 1e-3f);
}

TEST(MeshKitTest, EqualParametersShareOneRegisteredMesh) {
    auto a = MeshKit::RoadWheel(0.37f, 0.28f);
    auto b = MeshKit::RoadWheel(0.37f, 0.28f);
    // A hundredth more in radius is enough to make a different mesh.
    auto c = MeshKit::RoadWheel(0.38f, 0.28f);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_NE(a.get(), c.get());
    // Looking the mesh up by its name has to return the very same object, so a name must stand for
    // one set of parameters.
    EXPECT_EQ(engine::RenderResources::Global().FindMesh(a->name()).get(), a.get());
    EXPECT_EQ(MeshKit::Rock(5).get(), MeshKit::Rock(5).get());
    EXPECT_NE(MeshKit::Rock(5).get(), MeshKit::Rock(6).get());

    const glm::vec4 green{0.3f, 0.4f, 0.2f, 1.0f};
    const glm::vec4 brown{0.4f, 0.3f, 0.2f, 1.0f};
    // Textures follow the same rule: the same pattern, colours and final number give the same
    // object, which can also be found by name.
    auto camo = engine::TextureKit::Camouflage(engine::CamouflagePattern::Blotches, green, brown,
                                               glm::vec4(0.1f), 2);
    EXPECT_EQ(camo.get(), engine::TextureKit::Camouflage(engine::CamouflagePattern::Blotches, green,
                                                         brown, glm::vec4(0.1f), 2)
                              .get());
    EXPECT_EQ(engine::RenderResources::Global().FindTexture(camo->name()).get(), camo.get());
}

// Textures repeat without a seam: the noise they are painted from wraps exactly, and the
// painted colours stay within the colours asked for.
TEST(MeshKitTest, TexturesTileAndKeepTheirColours) {
    for (float v : {0.0f, 0.3f, 0.77f}) {
        // On a repeated texture, 0 and 1 are the same line. Equal noise on both means that
        // neighbouring tiles meet without a step, first across U, then across V.
        EXPECT_FLOAT_EQ(engine::TextureKit::Noise(0.0f, v, 4, 3, 9),
                        engine::TextureKit::Noise(1.0f, v, 4, 3, 9));
        EXPECT_FLOAT_EQ(engine::TextureKit::Noise(v, 0.0f, 4, 3, 9),
                        engine::TextureKit::Noise(v, 1.0f, 4, 3, 9));
    }
    // Only the last argument differs, so it must change the pattern itself.
    EXPECT_NE(engine::TextureKit::Noise(0.3f, 0.3f, 4, 3, 1),
              engine::TextureKit::Noise(0.3f, 0.3f, 4, 3, 2));

    const glm::vec4 sand{0.8f, 0.7f, 0.5f, 1.0f};
    const glm::vec4 olive{0.4f, 0.45f, 0.25f, 1.0f};
    const glm::vec4 dark{0.2f, 0.18f, 0.15f, 1.0f};
    for (auto pattern : {engine::CamouflagePattern::Plain, engine::CamouflagePattern::Blotches,
                         engine::CamouflagePattern::Stripes, engine::CamouflagePattern::Digital,
                         engine::CamouflagePattern::Splinter}) {
        auto t = engine::TextureKit::Camouflage(pattern, sand, olive, dark, 1);
        ASSERT_EQ(t->width(), engine::TextureKit::kSize);
        int darkTexels = 0;
        int maxRed = 0;
        const auto& px = t->pixels();
        // Four bytes per texel, so px[i] is red and px[i + 3] is alpha.
        for (size_t i = 0; i < px.size(); i += 4) {
            maxRed = std::max(maxRed, static_cast<int>(px[i]));
            // Red alone tells the dark colour from the others: 0.2 is 51 of 255, while olive is
            // 102 and sand 204. A limit of 80 falls between dark and olive.
            darkTexels += px[i] < 80 ? 1 : 0;
            EXPECT_EQ(px[i + 3], 255);
        }
        // Weathering lightens by at most a fifth over the brightest colour.
        EXPECT_LE(maxRed, static_cast<int>(0.8f * 1.25f * 255.0f));
        if (pattern == engine::CamouflagePattern::Plain) {
            // The plain pattern may not contain the dark colour at all, while each of the others
            // has to use it somewhere.
            EXPECT_EQ(darkTexels, 0);
        } else {
            EXPECT_GT(darkTexels, 0) << static_cast<int>(pattern);
        }
    }
}

}  // namespace
