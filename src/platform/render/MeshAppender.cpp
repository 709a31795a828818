/*
 * Builds solid parts out of triangles appended to one mesh. Box, BevelBox, Loft, SideProfile and
 * Band describe their surfaces as flat polygons for Face, Prism adds caps through Fan, and Lathe
 * writes shared smooth vertices itself. Points are moved by the current transform as they are
 * appended, so transform, colour and texture scale must be set before the part they apply to.
 * Triangle settles the winding from an outward direction, which lets the shape code list corners
 * in either order. Finish comes after the last part.
 */
#include "platform/render/MeshAppender.h"

#include "platform/core/MathUtil.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace engine {

namespace {

// Points closer than this are one point (a cone's tip, a polygon's repeated corner).
constexpr float kWeld = 1e-6f;

// The mean of the corners, not the centre of area: a 2 by 2 square from the origin with an extra
// point at (1, 0) gives (1, 0.8). Convex shapes still contain it.
glm::vec2 Centroid(std::span<const glm::vec2> polygon) {
    glm::vec2 sum(0.0f);
    for (const glm::vec2& p : polygon) {
        sum += p;
    }
    return polygon.empty() ? sum : sum / static_cast<float>(polygon.size());
}

}  // namespace

void MeshAppender::SetTransform(const glm::mat4& transform) {
    transform_ = transform;
    // The inverse transpose keeps normals at right angles to stretched surfaces: scaling x by 2
    // turns (1, 1, 0) into (0.5, 1, 0). It also keeps outward directions outward under mirroring.
    // The matrix has to be invertible, so no axis may be scaled to zero.
    normalMatrix_ = glm::transpose(glm::inverse(glm::mat3(transform)));
}

uint32_t MeshAppender::AddVertex(const glm::vec3& localPosition, const glm::vec3& localNormal,
                                 const glm::vec2& uv) {
    // Positions, normals, uvs and colours grow together, so one index fits all four. That holds
    // only if they were equally long when appending began.
    const auto index = static_cast<uint32_t>(mesh_.positions.size());
    mesh_.positions.push_back(glm::vec3(transform_ * glm::vec4(localPosition, 1.0f)));
    const glm::vec3 n = normalMatrix_ * localNormal;
    const float len = glm::length(n);
    mesh_.normals.push_back(len > 1e-12f ? n / len : glm::vec3(0.0f, 1.0f, 0.0f));
    mesh_.uvs.push_back(uv);
    mesh_.colors.push_back(color_);
    return index;
}

// Drops the axis along which the normal is largest and uses the other two mesh-space coordinates.
// A normal of (0, 0.9, 0.4) picks x and z, so with a scale of 2 the point (3, 0, 1) gets (6, 2).
// Ties go to x, then y.
glm::vec2 MeshAppender::ProjectedUv(const glm::vec3& p, const glm::vec3& n) const {
    const glm::vec3 a = glm::abs(n);
    if (a.x >= a.y && a.x >= a.z) {
        return glm::vec2(p.z, p.y) * uvScale_;
    }
    if (a.y >= a.z) {
        return glm::vec2(p.x, p.z) * uvScale_;
    }
    return glm::vec2(p.x, p.y) * uvScale_;
}

void MeshAppender::Triangle(uint32_t a, uint32_t b, uint32_t c, const glm::vec3& meshOutward) {
    const glm::vec3& pa = mesh_.positions[a];
    const glm::vec3 n = glm::cross(mesh_.positions[b] - pa, mesh_.positions[c] - pa);
    if (glm::dot(n, n) < 1e-14f) {
        return;  // no area: nothing to draw
    }
    // Only the sign counts, so meshOutward need not have unit length. Exchanging b and c reverses
    // the winding.
    if (glm::dot(n, meshOutward) >= 0.0f) {
        mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
    } else {
        mesh_.indices.insert(mesh_.indices.end(), {a, c, b});
    }
}

void MeshAppender::Face(std::span<const glm::vec3> points, const glm::vec3& outward) {
    AddFace(points, {}, outward);
}

void MeshAppender::Face(std::span<const glm::vec3> points, std::span<const glm::vec2> uvs,
                        const glm::vec3& outward) {
    AddFace(points, uvs, outward);
}

