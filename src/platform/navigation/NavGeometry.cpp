/*
 * Gathers the world's colliders into one world-space triangle list and, for boxes, spheres and
 * capsules, a parallel list of closed solids that can be tested exactly. Collect walks the scene,
 * picks colliders by layer and body, and passes each shape to the matching Add method or writes
 * its triangles directly. KeepWithin runs after that, since it sizes its blocking slabs from the
 * triangles already present. BlocksColumn then answers whether a vertical stretch touches a solid,
 * and Hash condenses the content into one number. Triangles refer to vertices by index, so
 * vertices may be appended but not removed or reordered.
 */
#include "platform/navigation/NavGeometry.h"

#include "platform/navigation/NavHash.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/ShapeDesc.h"
#include "platform/scene/World.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// Rings and segments of the round shapes: coarse, as the mesh samples them in half-unit cells.
constexpr int kRoundRings = 6;
constexpr int kRoundSegments = 10;
constexpr float kPi = 3.14159265358979f;

// Squared distance between segments p0-p1 and q0-q1.
float SegmentDistanceSquared(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& q0,
                             const glm::vec3& q1) {
    // Points on the segments are p0 + d1 * s and q0 + d2 * t with s and t in 0..1; the rest finds
    // the pair that lies closest.
    const glm::vec3 d1 = p1 - p0;
    const glm::vec3 d2 = q1 - q0;
    const glm::vec3 r = p0 - q0;
    const float a = glm::dot(d1, d1);
    const float e = glm::dot(d2, d2);
    const float f = glm::dot(d2, r);
    // A squared length below this counts as a point, which keeps the divisions by a and e away
    // from zero.
    constexpr float kTiny = 1e-12f;
    float s = 0.0f;
    float t = 0.0f;
    if (a <= kTiny && e <= kTiny) {
        return glm::dot(r, r);
    }
    if (a <= kTiny) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= kTiny) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            // Parallel segments make denom zero and have no single closest pair, so s starts at 0
            // and t is fitted to it.
            s = denom > kTiny ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // When t falls outside its segment it is pinned to the near end, and s must be solved
            // again for that end point. Clamping t alone would leave s matched to a point off the
            // segment.
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    const glm::vec3 diff = (p0 + d1 * s) - (q0 + d2 * t);
    return glm::dot(diff, diff);
}

// Two unit vectors perpendicular to `axis` and to each other.
void Perpendiculars(const glm::vec3& axis, glm::vec3& u, glm::vec3& v) {
    // A helper nearly parallel to the axis would give a cross product close to zero, so steep axes
    // use x instead of y.
    const glm::vec3 helper =
        std::abs(axis.y) < 0.9f ? glm::vec3(0.0f, 1.0f, 0.0f) : glm::vec3(1.0f, 0.0f, 0.0f);
    u = glm::normalize(glm::cross(axis, helper));
    v = glm::cross(axis, u);
}

}  // namespace

// A cheap test against the world bounds comes first, then the exact test for the shape. Touching
// the surface counts as blocked. y0 must not exceed y1, as std::clamp requires.
bool NavSolid::BlocksColumn(float x, float z, float y0, float y1) const {
    if (x < boundsMin.x || x > boundsMax.x || z < boundsMin.z || z > boundsMax.z ||
        y1 < boundsMin.y || y0 > boundsMax.y) {
        return false;
    }
    const glm::vec3 a(x, y0, z);
    const glm::vec3 b(x, y1, z);
    switch (kind) {
        case Kind::Box: {
            // Clip the segment against the box's three slabs in its own frame.
            const glm::quat inverse = glm::conjugate(rotation);
            // The conjugate undoes a unit rotation, so p is the segment's start and d its full
            // length as seen by the unrotated box.
            const glm::vec3 p = inverse * (a - center);
            const glm::vec3 d = inverse * (b - a);
            float tmin = 0.0f;
            float tmax = 1.0f;
            for (int i = 0; i < 3; ++i) {
                // A segment parallel to this slab cannot be divided by d[i]; it either lies
                // between the two planes all along or misses the box.
                if (std::abs(d[i]) < 1e-9f) {
                    if (std::abs(p[i]) > halfExtents[i]) {
                        return false;
                    }
                    continue;
                }
                // For a half size of 1 and a column from -2 to 3 through an unrotated box at the
                // origin, p.y is -2 and d.y is 5, so the planes are crossed at 0.2 and 0.6.
                float t1 = (-halfExtents[i] - p[i]) / d[i];
                float t2 = (halfExtents[i] - p[i]) / d[i];
                if (t1 > t2) {
                    std::swap(t1, t2);
                }
                // The stretch inside all slabs so far is tmin..tmax; once it is empty the segment
                // misses the box.
                tmin = std::max(tmin, t1);
                tmax = std::min(tmax, t2);
                if (tmin > tmax) {
                    return false;
                }
            }
            return true;
        }
        case Kind::Sphere: {
            // On a vertical segment the point nearest the middle has the middle's height, limited
            // to the segment's ends.
            const float yc = std::clamp(center.y, y0, y1);
            const glm::vec3 closest(x, yc, z);
            const glm::vec3 diff = closest - center;
            return glm::dot(diff, diff) <= radius * radius;
        }
        // A capsule is all points within `radius` of its inner segment, so comparing the distance
        // between the two segments is exact.
        case Kind::Capsule: {
            const glm::vec3 q0 = center - axis * halfSegment;
            const glm::vec3 q1 = center + axis * halfSegment;
            return SegmentDistanceSquared(a, b, q0, q1) <= radius * radius;
        }
    }
    return false;
}

