/*
 * Builds procedural meshes by appending positions, normals, texture coordinates and triangle
 * indices to a new Mesh. Shared helpers add quads, revolved surfaces and discs; capsules, planes
 * and terrain fill their grids directly. A helper offsets its indices by the vertex count it
 * finds, so several can append to one mesh in turn. The three vertex arrays must grow together,
 * since one index addresses them all.
 */
#include "platform/render/MeshBuilder.h"

#include "platform/core/MathUtil.h"

#include <cmath>

namespace engine {

namespace {

void AddQuad(Mesh& m, const glm::vec3& corner, const glm::vec3& du, const glm::vec3& dv,
             const glm::vec3& normal) {
    // Read before the pushes, so the indices below refer to this quad: the second face of a box
    // starts at 4.
    const auto base = static_cast<uint32_t>(m.positions.size());
    m.positions.push_back(corner);
    m.positions.push_back(corner + du);
    m.positions.push_back(corner + du + dv);
    m.positions.push_back(corner + dv);
    m.uvs.insert(m.uvs.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    for (int i = 0; i < 4; ++i) {
        m.normals.push_back(normal);
    }
    // Wind so that cross(b - a, c - a) points along the normal.
    if (glm::dot(glm::cross(du, dv), normal) >= 0.0f) {
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    } else {
        // The +Z face of Box lands here: du is -X and dv is +Y, so their cross product points to
        // -Z, against the normal. Swapping the last two corners of both triangles turns them
        // round.
        m.indices.insert(m.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
}

// Grid of (segments + 1) x (rings + 1) vertices from a profile: for ring r, the profile gives
// radius and height; normals from the profile's direction.
void AddRevolved(Mesh& m, int segments, int rings, float (*radius)(float, const float*),
                 float (*height)(float, const float*),
                 glm::vec3 (*normal)(float, float, const float*), const float* params) {
    // The callbacks are plain function pointers, so the lambdas passed in cannot capture and get
    // their sizes through params. Both counts are divisors below and must be at least 1.
    const auto base = static_cast<uint32_t>(m.positions.size());
    for (int r = 0; r <= rings; ++r) {
        const float v = static_cast<float>(r) / static_cast<float>(rings);
        // One vertex more than there are segments: the last shares its place with the first but
        // has u = 1 instead of 0, so the texture does not run backwards across the closing strip.
        for (int s = 0; s <= segments; ++s) {
            const float u = static_cast<float>(s) / static_cast<float>(segments);
            const float a = u * 2.0f * math::kPi;
            const float rad = radius(v, params);
            m.positions.emplace_back(std::cos(a) * rad, height(v, params), std::sin(a) * rad);
            m.normals.push_back(normal(v, a, params));
            m.uvs.emplace_back(u, v);
        }
    }
    const auto stride = static_cast<uint32_t>(segments + 1);
    for (uint32_t r = 0; r < static_cast<uint32_t>(rings); ++r) {
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            const uint32_t i0 = base + r * stride + s;
            const uint32_t i1 = i0 + 1;
            const uint32_t i2 = i0 + stride;
            const uint32_t i3 = i2 + 1;
            // i0 to i2 climbs one ring and i0 to i1 turns from +X towards +Z, so the faces point
            // away from the axis. This relies on height growing with v; a falling profile would
            // turn the surface inside out.
            m.indices.insert(m.indices.end(), {i0, i2, i1, i1, i2, i3});
        }
    }
}

// Fans triangles around a centre vertex. The rim gets its own vertices, because the side of a
// cylinder or dome needs different normals at the same places. The uvs map the disc onto the
// circle inscribed in the unit square.
void AddDisc(Mesh& m, float radius, float y, bool up, int segments) {
    const auto center = static_cast<uint32_t>(m.positions.size());
    const glm::vec3 n(0.0f, up ? 1.0f : -1.0f, 0.0f);
    m.positions.emplace_back(0.0f, y, 0.0f);
    m.normals.push_back(n);
    m.uvs.emplace_back(0.5f, 0.5f);
    for (int s = 0; s <= segments; ++s) {
        const float a = static_cast<float>(s) / static_cast<float>(segments) * 2.0f * math::kPi;
        m.positions.emplace_back(std::cos(a) * radius, y, std::sin(a) * radius);
        m.normals.push_back(n);
        m.uvs.emplace_back(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a));
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
        const uint32_t a = center + 1 + s;
        if (up) {
            m.indices.insert(m.indices.end(), {center, a + 1, a});
        } else {
            m.indices.insert(m.indices.end(), {center, a, a + 1});
        }
    }
}

// Must come after the arrays are filled, as it flags the mesh as changed.
std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> mesh) {
    mesh->MarkDirty();
    return mesh;
}

}  // namespace

// Uses 24 vertices rather than 8, because a corner needs a different normal for each of the three
// faces that meet there.
std::shared_ptr<Mesh> MeshBuilder::Box(const glm::vec3& size) {
    auto m = std::make_shared<Mesh>("box");
    const glm::vec3 h = size * 0.5f;
    const glm::vec3 x(size.x, 0, 0), y(0, size.y, 0), z(0, 0, size.z);
    AddQuad(*m, {h.x, -h.y, h.z}, -x, y, {0, 0, 1});    // +Z
    AddQuad(*m, {-h.x, -h.y, -h.z}, x, y, {0, 0, -1});  // -Z
    AddQuad(*m, {h.x, -h.y, -h.z}, z, y, {1, 0, 0});    // +X
    AddQuad(*m, {-h.x, -h.y, h.z}, -z, y, {-1, 0, 0});  // -X
    AddQuad(*m, {-h.x, h.y, -h.z}, x, z, {0, 1, 0});    // +Y
    AddQuad(*m, {-h.x, -h.y, h.z}, x, -z, {0, -1, 0});  // -Y
    return Finish(m);
}

std::shared_ptr<Mesh> MeshBuilder::Cylinder(float radius, float height, int segments) {
    auto m = std::make_shared<Mesh>("cylinder");
    // Fewer than three segments enclose no volume. The side and both discs must share the clamped
    // count for their rims to meet.
    segments = segments < 3 ? 3 : segments;
    const float params[2] = {radius, height};
    AddRevolved(
        *m, segments, 1, [](float, const float* p) { return p[0]; },
        [](float v, const float* p) { return (v - 0.5f) * p[1]; },
        [](float, float a, const float*) { return glm::vec3(std::cos(a), 0.0f, std::sin(a)); },
        params);
    AddDisc(*m, radius, height * 0.5f, true, segments);
    AddDisc(*m, radius, -height * 0.5f, false, segments);
    return Finish(m);
}

std::shared_ptr<Mesh> MeshBuilder::Sphere(float radius, int segments, int rings) {
    auto m = std::make_shared<Mesh>("sphere");
    const float params[1] = {radius};
    // v runs from the bottom pole to the top one. At a pole the radius shrinks to about zero, so
    // one triangle of each quad there has practically no area. The defaults give 25 * 17 = 425
    // vertices.
    AddRevolved(
        *m, segments < 3 ? 3 : segments, rings < 2 ? 2 : rings,
        [](float v, const float* p) { return std::sin(v * math::kPi) * p[0]; },
        [](float v, const float* p) { return -std::cos(v * math::kPi) * p[0]; },
        [](float v, float a, const float*) {
            const float s = std::sin(v * math::kPi);
            return glm::vec3(std::cos(a) * s, -std::cos(v * math::kPi), std::sin(a) * s);
        },
        params);
    return Finish(m);
}

std::shared_ptr<Mesh> MeshBuilder::Dome(float radius, int segments, int rings) {
    auto m = std::make_shared<Mesh>("dome");
    segments = segments < 3 ? 3 : segments;
    const float params[1] = {radius};
    // From the equator (v = 0) to the top (v = 1).
    AddRevolved(
        *m, segments, rings < 1 ? 1 : rings,
        [](float v, const float* p) { return std::cos(v * 0.5f * math::kPi) * p[0]; },
        [](float v, const float* p) { return std::sin(v * 0.5f * math::kPi) * p[0]; },
        [](float v, float a, const float*) {
            const float c = std::cos(v * 0.5f * math::kPi);
            return glm::vec3(std::cos(a) * c, std::sin(v * 0.5f * math::kPi), std::sin(a) * c);
        },
        params);
    // Closes the underside, which the revolved part leaves open.
    AddDisc(*m, radius, 0.0f, false, segments);
    return Finish(m);
}

std::shared_ptr<Mesh> MeshBuilder::Capsule(float radius, float height, int segments, int rings) {
    auto m = std::make_shared<Mesh>("capsule");
    segments = segments < 3 ? 3 : segments;
    rings = rings < 1 ? 1 : rings;
    // Half the length of the straight side: 2 * 0.5 - 0.5 = 0.5 by default. A height under twice
    // the radius gives 0, and the result is a full sphere of that radius.
    const float half = std::max(0.0f, height * 0.5f - radius);
    // Rings 0..rings form the lower hemisphere, rings+1..2*rings+1 the upper one; the band
    // between the two equator rings is the straight side.
    const int total = 2 * rings + 1;
    for (int r = 0; r <= total; ++r) {
        const bool upper = r > rings;
        // The equator appears twice. With rings = 8, both r = 8 and r = 9 give t = 8 / 16 = 0.5,
        // so the two rows share their normals and differ by the offset alone, which keeps the side
        // vertical.
        const float t = static_cast<float>(upper ? r - 1 : r) / static_cast<float>(2 * rings);
        const float polar = t * math::kPi;
        const float s = std::sin(polar);
        const float c = -std::cos(polar);
        for (int i = 0; i <= segments; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(segments);
            const float a = u * 2.0f * math::kPi;
            const glm::vec3 n(std::cos(a) * s, c, std::sin(a) * s);
            m->positions.push_back(n * radius + glm::vec3(0.0f, upper ? half : -half, 0.0f));
            m->normals.push_back(n);
            // v counts rows, not distance, so the straight side takes a single 1 / total step of
            // the texture whatever its length.
            m->uvs.emplace_back(u, static_cast<float>(r) / static_cast<float>(total));
        }
    }
    const auto stride = static_cast<uint32_t>(segments + 1);
    for (uint32_t r = 0; r < static_cast<uint32_t>(total); ++r) {
        for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i) {
            const uint32_t i0 = r * stride + i;
            const uint32_t i2 = i0 + stride;
            m->indices.insert(m->indices.end(), {i0, i2, i0 + 1, i0 + 1, i2, i2 + 1});
        }
    }
    return Finish(m);
}