void MeshAppender::AddFace(std::span<const glm::vec3> points, std::span<const glm::vec2> uvs,
                           const glm::vec3& outward) {
    // Drop repeated corners so a collapsed edge leaves no sliver.
    std::array<glm::vec3, 64> corners;
    std::array<glm::vec2, 64> cornerUvs;
    size_t count = 0;
    // At most 64 distinct corners are kept; the rest of a longer polygon is ignored.
    for (size_t i = 0; i < points.size() && count < corners.size(); ++i) {
        const glm::vec3 q(transform_ * glm::vec4(points[i], 1.0f));
        // Compared after the transform, so the welding distance is in mesh units whatever the
        // part's scale.
        if (count > 0 && glm::distance(q, corners[count - 1]) < kWeld) {
            continue;
        }
        cornerUvs[count] = i < uvs.size() ? uvs[i] : glm::vec2(0.0f);
        corners[count++] = q;
    }
    // The polygon wraps around, so trailing corners that fall on the first one are repeats as
    // well.
    while (count > 1 && glm::distance(corners[count - 1], corners[0]) < kWeld) {
        --count;
    }
    if (count < 3) {
        return;
    }
    // Newell's normal, turned to the side asked for.
    glm::vec3 normal(0.0f);
    // Sums over every edge, so the result does not depend on three particular corners, which might
    // lie on a line. Its length is twice the area: 8 for a square of side 2.
    for (size_t i = 0; i < count; ++i) {
        const glm::vec3& a = corners[i];
        const glm::vec3& b = corners[(i + 1) % count];
        normal += glm::vec3((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x),
                            (a.x - b.x) * (a.y + b.y));
    }
    if (glm::dot(normal, normal) < 1e-14f) {
        return;
    }
    normal = glm::normalize(normal);
    if (glm::dot(normal, normalMatrix_ * outward) < 0.0f) {
        normal = -normal;
    }
    // Every face gets vertices of its own, so neighbouring faces keep separate normals and the
    // edge between them stays sharp.
    const auto base = static_cast<uint32_t>(mesh_.positions.size());
    for (size_t i = 0; i < count; ++i) {
        mesh_.positions.push_back(corners[i]);
        mesh_.normals.push_back(normal);
        mesh_.uvs.push_back(uvs.empty() ? ProjectedUv(corners[i], normal) : cornerUvs[i]);
        mesh_.colors.push_back(color_);
    }
    // Five corners give the triangles 0-1-2, 0-2-3 and 0-3-4. This covers the polygon exactly only
    // when it is convex.
    for (uint32_t i = 1; i + 1 < count; ++i) {
        Triangle(base, base + i, base + i + 1, normal);
    }
}

void MeshAppender::Fan(const glm::vec3& center, std::span<const glm::vec3> ring,
                       const glm::vec3& outward) {
    if (ring.size() < 3) {
        return;
    }
    // Unlike AddFace, the normal comes from `outward` alone, so it must be non-zero and at right
    // angles to the ring's plane.
    const glm::vec3 normal = glm::normalize(normalMatrix_ * outward);
    auto add = [&](const glm::vec3& local) {
        const glm::vec3 p(transform_ * glm::vec4(local, 1.0f));
        const auto index = static_cast<uint32_t>(mesh_.positions.size());
        mesh_.positions.push_back(p);
        mesh_.normals.push_back(normal);
        mesh_.uvs.push_back(ProjectedUv(p, normal));
        mesh_.colors.push_back(color_);
        return index;
    };
    const uint32_t c = add(center);
    const uint32_t first = add(ring[0]);
    uint32_t previous = first;
    // The extra last step goes back to the first ring vertex. Four ring points give four
    // triangles, the last joining point 3 to point 0.
    for (size_t i = 1; i <= ring.size(); ++i) {
        const uint32_t current = i < ring.size() ? add(ring[i]) : first;
        Triangle(c, previous, current, normal);
        previous = current;
    }
}