// Appends shapes in the order the colliders are found, which makes the Hash depend on the scene's
// order as well as its content.
NavGeometry NavGeometry::Collect(const World& world, uint32_t layerMask, uint32_t bodyLayerMask) {
    NavGeometry geometry;
    std::vector<Collider*> colliders;
    for (Transform* root : world.RootTransforms()) {
        root->gameObject().GetComponentsInChildren<Collider>(colliders);
    }
    for (Collider* collider : colliders) {
        // Bit n of the mask stands for layer n: a collider on layer 3 passes when the mask
        // contains 8.
        if (!collider->enabled() || collider->isTrigger() ||
            ((layerMask >> collider->gameObject().layer()) & 1u) == 0) {
            continue;
        }
        // Colliders that move with a simulated body are vehicles and debris, not ground,
        // unless their layer says they stand still until struck (block walls).
        const Rigidbody* body = collider->GetComponentInParent<Rigidbody>();
        if (body != nullptr && body->enabled() && !body->isKinematic() &&
            ((bodyLayerMask >> collider->gameObject().layer()) & 1u) == 0) {
            continue;
        }
        ShapeDesc d;
        collider->Describe(d);
        const Transform& t = collider->transform();
        const glm::vec3 position = t.position();
        const glm::quat rotation = t.rotation();
        // The same reading of scale as the physics world: along the shape's own axes.
        const glm::vec3 scale = glm::abs(t.lossyScale());
        // The shape's offset is scaled, then rotated, then moved. With position (10, 0, 0), no
        // rotation, scale 2 and offset (0, 1, 0) the middle is (10, 2, 0).
        const glm::vec3 middle = position + rotation * (d.center * scale);
        // Remembered to tell below whether this collider added any triangle.
        const size_t trianglesBefore = geometry.triangles.size();
        switch (d.kind) {
            case ShapeDesc::Kind::None:
                break;
            case ShapeDesc::Kind::Box:
                geometry.AddBox(middle, rotation, glm::abs(d.size * scale) * 0.5f);
                break;
            case ShapeDesc::Kind::Sphere:
                // A sphere stays round under uneven scale by taking the largest of the three
                // factors.
                geometry.AddSphere(middle,
                                   std::abs(d.radius) * std::max({scale.x, scale.y, scale.z}));
                break;
            case ShapeDesc::Kind::Capsule: {
                const int axis = std::clamp(d.direction, 0, 2);
                // The two axes across the capsule; the larger of their scales sets the radius.
                const int a1 = (axis + 1) % 3;
                const int a2 = (axis + 2) % 3;
                const float r = std::abs(d.radius) * std::max(scale[a1], scale[a2]);
                // The height includes both round caps. Radius 0.5, height 2 and scale (1, 3, 1)
                // along y give r = 0.5 and a straight part of 2 * 3 - 1 = 5. A capsule shorter
                // than its caps gets 0 and becomes a ball.
                const float straight = std::max(0.0f, std::abs(d.height) * scale[axis] - 2.0f * r);
                glm::vec3 local(0.0f);
                local[axis] = 1.0f;
                geometry.AddCapsule(middle, rotation * local, 0.5f * straight, r);
                break;
            }
            case ShapeDesc::Kind::TriangleMesh:
            case ShapeDesc::Kind::ConvexMesh: {
                // Meshes add triangles but no solid, so BlocksColumn does not know of them.
                if (d.vertices == nullptr || d.indices == nullptr) {
                    break;
                }
                const std::vector<glm::vec3>& verts = *d.vertices;
                const std::vector<int>& indices = *d.indices;
                // The mesh's indices count from its own first vertex; adding `base` shifts them to
                // where its vertices land in the shared list.
                const int base = static_cast<int>(geometry.vertices.size() / 3);
                for (const glm::vec3& v : verts) {
                    geometry.AddVertex(middle + rotation * (v * scale));
                }
                const int count = static_cast<int>(verts.size());
                // One or two indices left over at the end form no triangle and are ignored.
                for (size_t i = 0; i + 2 < indices.size(); i += 3) {
                    const int i0 = indices[i];
                    const int i1 = indices[i + 1];
                    const int i2 = indices[i + 2];
                    // Faces that name missing vertices are skipped, as the physics does.
                    if (std::min({i0, i1, i2}) < 0 || std::max({i0, i1, i2}) >= count) {
                        continue;
                    }
                    geometry.triangles.insert(geometry.triangles.end(),
                                              {base + i0, base + i1, base + i2});
                }
                break;
            }
            case ShapeDesc::Kind::HeightField: {
                // Negative sizes become 0 and the product is taken in size_t, so the comparison
                // with the number of heights cannot wrap through int.
                const size_t count = static_cast<size_t>(std::max(0, d.width)) *
                                     static_cast<size_t>(std::max(0, d.length));
                // At least two samples each way are needed for one square. The negated comparison
                // also turns away a cell size that is NaN.
                if (d.width < 2 || d.length < 2 || d.heights == nullptr ||
                    d.heights->size() < count || !(d.cellSize > 0.0f)) {
                    break;
                }
                const int base = static_cast<int>(geometry.vertices.size() / 3);
                for (int z = 0; z < d.length; ++z) {
                    for (int x = 0; x < d.width; ++x) {
                        // Heights are stored row by row, with x running fastest.
                        const float h = (*d.heights)[static_cast<size_t>(z * d.width + x)];
                        const glm::vec3 local =
                            d.center + glm::vec3(static_cast<float>(x) * d.cellSize, h,
                                                 static_cast<float>(z) * d.cellSize);
                        // Starts from `position`, not `middle`, because `local` already contains
                        // the offset; using both would apply it twice.
                        geometry.AddVertex(position + rotation * (local * scale));
                    }
                }
                // Each grid square splits along the same diagonal as the physics height field.
                for (int z = 0; z + 1 < d.length; ++z) {
                    for (int x = 0; x + 1 < d.width; ++x) {
                        // In a grid 3 wide with base 0, the square at x = 1, z = 0 has corners 1,
                        // 2, 4 and 5 and splits into 1, 4, 2 and 2, 4, 5. This order makes both
                        // faces point up in the field's own frame.
                        const int i00 = base + z * d.width + x;
                        const int i10 = i00 + 1;
                        const int i01 = i00 + d.width;
                        const int i11 = i01 + 1;
                        geometry.triangles.insert(geometry.triangles.end(),
                                                  {i00, i01, i10, i10, i01, i11});
                    }
                }
                break;
            }
        }
        // Colliders without a usable shape, or whose faces were all skipped, are not counted.
        if (geometry.triangles.size() > trianglesBefore) {
            ++geometry.colliderCount;
        }
    }
    return geometry;
}