std::shared_ptr<Mesh> MeshBuilder::Plane(float width, float depth, int divisions) {
    auto m = std::make_shared<Mesh>("plane");
    divisions = divisions < 1 ? 1 : divisions;
    const auto n = static_cast<uint32_t>(divisions);
    for (uint32_t j = 0; j <= n; ++j) {
        for (uint32_t i = 0; i <= n; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(n);
            const float v = static_cast<float>(j) / static_cast<float>(n);
            m->positions.emplace_back((u - 0.5f) * width, 0.0f, (v - 0.5f) * depth);
            m->normals.emplace_back(0.0f, 1.0f, 0.0f);
            m->uvs.emplace_back(u, v);
        }
    }
    for (uint32_t j = 0; j < n; ++j) {
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t a = j * (n + 1) + i;
            const uint32_t b = a + n + 1;
            // a to b leads along +Z and a to a + 1 along +X; Z cross X is +Y, so the faces look
            // up.
            m->indices.insert(m->indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    }
    return Finish(m);
}

std::shared_ptr<Mesh> MeshBuilder::Quad() {
    auto m = std::make_shared<Mesh>("quad");
    AddQuad(*m, {-0.5f, -0.5f, 0.0f}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});
    return Finish(m);
}

std::shared_ptr<Mesh> MeshBuilder::Terrain(const std::vector<float>& heights, int columns, int rows,
                                           float cellSize) {
    auto m = std::make_shared<Mesh>("terrain");
    // A grid that is too small or short of samples yields an empty mesh, not null. Surplus heights
    // are ignored.
    if (columns < 2 || rows < 2 || heights.size() < static_cast<size_t>(columns * rows)) {
        return Finish(m);
    }
    // Clamps to the grid, so border vertices can ask for neighbours outside it.
    auto h = [&](int c, int r) {
        c = c < 0 ? 0 : (c >= columns ? columns - 1 : c);
        r = r < 0 ? 0 : (r >= rows ? rows - 1 : r);
        return heights[static_cast<size_t>(r * columns + c)];
    };
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            m->positions.emplace_back(static_cast<float>(c) * cellSize, h(c, r),
                                      static_cast<float>(r) * cellSize);
            // For a surface y = h(x, z) the upward normal is (-dh/dx, 1, -dh/dz): a rise of 1 per
            // unit along x gives (-1, 1, 0) before normalising. cellSize must not be zero.
            const float dx = (h(c + 1, r) - h(c - 1, r)) / (2.0f * cellSize);
            const float dz = (h(c, r + 1) - h(c, r - 1)) / (2.0f * cellSize);
            m->normals.push_back(glm::normalize(glm::vec3(-dx, 1.0f, -dz)));
            // The uvs count cells and pass beyond 1: three columns have u = 0, 1 and 2.
            m->uvs.emplace_back(static_cast<float>(c), static_cast<float>(r));
        }
    }
    const auto cols = static_cast<uint32_t>(columns);
    for (uint32_t r = 0; r + 1 < static_cast<uint32_t>(rows); ++r) {
        for (uint32_t c = 0; c + 1 < cols; ++c) {
            const uint32_t a = r * cols + c;
            const uint32_t b = a + cols;
            m->indices.insert(m->indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    }
    return Finish(m);
}

}  // namespace engine