void MeshAppender::Band(std::span<const glm::vec3> lower, std::span<const glm::vec3> upper,
                        const glm::vec3& inside) {
    const size_t n = std::min(lower.size(), upper.size());
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        // Corners run along the lower ring and back along the upper one. Where a ring has shrunk
        // to a point, AddFace welds the two equal corners and a triangle remains.
        const glm::vec3 quad[4] = {lower[i], lower[j], upper[j], upper[i]};
        const glm::vec3 mid = (quad[0] + quad[1] + quad[2] + quad[3]) * 0.25f;
        // The direction from `inside` to the middle of the quad only selects the side; the normal
        // itself comes from the corners.
        Face(quad, mid - inside);
    }
}

void MeshAppender::Box(const glm::vec3& center, const glm::vec3& size) {
    const glm::vec3 h = size * 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3;
        const int v = (axis + 2) % 3;
        for (float side : {-1.0f, 1.0f}) {
            glm::vec3 quad[4];
            // The sign pairs walk round the rectangle, so consecutive corners share an edge;
            // another order could cross over itself.
            const float su[4] = {-1, 1, 1, -1};
            const float sv[4] = {-1, -1, 1, 1};
            for (int k = 0; k < 4; ++k) {
                glm::vec3 p(0.0f);
                p[axis] = side * h[axis];
                p[u] = su[k] * h[u];
                p[v] = sv[k] * h[v];
                quad[k] = center + p;
            }
            glm::vec3 out(0.0f);
            out[axis] = side;
            Face(quad, out);
        }
    }
}

void MeshAppender::BevelBox(const glm::vec3& center, const glm::vec3& size, float bevel) {
    const glm::vec3 h = size * 0.5f;
    // Stopping at 95% of the smallest half size leaves every flat face some width. A 2 by 1 by 1
    // box allows at most 0.475. Negative bevels become 0 and give a plain box.
    const float b = std::clamp(bevel, 0.0f, std::min({h.x, h.y, h.z}) * 0.95f);
    if (b <= 1e-5f) {
        Box(center, size);
        return;
    }
    // Each corner gives three points, one on each of the faces that meet there.
    auto point = [&](int corner, int axis) {
        const glm::vec3 s((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f,
                          (corner & 4) ? 1.0f : -1.0f);
        // Bits 0, 1 and 2 of `corner` choose the positive side of x, y and z. The point lies on
        // the face of `axis` and is drawn in by b along the other two: corner 7, axis 0, half size
        // 1 and bevel 0.1 give (1, 0.9, 0.9).
        glm::vec3 p = s * (h - glm::vec3(b));
        p[axis] = s[axis] * h[axis];
        return center + p;
    };
    auto sign = [](int corner, int axis) { return (corner >> axis) & 1; };
    // The six faces.
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            glm::vec3 quad[4];
            int k = 0;
            const int u = (axis + 1) % 3;
            const int v = (axis + 2) % 3;
            const int order[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (const auto& o : order) {
                // For axis 1, side 1 and the pair {1, 0}, u is 2 and v is 0, so the corner is 2 |
                // 4 = 6: low x, high y, high z.
                const int corner = (side << axis) | (o[0] << u) | (o[1] << v);
                quad[k++] = point(corner, axis);
            }
            glm::vec3 out(0.0f);
            out[axis] = side ? 1.0f : -1.0f;
            Face(quad, out);
        }
    }
    // The twelve edge bevels: along `axis`, between the faces of the two other axes.
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3;
        const int v = (axis + 2) % 3;
        for (int su = 0; su < 2; ++su) {
            for (int sv = 0; sv < 2; ++sv) {
                // c0 and c1 are the two ends of one edge, differing only in the bit of `axis`. The
                // quad goes along the edge on the u face and returns on the v face.
                const int c0 = (su << u) | (sv << v);
                const int c1 = c0 | (1 << axis);
                const glm::vec3 quad[4] = {point(c0, u), point(c1, u), point(c1, v), point(c0, v)};
                glm::vec3 out(0.0f);
                out[u] = su ? 1.0f : -1.0f;
                out[v] = sv ? 1.0f : -1.0f;
                Face(quad, out);
            }
        }
    }
    // The eight corner triangles.
    for (int corner = 0; corner < 8; ++corner) {
        // The same three points end the neighbouring bevels, so the triangle fills the gap between
        // them without overlap.
        const glm::vec3 tri[3] = {point(corner, 0), point(corner, 1), point(corner, 2)};
        const glm::vec3 out(sign(corner, 0) ? 1.0f : -1.0f, sign(corner, 1) ? 1.0f : -1.0f,
                            sign(corner, 2) ? 1.0f : -1.0f);
        Face(tri, out);
    }
}