// Leaves `lo` and `hi` untouched when it returns false.
bool NavGeometry::Bounds(glm::vec3& lo, glm::vec3& hi) const {
    if (triangles.empty()) {
        return false;
    }
    // Starting inside out lets the first vertex replace both corners.
    lo = glm::vec3(std::numeric_limits<float>::max());
    hi = glm::vec3(std::numeric_limits<float>::lowest());
    // Only vertices that some triangle uses count.
    for (const int index : triangles) {
        const glm::vec3 v(vertices[static_cast<size_t>(index) * 3],
                          vertices[static_cast<size_t>(index) * 3 + 1],
                          vertices[static_cast<size_t>(index) * 3 + 2]);
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    return true;
}

// Each list's length goes in before its content, so values cannot pass from one list to the next
// and leave the same byte stream. The solids' bounds are left out because they follow from the
// fields hashed here.
uint64_t NavGeometry::Hash() const {
    NavHash hash;
    hash.Add(static_cast<uint64_t>(vertices.size()));
    hash.AddBytes(vertices.data(), vertices.size() * sizeof(float));
    hash.Add(static_cast<uint64_t>(triangles.size()));
    hash.AddBytes(triangles.data(), triangles.size() * sizeof(int));
    hash.Add(static_cast<uint64_t>(solids.size()));
    // Field by field: the record has padding bytes of no defined value.
    for (const NavSolid& s : solids) {
        hash.Add(static_cast<uint8_t>(s.kind));
        hash.Add(s.center);
        hash.Add(s.rotation);
        hash.Add(s.halfExtents);
        hash.Add(s.axis);
        hash.Add(s.radius);
        hash.Add(s.halfSegment);
    }
    return hash.Value();
}

// The y of both vectors means world z. Geometry added later may reach beyond the slabs, as they
// are sized from the triangles present now. A second call adds more slabs, leaving just the
// overlap of both rectangles open.
void NavGeometry::KeepWithin(const glm::vec2& center, const glm::vec2& halfSize) {
    glm::vec3 lo, hi;
    if (!Bounds(lo, hi)) {
        return;
    }
    // Slabs from a little beyond the geometry up to the rectangle, as tall as the geometry.
    const glm::vec3 margin(1.0f);
    // The margin gives the slabs height even over perfectly flat ground.
    lo -= margin;
    hi += margin;
    const glm::vec2 a = center - halfSize;
    const glm::vec2 b = center + halfSize;
    auto slab = [this](const glm::vec3& min, const glm::vec3& max) {
        // A side where the rectangle reaches beyond the geometry needs no slab, and its extents
        // would come out empty or negative.
        if (min.x >= max.x || min.z >= max.z) {
            return;
        }
        NavSolid solid;
        solid.kind = NavSolid::Kind::Box;
        solid.center = 0.5f * (min + max);
        solid.halfExtents = 0.5f * (max - min);
        // The slab is not rotated, so its bounds are the box itself.
        solid.boundsMin = min;
        solid.boundsMax = max;
        solids.push_back(solid);
    };
    // For geometry from 0 to 10 in x and z and a rectangle from 2 to 8, the first two slabs cover
    // x -1..2 and 8..11 over the whole depth.
    slab({lo.x, lo.y, lo.z}, {a.x, hi.y, hi.z});
    slab({b.x, lo.y, lo.z}, {hi.x, hi.y, hi.z});
    // The last two fill z -1..2 and 8..11 between them, for x 2..8, so the corners are not covered
    // twice.
    slab({std::max(lo.x, a.x), lo.y, lo.z}, {std::min(hi.x, b.x), hi.y, a.y});
    slab({std::max(lo.x, a.x), lo.y, b.y}, {std::min(hi.x, b.x), hi.y, hi.z});
}

// Returns the new vertex's index, counted in vertices rather than floats.
int NavGeometry::AddVertex(const glm::vec3& v) {
    vertices.insert(vertices.end(), {v.x, v.y, v.z});
    return static_cast<int>(vertices.size() / 3) - 1;
}

// Corners are not shared with other triangles, so the three new indices are consecutive. No solid
// is added and colliderCount stays as it is.
void NavGeometry::AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    const int i = AddVertex(a);
    AddVertex(b);
    AddVertex(c);
    triangles.insert(triangles.end(), {i, i + 1, i + 2});
}