void MeshAppender::Loft(std::span<const glm::vec2> polygon, std::span<const glm::vec2> levels) {
    if (polygon.size() < 3 || levels.size() < 2) {
        return;
    }
    const glm::vec2 c = Centroid(polygon);
    std::vector<glm::vec3> lower;
    std::vector<glm::vec3> upper;
    auto ring = [&](const glm::vec2& level, std::vector<glm::vec3>& out) {
        out.clear();
        for (const glm::vec2& p : polygon) {
            // A scale of 0.5 brings a corner 4 units from the centroid to 2 units. Polygon y
            // becomes z, since the level supplies the height.
            const glm::vec2 q = c + (p - c) * level.y;
            out.emplace_back(q.x, level.x, q.y);
        }
    };
    ring(levels.front(), lower);
    // A level scaled to zero is a tip and needs no cap. Levels (0, 1) and (3, 0) make a pyramid
    // with a base only.
    if (levels.front().y > 1e-5f) {
        Face(lower, {0.0f, -1.0f, 0.0f});
    }
    for (size_t k = 1; k < levels.size(); ++k) {
        ring(levels[k], upper);
        const float midY = (levels[k - 1].x + levels[k].x) * 0.5f;
        Band(lower, upper, {c.x, midY, c.y});
        // The finished upper ring becomes the next lower one. After the loop `lower` holds the
        // last level, which is why the top cap uses it.
        lower.swap(upper);
    }
    if (levels.back().y > 1e-5f) {
        Face(lower, {0.0f, 1.0f, 0.0f});
    }
}

void MeshAppender::SideProfile(std::span<const glm::vec2> profile, float halfWidthBottom,
                               float halfWidthTop, float topY) {
    if (profile.size() < 3) {
        return;
    }
    const glm::vec2 c = Centroid(profile);
    auto halfWidth = [&](float y) {
        // With topY at or near zero the width stays at halfWidthBottom. Otherwise widths 1 and 0.5
        // with topY 2 give 0.75 at y = 1; heights beyond topY continue the same slope.
        const float t = topY > 1e-6f ? y / topY : 0.0f;
        return halfWidthBottom + (halfWidthTop - halfWidthBottom) * t;
    };
    std::vector<glm::vec3> left;
    std::vector<glm::vec3> right;
    for (const glm::vec2& p : profile) {
        const float w = halfWidth(p.y);
        right.emplace_back(w, p.y, p.x);
        left.emplace_back(-w, p.y, p.x);
    }
    // The width is linear in y, so each side lies in one plane even when it leans. The X direction
    // passed here only tells Face which way is out.
    Face(right, {1.0f, 0.0f, 0.0f});
    Face(left, {-1.0f, 0.0f, 0.0f});
    Band(left, right, {0.0f, c.y, c.x});
}

void MeshAppender::Prism(std::span<const glm::vec2> polygon, float y0, float y1) {
    if (polygon.size() < 3) {
        return;
    }
    const glm::vec2 c = Centroid(polygon);
    // The winding decides which side of each edge is outside.
    float area = 0.0f;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const glm::vec2& a = polygon[i];
        const glm::vec2& b = polygon[(i + 1) % polygon.size()];
        // Twice the signed area, positive when the points run from x towards z.
        area += a.x * b.y - b.x * a.y;
    }
    const float turn = area >= 0.0f ? 1.0f : -1.0f;
    std::vector<glm::vec3> bottom;
    std::vector<glm::vec3> top;
    for (const glm::vec2& p : polygon) {
        bottom.emplace_back(p.x, y0, p.y);
        top.emplace_back(p.x, y1, p.y);
    }
    // The caps face down at y0 and up at y1, so y0 has to be the lower one. Fanning from the
    // centroid allows shapes that are not convex.
    Fan({c.x, y0, c.y}, bottom, {0.0f, -1.0f, 0.0f});
    Fan({c.x, y1, c.y}, top, {0.0f, 1.0f, 0.0f});
    for (size_t i = 0; i < polygon.size(); ++i) {
        const size_t j = (i + 1) % polygon.size();
        const glm::vec2 e = polygon[j] - polygon[i];
        const glm::vec3 quad[4] = {bottom[i], bottom[j], top[j], top[i]};
        // The edge turned by a right angle. For the square (0, 0), (2, 0), (2, 2), (0, 2) the
        // first edge gives (0, 0, -2), away from the interior; `turn` flips this for the opposite
        // order.
        Face(quad, glm::vec3(e.y, 0.0f, -e.x) * turn);
    }
}

void MeshAppender::Lathe(std::span<const glm::vec2> profile, int segments) {
    segments = std::max(3, segments);
    if (profile.size() < 2) {
        return;
    }
    for (size_t k = 0; k + 1 < profile.size(); ++k) {
        const glm::vec2 a = profile[k];
        const glm::vec2 b = profile[k + 1];
        const glm::vec2 d = b - a;
        const float length = glm::length(d);
        // A segment lying on the axis sweeps out no surface.
        if (length < kWeld || (a.x < kWeld && b.x < kWeld)) {
            continue;
        }
        // Outward normal of this profile segment in (radius, height).
        const glm::vec2 n2 = glm::vec2(d.y, -d.x) / length;
        // Each profile segment adds its own two rings, so normals are not shared across a profile
        // corner.
        const auto base = static_cast<uint32_t>(mesh_.positions.size());
        const auto stride = static_cast<uint32_t>(segments + 1);
        for (int ringIndex = 0; ringIndex < 2; ++ringIndex) {
            const glm::vec2 p = ringIndex == 0 ? a : b;
            // One column more than `segments`: the last comes round to the place of the first, so
            // the index loop below needs no wrap.
            for (int s = 0; s <= segments; ++s) {
                const float u = static_cast<float>(s) / static_cast<float>(segments);
                const float angle = u * 2.0f * math::kPi;
                const float ca = std::cos(angle);
                const float sa = std::sin(angle);
                const uint32_t index =
                    AddVertex({ca * p.x, p.y, sa * p.x}, {ca * n2.x, n2.y, sa * n2.x}, {});
                // Projected like the flat faces, so a pattern runs on across the parts.
                mesh_.uvs[index] = ProjectedUv(mesh_.positions[index], mesh_.normals[index]);
            }
        }
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            // i0 and i1 lie on ring a, i2 and i3 above them on ring b. With 8 segments the stride
            // is 9, so the first quad uses base + 0, 1, 9 and 10.
            const uint32_t i0 = base + s;
            const uint32_t i1 = i0 + 1;
            const uint32_t i2 = i0 + stride;
            const uint32_t i3 = i2 + 1;
            const float mid =
                (static_cast<float>(s) + 0.5f) / static_cast<float>(segments) * 2.0f * math::kPi;
            const glm::vec3 out =
                normalMatrix_ * glm::vec3(std::cos(mid) * n2.x, n2.y, std::sin(mid) * n2.x);
            // On the axis a ring's points coincide, so the triangle with two corners there has no
            // area and is left out.
            if (a.x >= kWeld) {
                Triangle(i0, i1, i3, out);
            }
            if (b.x >= kWeld) {
                Triangle(i0, i3, i2, out);
            }
        }
    }
}

void MeshAppender::Cylinder(float radius, float y0, float y1, int segments) {
    // The profile runs from the axis along the bottom, up the wall and back to the axis, which
    // closes both ends. It needs y0 below y1 for the normals to point outwards.
    const glm::vec2 profile[4] = {{0.0f, y0}, {radius, y0}, {radius, y1}, {0.0f, y1}};
    Lathe(profile, segments);
}

void MeshAppender::Finish() {
    // Parts appended since the last MarkDirty are not in the bounds or the version until this
    // call; one call covers them all.
    mesh_.MarkDirty();
}

}  // namespace engine