// Adds the same box twice over: 8 vertices and 12 triangles for the surface, and one solid for its
// inside.
void NavGeometry::AddBox(const glm::vec3& center, const glm::quat& rotation,
                         const glm::vec3& halfExtents) {
    const int base = static_cast<int>(vertices.size() / 3);
    NavSolid solid;
    solid.kind = NavSolid::Kind::Box;
    solid.center = center;
    solid.rotation = rotation;
    solid.halfExtents = halfExtents;
    solid.boundsMin = glm::vec3(std::numeric_limits<float>::max());
    solid.boundsMax = glm::vec3(std::numeric_limits<float>::lowest());
    // Corner i has bit 0 for +x, bit 1 for +y, bit 2 for +z.
    for (int i = 0; i < 8; ++i) {
        // Corner 5 has bits 0 and 2 set, so it lies at +x, -y, +z.
        const glm::vec3 local((i & 1) ? halfExtents.x : -halfExtents.x,
                              (i & 2) ? halfExtents.y : -halfExtents.y,
                              (i & 4) ? halfExtents.z : -halfExtents.z);
        const glm::vec3 world = center + rotation * local;
        AddVertex(world);
        // The bounds grow from the turned corners, so they enclose the box at any rotation.
        solid.boundsMin = glm::min(solid.boundsMin, world);
        solid.boundsMax = glm::max(solid.boundsMax, world);
    }
    // Two triangles per face, wound counter-clockwise seen from outside.
    static constexpr int kFaces[12][3] = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6},
                                          {0, 1, 5}, {0, 5, 4}, {2, 6, 7}, {2, 7, 3},
                                          {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
    for (const auto& face : kFaces) {
        triangles.insert(triangles.end(), {base + face[0], base + face[1], base + face[2]});
    }
    solids.push_back(solid);
}

void NavGeometry::AddSphere(const glm::vec3& center, float radius) {
    // A capsule with no straight part is a sphere, so the same rings serve both; the direction of
    // the axis just decides where the poles lie.
    AddCapsule(center, glm::vec3(0.0f, 1.0f, 0.0f), 0.0f, radius);
    // Relies on AddCapsule having pushed its solid last.
    solids.back().kind = NavSolid::Kind::Sphere;
}

// Builds a surface of two poles with rings between them, then the matching solid. A sphere gets 5
// rings and 52 vertices, a capsule with a straight part 6 rings and 62. `axis` must have unit
// length.
void NavGeometry::AddCapsule(const glm::vec3& center, const glm::vec3& axis, float halfSegment,
                             float radius) {
    glm::vec3 u, v;
    Perpendiculars(axis, u, v);
    const int base = static_cast<int>(vertices.size() / 3);
    // Rings from the bottom pole to the top pole; the straight part splits the middle ring.
    const int rings = kRoundRings + (halfSegment > 0.0f ? 1 : 0);
    AddVertex(center - axis * (halfSegment + radius));
    for (int ring = 1; ring < rings; ++ring) {
        // With a straight part, rings 3 and 4 both map to the sphere's equator, one at each end of
        // it; later rings shift down by one.
        const int sphereRing = ring <= kRoundRings / 2 ? ring : ring - (rings - kRoundRings);
        // The angle runs from the bottom pole: ring 1 is at 30 degrees, so it lies 0.87 of the
        // radius below its cap's middle and is half the radius wide.
        const float polar = kPi * static_cast<float>(sphereRing) / static_cast<float>(kRoundRings);
        const float along =
            -std::cos(polar) * radius + (ring <= kRoundRings / 2 ? -halfSegment : halfSegment);
        const float across = std::sin(polar) * radius;
        for (int s = 0; s < kRoundSegments; ++s) {
            const float angle = 2.0f * kPi * static_cast<float>(s) / kRoundSegments;
            AddVertex(center + axis * along + (u * std::cos(angle) + v * std::sin(angle)) * across);
        }
    }
    const int top = AddVertex(center + axis * (halfSegment + radius));
    auto ringVertex = [&](int ring, int s) {
        // The remainder closes the ring: segment 10 is segment 0 again. The 1 skips the bottom
        // pole, which sits at `base`.
        return base + 1 + (ring - 1) * kRoundSegments + s % kRoundSegments;
    };
    for (int s = 0; s < kRoundSegments; ++s) {
        // The bottom fan runs round the ring the opposite way to the top one, so that both face
        // outwards.
        triangles.insert(triangles.end(), {base, ringVertex(1, s + 1), ringVertex(1, s)});
        triangles.insert(triangles.end(),
                         {top, ringVertex(rings - 1, s), ringVertex(rings - 1, s + 1)});
        // Each gap between neighbouring rings is closed by two triangles per segment.
        for (int ring = 1; ring + 1 < rings; ++ring) {
            triangles.insert(triangles.end(), {ringVertex(ring, s), ringVertex(ring, s + 1),
                                               ringVertex(ring + 1, s + 1)});
            triangles.insert(triangles.end(), {ringVertex(ring, s), ringVertex(ring + 1, s + 1),
                                               ringVertex(ring + 1, s)});
        }
    }
    NavSolid solid;
    solid.kind = NavSolid::Kind::Capsule;
    solid.center = center;
    solid.axis = axis;
    solid.radius = radius;
    solid.halfSegment = halfSegment;
    // The farthest the capsule extends along each world axis: axis (0.6, 0.8, 0), half segment 5
    // and radius 1 give (4, 5, 1).
    const glm::vec3 reach = glm::abs(axis) * halfSegment + glm::vec3(radius);
    solid.boundsMin = center - reach;
    solid.boundsMax = center + reach;
    solids.push_back(solid);
}

}  // namespace engine
