/*
 * Builds the parts of tanks and scenery in code: hulls, turrets, guns, wheels, tracks, rocks,
 * trees and houses. A builder first turns its parameters into a name and returns the mesh stored
 * under it, if there is one. Otherwise it fills a new mesh through a MeshAppender, calls Finish
 * and stores the result in the global RenderResources. The appender's transform and colour act as
 * running state, so they are set ahead of the parts they are meant for and put back afterwards.
 * Vehicles have Y up and +Z to the front, and side outlines are given as (z, y) pairs.
 */
#include "platform/render/MeshKit.h"

#include "platform/core/MathUtil.h"
#include "platform/core/Random.h"
#include "platform/render/MeshAppender.h"
#include "platform/render/RenderResources.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <vector>

namespace engine {

namespace {

// A cache name from a kind and its parameters: equal looks give equal names.
std::string Key(const char* kind, std::initializer_list<double> values) {
    // Key("roadwheel", {0.35, 0.2}) gives "kit/roadwheel(0.35,0.2)". Whatever changes the look of
    // a mesh must be among the values, or a builder would return the mesh made first for other
    // settings. Values that agree to four significant digits print alike and so share a name.
    std::string key = "kit/";
    key += kind;
    key += '(';
    char buffer[32];
    bool first = true;
    for (double v : values) {
        std::snprintf(buffer, sizeof buffer, first ? "%.4g" : ",%.4g", v);
        key += buffer;
        first = false;
    }
    key += ')';
    return key;
}

// Gives a complete name of its own, which the builders append to theirs as a suffix.
std::string ColorKey(const glm::vec4& c) {
    return Key("c", {c.r, c.g, c.b, c.a});
}

glm::mat4 Translate(const glm::vec3& at) {
    return glm::translate(glm::mat4(1.0f), at);
}

glm::mat4 Rotate(const glm::mat4& m, float degrees, const glm::vec3& axis) {
    return glm::rotate(m, degrees * math::kDeg2Rad, axis);
}

// Turns a part built along Y so that it runs along +Z.
glm::mat4 AlongZ(const glm::vec3& at) {
    // A quarter turn about X takes +Y to +Z, so heights along the part become distances in front
    // of `at`: a cylinder from 0 to 0.3 ends 0.3 ahead of it.
    return Rotate(Translate(at), 90.0f, {1.0f, 0.0f, 0.0f});
}

// Unit icosphere, `subdivisions` times split, as triangles of unit vectors.
void Icosphere(int subdivisions, std::vector<std::array<glm::vec3, 3>>& out) {
    // The golden ratio. The twelve corners are the sign changes and rotations of (1, t, 0), which
    // form a regular icosahedron once normalised.
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    const glm::vec3 v[12] = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0},
                             {0, -1, t}, {0, 1, t}, {0, -1, -t}, {0, 1, -t},
                             {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    const int f[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                          {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                          {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                          {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    out.clear();
    for (const auto& tri : f) {
        out.push_back(
            {glm::normalize(v[tri[0]]), glm::normalize(v[tri[1]]), glm::normalize(v[tri[2]])});
    }
    // A pass splits each triangle into four, so the count is 20 * 4^subdivisions: one pass gives
    // 80 and two give 320.
    for (int s = 0; s < subdivisions; ++s) {
        std::vector<std::array<glm::vec3, 3>> next;
        next.reserve(out.size() * 4);
        for (const auto& tri : out) {
            // Edge midpoints lie inside the sphere, so they are pushed back out to unit length.
            // Neighbouring triangles compute the same midpoint from the same two ends, which
            // leaves no cracks.
            const glm::vec3 a = glm::normalize(tri[0] + tri[1]);
            const glm::vec3 b = glm::normalize(tri[1] + tri[2]);
            const glm::vec3 c = glm::normalize(tri[2] + tri[0]);
            // The three corner triangles and the middle one keep the turning direction of their
            // parent.
            next.push_back({tri[0], a, c});
            next.push_back({tri[1], b, a});
            next.push_back({tri[2], c, b});
            next.push_back({a, b, c});
        }
        out.swap(next);
    }
}

// A lumpy blob: an icosphere pushed in and out by a few seeded waves, faceted, each face
// shaded a little differently around `color`. Star-shaped about its centre.
void AppendBlob(MeshAppender& out, const glm::mat4& placement, int subdivisions, float lumpiness,
                float flatBase, const glm::vec4& color, float shadeJitter, Random& rng) {
    struct Wave {
        glm::vec3 direction;
        float frequency;
        float phase;
        float amplitude;
    };
    // The waves are drawn before the face shades from the same generator. Changing the number or
    // order of draws changes the shape that a given seed produces.
    Wave waves[5];
    for (Wave& w : waves) {
        // The small push along Z keeps a draw of three zeros from being normalised as a zero
        // vector.
        w.direction = glm::normalize(
            glm::vec3(rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f)) +
            glm::vec3(0.0f, 0.0f, 1e-3f));
        w.frequency = rng.Range(1.5f, 3.5f);
        w.phase = rng.Range(0.0f, 6.28f);
        w.amplitude = rng.Range(0.4f, 1.0f);
    }
    // Depends on the direction alone, so corners shared by several faces land on the same point
    // and the blob stays closed. The five waves together move the radius by at most 5 * 0.12 *
    // lumpiness: with 0.55 it stays between 0.67 and 1.33.
    auto shape = [&](const glm::vec3& unit) {
        float r = 1.0f;
        for (const Wave& w : waves) {
            r += lumpiness * w.amplitude * 0.12f *
                 std::sin(glm::dot(w.direction, unit) * w.frequency + w.phase);
        }
        glm::vec3 p = unit * r;
        // Flattens whatever hangs below -flatBase into a level underside, measured before the
        // placement is applied.
        p.y = std::max(p.y, -flatBase);
        return p;
    };
    std::vector<std::array<glm::vec3, 3>> tris;
    Icosphere(subdivisions, tris);
    // The placement and the last face's colour remain set on the appender, so a part added after a
    // blob has to set its own.
    out.SetTransform(placement);
    for (const auto& tri : tris) {
        const glm::vec3 face[3] = {shape(tri[0]), shape(tri[1]), shape(tri[2])};
        const float shade = 1.0f + rng.Range(-shadeJitter, shadeJitter);
        out.SetColor(glm::vec4(glm::vec3(color) * shade, color.a));
        // The centre of the face doubles as its outward direction. That works because the blob
        // surrounds its own origin and is star-shaped about it.
        out.Face(face, (face[0] + face[1] + face[2]) / 3.0f);
    }
}

// Convex hull of points in (z, y), counter-clockwise (monotone chain).
std::vector<glm::vec2> ConvexHull(std::vector<glm::vec2> points) {
    // Sorted by z, with ties broken by y. The list is taken by value, so the caller's order is
    // left alone. At least one point is required, as size() - 1 would wrap round on an empty list;
    // TrackBelt returns before calling with none.
    std::sort(points.begin(), points.end(), [](const glm::vec2& a, const glm::vec2& b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    auto cross = [](const glm::vec2& o, const glm::vec2& a, const glm::vec2& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    std::vector<glm::vec2> hull(points.size() * 2);
    size_t k = 0;
    for (const glm::vec2& p : points) {
        // Drops the last point while it makes no left turn. Zero counts too, so duplicates and
        // points on a straight run disappear: of (0, 0), (1, 0) and (2, 0) the middle one goes.
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0.0f) {
            --k;
        }
        hull[k++] = p;
    }
    // Walks back for the upper chain, starting at the last point but one because the last is
    // already in the hull. `lower` stops the pops from eating into the finished lower chain. The
    // test comes before the decrement, so the unsigned index ends cleanly at 0.
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 0.0f) {
            --k;
        }
        hull[k++] = points[i];
    }
    // The upper chain ends on the starting point again, so that repeat is cut off.
    hull.resize(k > 1 ? k - 1 : k);
    return hull;
}

}  // namespace

// A null result tells the builder that it has to make the mesh.
std::shared_ptr<Mesh> MeshKit::Cached(const std::string& key) {
    return RenderResources::Global().FindMesh(key);
}

// Called after Finish, so that lookups by name find completed meshes. Returning the mesh lets a
// builder store and return in one step.
std::shared_ptr<Mesh> MeshKit::Store(const std::string& key, std::shared_ptr<Mesh> mesh) {
    RenderResources::Global().AddMesh(key, mesh);
    return mesh;
}

std::shared_ptr<Mesh> MeshKit::BevelBox(const glm::vec3& size, float bevel) {
    const std::string key = Key("bevelbox", {size.x, size.y, size.z, bevel});
    if (auto mesh = Cached(key)) {
        return mesh;
    }
    auto mesh = std::make_shared<Mesh>();
    MeshAppender out(*mesh);
    out.BevelBox(glm::vec3(0.0f), size, bevel);
    out.Finish();
    return Store(key, mesh);
}

// The belly lies at y = 0 and the hull is centred on x and z. Two side profiles form the body: a
// narrow one between the tracks and a wider one above them. Fenders, boxes, optional skirts and
// dark fittings are then placed from the same derived edges, so they follow when the shape
// changes.
std::shared_ptr<Mesh> MeshKit::Hull(const HullShape& s) {
    const std::string key =
        Key("hull", {s.length, s.width, s.height, s.fenderHeight, s.trackWidth, s.glacisSlope,
                     s.lowerSlope, s.rearSlope, s.sideTaper, s.sideSkirts ? 1.0 : 0.0, s.uvScale}) +
        ColorKey(s.fittingColor);
    if (auto mesh = Cached(key)) {
        return mesh;
    }
    auto mesh = std::make_shared<Mesh>();
    MeshAppender out(*mesh);
    out.SetUvScale(s.uvScale);
    const float halfL = s.length * 0.5f;
    const float halfW = s.width * 0.5f;
    // Keeps the fender under the deck. std::clamp needs its lower bound not to exceed the upper,
    // so the height must be at least 0.125.
    const float fender = std::clamp(s.fenderHeight, 0.1f, s.height * 0.8f);
    // The height at which the lower front plate and the glacis meet; both profiles use it at
    // halfL, so the front edge lines up.
    const float nose = fender + 0.08f;
    // Horizontal run of a plate that climbs `rise` at an angle measured from the vertical: 0.5 at
    // 60 degrees gives 0.5 * 1.732 = 0.866. The limit of 80 degrees keeps the tangent from growing
    // without bound near 90.
    auto slopeRun = [](float rise, float degrees) {
        return rise * std::tan(std::clamp(degrees, 0.0f, 80.0f) * math::kDeg2Rad);
    };

    // Lower hull between the tracks, with the lower front plate.
    const float lowFront = std::max(0.0f, halfL - slopeRun(nose, s.lowerSlope));
    const glm::vec2 lower[4] = {
        {-halfL + 0.3f, 0.0f}, {lowFront, 0.0f}, {halfL, nose}, {-halfL, nose}};
    // Leaves room for the track and a 0.04 gap on both sides, with a minimum so that wide tracks
    // cannot use up the hull.
    const float lowHalfW = std::max(0.2f, halfW - s.trackWidth - 0.04f);
    out.SideProfile(lower, lowHalfW, lowHalfW, nose);

    // Upper hull over the tracks: sloped glacis, deck, rear plate; the sides lean in.
    const float rearMid = fender + (s.height - fender) * 0.35f;
    // The limits keep the outline in order along z: the glacis ends no farther back than 0.3 *
    // halfL behind the middle, and the deck behind it is at least 0.5 long. With length 6, nose
    // 0.9, height 1.4 and a 60 degree glacis, glacisTop is 3 - 0.866 = 2.134.
    const float glacisTop =
        std::max(-halfL * 0.3f, halfL - slopeRun(s.height - nose, s.glacisSlope));
    const float rearTop =
        std::min(glacisTop - 0.5f, -halfL + slopeRun(s.height - rearMid, s.rearSlope));
    const glm::vec2 upper[6] = {{-halfL, fender},      {halfL, fender},     {halfL, nose},
                                {glacisTop, s.height}, {rearTop, s.height}, {-halfL, rearMid}};
    const float upperHalfW = halfW - 0.06f;
    // Half width lost per unit of height. The first width passed is carried down to height 0, so
    // that a straight line to the second passes through upperHalfW at the fender. With fender 1,
    // height 2 and taper 0.2, the widths are upperHalfW + 0.2 at 0, upperHalfW at 1 and upperHalfW
    // - 0.2 at 2.
    const float lean = s.sideTaper / std::max(0.1f, s.height - fender);
    out.SideProfile(upper, upperHalfW + lean * fender, upperHalfW - s.sideTaper, s.height);

    // Fenders: thin plates over the tracks running past both ends of the hull.
    for (float side : {-1.0f, 1.0f}) {
        // The top face is level with `fender`. Shifted forward by 0.05, the plate reaches 0.175
        // past the front and 0.075 past the rear.
        out.Box({side * (halfW - s.trackWidth * 0.5f), fender - 0.02f, 0.05f},
                {s.trackWidth + 0.02f, 0.04f, s.length + 0.25f});
    }
    // Stowage boxes on the fenders behind the glacis.
    for (float side : {-1.0f, 1.0f}) {
        out.BevelBox({side * (halfW - 0.09f), fender + 0.14f, -halfL * 0.35f},
                     {0.14f, 0.26f, s.length * 0.22f}, 0.03f);
    }
    if (s.sideSkirts) {
        for (float side : {-1.0f, 1.0f}) {
            out.BevelBox({side * (halfW + 0.03f), fender - 0.2f, 0.0f},
                         {0.05f, 0.42f, s.length - 0.5f}, 0.015f);
        }
    }

    // Dark fittings: driver's vision block on the glacis, grille on the deck, exhausts,
    // headlights and tow hooks.
    out.SetColor(s.fittingColor);
    const glm::vec3 glacisLow(0.0f, nose, halfL);
    const glm::vec3 glacisHigh(0.0f, s.height, glacisTop);
    const glm::vec3 visorAt =
        glm::mix(glacisLow, glacisHigh, 0.72f) + glm::vec3(-halfW * 0.4f, 0, 0);
    // glacisSlope is measured from the vertical, so the plate's normal is tilted 90 - glacisSlope
    // degrees from +Y towards +Z. At 60 degrees the block turns by 30 and its thin side lies flat
    // on the plate.
    out.SetTransform(Rotate(Translate(visorAt), 90.0f - s.glacisSlope, {1.0f, 0.0f, 0.0f}));
    out.BevelBox(glm::vec3(0.0f), {0.55f, 0.1f, 0.2f}, 0.03f);
    out.SetTransform(glm::mat4(1.0f));
    const float deckZ = (rearTop + glacisTop) * 0.5f;
    // Engine grilles: two slatted panels on the rear deck.
    for (float side : {-1.0f, 1.0f}) {
        for (int slat = 0; slat < 4; ++slat) {
            // Takes the farther back of two positions, one measured from the deck's middle and one
            // from its rear edge. Slats 0.08 deep at steps of 0.16 leave gaps as wide as
            // themselves.
            const float z = std::min(deckZ - 0.6f, rearTop + s.length * 0.12f) +
                            static_cast<float>(slat) * 0.16f;
            out.Box({side * s.width * 0.14f, s.height + 0.02f, z}, {s.width * 0.22f, 0.04f, 0.08f});
        }
    }
    for (float side : {-1.0f, 1.0f}) {
        // The exhaust runs from 0.25 behind the rear end to 0.05 in front of it. The headlight
        // below ends at halfL + 0.17, just short of the fender's front edge.
        out.SetTransform(AlongZ({side * halfW * 0.45f, rearMid + 0.12f, -halfL - 0.25f}));
        out.Cylinder(0.09f, 0.0f, 0.3f, 10);
        out.SetTransform(
            AlongZ({side * (halfW - s.trackWidth * 0.5f), fender + 0.1f, halfL + 0.05f}));
        out.Cylinder(0.08f, 0.0f, 0.12f, 10);
        out.SetTransform(glm::mat4(1.0f));
        // Height and depth use the same fraction, 0.45, of the lower front plate, so the hook sits
        // on its slope whatever the angle; the extra 0.06 brings it forward.
        out.Box(
            {side * lowHalfW * 0.6f, nose * 0.45f, lowFront + (halfL - lowFront) * 0.45f + 0.06f},
            {0.12f, 0.12f, 0.14f});
    }
    out.Finish();
    return Store(key, mesh);
}

std::shared_ptr<Mesh> MeshKit::Turret(const TurretShape& s) {
    const std::string key =
        Key("turret", {s.length, s.width, s.height, static_cast<double>(s.style), s.rearReach,
                       s.cupola ? 1.0 : 0.0, s.uvScale}) +
        ColorKey(s.fittingColor);
    if (auto mesh = Cached(key)) {
        return mesh;
    }
    auto mesh = std::make_shared<Mesh>();
    MeshAppender out(*mesh);
    out.SetUvScale(s.uvScale);
    const float w = s.width * 0.5f;
    const float h = s.height;
    // The origin is the point the turret is placed by, and rearReach is the share of the length
    // behind it: length 4 with 0.4 runs from z = -1.6 to 2.4.
    const float zf = s.length * (1.0f - s.rearReach);
    const float zb = -s.length * s.rearReach;
    const float L = s.length;
    // `plan` is the outline seen from above in (x, z), and `levels` pairs a height with the scale
    // of the outline there. The three styles list their outlines the same way round, from the
    // front over +X to the back; a new style should do likewise.
    std::vector<glm::vec2> plan;
    std::vector<glm::vec2> levels;
    float roofScale = 0.8f;
    switch (s.style) {
        case TurretStyle::Rounded: {
            const float zc = (zf + zb) * 0.5f;
            for (int i = 0; i < 18; ++i) {
                const float a = static_cast<float>(i) / 18.0f * 2.0f * math::kPi;
                // Fuller at the back, tapering to the front like a cast turret.
                const float reach = std::cos(a) > 0.0f ? 1.0f : 0.92f;
                plan.emplace_back(std::sin(a) * w * (std::cos(a) > 0.0f ? 0.9f : 1.0f),
                                  zc + std::cos(a) * L * 0.5f * reach);
            }
            levels = {{0.0f, 0.86f}, {h * 0.3f, 1.0f}, {h * 0.72f, 0.92f}, {h, 0.68f}};
            // roofScale must equal the scale of the last level in each style, because the fittings
            // below use it to find the edges of the roof.
            roofScale = 0.68f;
            break;
        }
        case TurretStyle::Boxy:
            plan = {{0.72f * w, zf}, {w, zf - 0.12f * L},  {w, zb},
                    {-w, zb},        {-w, zf - 0.12f * L}, {-0.72f * w, zf}};
            levels = {{0.0f, 1.0f}, {h, 0.95f}};
            roofScale = 0.95f;
            break;
        case TurretStyle::Faceted:
        default:
            plan = {{0.42f * w, zf},  {w, zf - 0.32f * L},  {w, zb + 0.18f * L},  {0.75f * w, zb},
                    {-0.75f * w, zb}, {-w, zb + 0.18f * L}, {-w, zf - 0.32f * L}, {-0.42f * w, zf}};
            levels = {{0.0f, 0.94f}, {h * 0.32f, 1.0f}, {h, 0.8f}};
            roofScale = 0.8f;
            break;
    }
    out.Loft(plan, levels);

    // Roof fittings, kept inside the roof outline.
    const float rw = w * roofScale;
    const float zc = (zf + zb) * 0.5f;
    // Scales about the middle of the outline, not the origin: with z from -1.6 to 2.4 and a scale
    // of 0.8, the roof runs from -1.2 to 2.0.
    const float roofFront = zc + (zf - zc) * roofScale;
    const float roofBack = zc + (zb - zc) * roofScale;
    if (s.cupola) {
        const glm::vec2 cupola[6] = {{0.0f, 0.0f},  {0.34f, 0.0f}, {0.34f, 0.2f},
                                     {0.3f, 0.26f}, {0.12f, 0.3f}, {0.0f, 0.3f}};
        // Sunk 0.02 into the roof so that no gap shows beneath it.
        out.SetTransform(Translate({-rw * 0.45f, h - 0.02f, roofBack * 0.45f + zc * 0.55f}));
        out.Lathe(cupola, 14);
        out.SetColor(s.fittingColor);
        // The dark band is 0.01 wider than the cupola's wall, so the two surfaces do not coincide.
        out.Cylinder(0.35f, 0.1f, 0.16f, 14);
        out.SetColor(glm::vec4(1.0f));
    }
    // Loader's hatch and the gunner's sight.
    out.SetTransform(Translate({rw * 0.45f, h - 0.02f, zc - 0.1f}));
    out.Cylinder(0.28f, 0.0f, 0.07f, 12);
    out.SetTransform(glm::mat4(1.0f));
    out.SetColor(s.fittingColor);
    out.BevelBox({rw * 0.5f, h + 0.1f, roofFront - 0.35f}, {0.22f, 0.22f, 0.32f}, 0.03f);
    // Smoke dischargers on both cheeks: a row of three short tubes angled forward and up.
    for (float side : {-1.0f, 1.0f}) {
        for (int k = 0; k < 3; ++k) {
            glm::mat4 m = Translate(
                {side * w * 0.88f, h * 0.78f, zf - 0.4f * L + 0.11f * static_cast<float>(k)});
            // The transforms apply to the tube in reverse order: it first leans 55 degrees from
            // upright towards the front, then turns 20 degrees outwards on its own side, and is
            // moved into place last.
            m = Rotate(m, side * 20.0f, {0.0f, 1.0f, 0.0f});
            m = Rotate(m, 55.0f, {1.0f, 0.0f, 0.0f});
            out.SetTransform(m);
            out.Cylinder(0.04f, 0.0f, 0.16f, 8);
        }
    }
    out.SetTransform(glm::mat4(1.0f));
    out.SetColor(glm::vec4(1.0f));
    // Stowage basket on the rear.
    out.BevelBox({0.0f, h * 0.45f, zb - 0.16f}, {w * 1.5f, h * 0.5f, 0.34f}, 0.04f);
    // Whip antenna.
    out.SetColor(s.fittingColor);
    out.SetTransform(Translate({rw * 0.6f, h, roofBack + 0.2f}));
    // The antenna's foot ends at 0.12 and the whip starts at 0.1, so they overlap.
    out.Cylinder(0.06f, 0.0f, 0.12f, 8);
    out.Cylinder(0.01f, 0.1f, 1.3f, 5);
    out.Finish();
    return Store(key, mesh);
}

std::shared_ptr<Mesh> MeshKit::Mantlet(const GunShape& s) {
    const std::string key = Key(
        "mantlet", {s.calibre, static_cast<double>(s.mantlet), s.mantletWidth, s.mantletHeight});
    if (auto mesh = Cached(key)) {
        return mesh;
    }
    auto mesh = std::make_shared<Mesh>();
    MeshAppender out(*mesh);
    out.SetUvScale(0.25f);
    // A calibre of 0.1 gives a collar radius of 0.13; small guns get the minimum of 0.07.
    const float collar = std::max(0.07f, s.calibre * 1.3f);
    if (s.mantlet == TurretStyle::Rounded) {
        // A cast pot around the gun.
        const float r = s.mantletHeight * 0.55f;
        // The pot is turned about Y and then laid along the gun, where it covers z from -0.15 to
        // 0.35, the same range as the box in the other branch. The collar, from 0.2 to 0.62,
        // therefore emerges from either.
        const glm::vec2 pot[6] = {{0.0f, -0.15f},    {r, -0.15f},        {r, 0.05f},
                                  {r * 0.8f, 0.25f}, {r * 0.45f, 0.35f}, {0.0f, 0.35f}};
        out.SetTransform(AlongZ(glm::vec3(0.0f)));
        out.Lathe(pot, 18);
    } else {
        const float bevel = s.mantlet == TurretStyle::Boxy ? 0.02f : 0.08f;
        out.BevelBox({0.0f, 0.0f, 0.1f}, {s.mantletWidth, s.mantletHeight, 0.5f}, bevel);
        out.SetTransform(glm::mat4(1.0f));
    }
    out.SetTransform(AlongZ(glm::vec3(0.0f)));
    out.Cylinder(collar, 0.2f, 0.62f, 14);
    out.Finish();
    return Store(key, mesh);
}

std::shared_ptr<Mesh> MeshKit::Barrel(const GunShape& s) {
    const std::string key = Key(
        "barrel", {s.calibre, s.length, s.muzzleBrake ? 1.0 : 0.0, s.fumeExtractor ? 1.0 : 0.0});
    if (auto mesh = Cached(key)) {
        return mesh;
    }
    auto mesh = std::make_shared<Mesh>();
    MeshAppender out(*mesh);
    out.SetUvScale(0.25f);
    const float L = std::max(0.5f, s.length);
    const float bore = std::max(0.02f, s.calibre * 0.5f);
    const float muzzle = std::max(0.045f, s.calibre * 0.85f);
    const float breech = muzzle * 1.55f;
    // Radius of the tapering tube at a fraction t of its length, from breech at 0.12 to muzzle at
    // 1. With calibre 0.1 these are 0.132 and 0.085, and t = 0.56 gives about 0.108 halfway
    // between.
    auto radiusAt = [&](float t) { return breech + (muzzle - breech) * (t - 0.12f) / 0.88f; };
    // The outline of (radius, distance) points starts on the axis at the breech, follows the
    // outside to the muzzle and comes back through the bore. The points have to be added in that
    // order.
    std::vector<glm::vec2> profile = {
        {0.0f, 0.0f}, {breech * 1.15f, 0.0f}, {breech * 1.15f, 0.1f * L}, {breech, 0.12f * L}};
    if (s.fumeExtractor) {
        profile.insert(profile.end(), {{radiusAt(0.46f), 0.46f * L},
                                       {radiusAt(0.48f) * 1.5f, 0.49f * L},
                                       {radiusAt(0.6f) * 1.5f, 0.59f * L},
                                       {radiusAt(0.62f), 0.62f * L}});
    }
    // The length of the brake, at least 0.22: calibre 0.1 gives 0.3, which on a barrel 4 long
    // starts at 0.925 of the length.
    const float brake = s.muzzleBrake ? std::max(0.22f, s.calibre * 3.0f) : 0.0f;
    float rim = muzzle;
    if (s.muzzleBrake) {
        const float start = (L - brake) / L;
        profile.insert(profile.end(), {{radiusAt(start), L - brake},
                                       {muzzle * 1.7f, L - brake + 0.03f},
                                       {muzzle * 1.7f, L - 0.03f},
                                       {muzzle * 1.6f, L}});
        // The front face is wider with a brake, so the bore's limit below has to be taken from
        // this radius.
        rim = muzzle * 1.6f;
    } else {
        profile.push_back({muzzle, L});
    }
    // The open bore, dark inside.
    const float depth = std::min(0.6f, 0.15f * L);
    // Limiting the bore to 0.8 of the rim leaves a visible wall even on thick calibres. The last
    // point returns to the axis and closes the bottom of the hole.
    profile.insert(profile.end(), {{std::min(bore, rim * 0.8f), L},
                                   {std::min(bore, rim * 0.8f), L - depth},
                                   {0.0f, L - depth}});
    out.SetTransform(AlongZ(glm::vec3(0.0f)));
    out.Lathe(profile, 12);
    out.Finish();
    return Store(key, mesh);
}

// The wheel turns about Y. The raised hub stands out at the +Y end, so the two sides are not
// interchangeable.
std::shared_ptr<Mesh> MeshKit::RoadWheel(float radius, float width) {
    const std::string key = Key("roadwheel", {radius, width});
    if (auto mesh = Cached(key)) {
        return mesh;
    }
    auto mesh = std::make_shared<Mesh>();
    MeshAppender out(*mesh);
    out.SetUvScale(0.5f);
    const float R = radius;
    const float hw = width * 0.5f;
    // Rubber tyre: a ring, counter-clockwise in (radius, height).
    const glm::vec2 tyre[5] = {{0.78f * R, -hw},
                               {R, -hw + 0.12f * width},
                               {R, hw - 0.12f * width},
                               {0.78f * R, hw},
                               {0.78f * R, -hw}};
    out.SetColor({0.13f, 0.13f, 0.13f, 1.0f});
    out.Lathe(tyre, 12);
    // Dished steel disc with a raised hub.
    const glm::vec2 disc[6] = {{0.0f, -hw + 0.05f * width},     {0.79f * R, -hw + 0.05f * width},
                               {0.79f * R, hw - 0.15f * width}, {0.3f * R, hw - 0.04f * width},
                               {0.22f * R, hw + 0.14f * width}, {0.0f, hw + 0.14f * width}};
    out.SetColor(glm::vec4(1.0f));
    out.Lathe(disc, 12);
    out.Finish();
    return Store(key, mesh);
}

std::shared_ptr<Mesh> MeshKit::Sprocket(float radius, float width, int teeth) {
    // Clamped before the name is made, so 3 and 6 teeth share one mesh.
    teeth = std::clamp(teeth, 6, 24);
    const std::string key = Key("sprocket", {radius, width, static_cast<double>(teeth)});
    if (auto mesh = Cached(key)) {
        return mesh;
    }
    auto mesh = std::make_shared<Mesh>();
    MeshAppender out(*mesh);
    out.SetUvScale(0.5f);
    const float step = 2.0f * math::kPi / static_cast<float>(teeth);
    std::vector<glm::vec2> ring;
    auto at = [](float r, float a) { return glm::vec2(std::cos(a) * r, std::sin(a) * r); };
    for (int k = 0; k < teeth; ++k) {
        const float a = step * static_cast<float>(k);
        // Four points per tooth in order of rising angle: root, tip, tip, root. With 12 teeth the
        // step is 30 degrees, the tip spans 4.2 degrees to either side and the root 9.6, so
        // neighbouring teeth never overlap.
        ring.push_back(at(radius * 0.8f, a - 0.32f * step));
        ring.push_back(at(radius, a - 0.14f * step));
        ring.push_back(at(radius, a + 0.14f * step));
        ring.push_back(at(radius * 0.8f, a + 0.32f * step));
    }
    out.SetColor({0.3f, 0.29f, 0.27f, 1.0f});
    out.Prism(ring, -width * 0.3f, width * 0.3f);
    const float hw = width * 0.5f;
    // The hub is wider than the root circle, 0.82 against 0.8, and encloses the toothed disc's
    // thickness, so just the teeth show beyond it.
    const glm::vec2 hub[6] = {
        {0.0f, -hw},         {0.82f * radius, -hw},      {0.82f * radius, hw * 0.7f},
        {0.4f * radius, hw}, {0.4f * radius, hw * 1.2f}, {0.0f, hw * 1.2f}};
    out.SetColor(glm::vec4(1.0f));
    out.Lathe(hub, 12);
    out.Finish();
    return Store(key, mesh);
}

// Each circle holds a wheel's z, height and radius in x, y and z. The belt is the convex outline
// around all of them, so a wheel that lies inside that outline does not shape it.
std::shared_ptr<Mesh> MeshKit::TrackBelt(std::span<const glm::vec3> circles, float width,
                                         float thickness, float uPerMetre) {
    std::string key = Key("track", {width, thickness, uPerMetre});
    // One group per wheel. The order counts, so the same wheels listed differently give another
    // name.
    for (const glm::vec3& c : circles) {
        key += Key("w", {c.x, c.y, c.z});
    }
    if (auto mesh = Cached(key)) {
        return mesh;
    }
    auto mesh = std::make_shared<Mesh>();
    MeshAppender out(*mesh);
    // The inner face of the belt wraps the wheels: the hull of their circles.
    std::vector<glm::vec2> samples;
    for (const glm::vec3& c : circles) {
        for (int i = 0; i < 32; ++i) {
            const float a = static_cast<float>(i) / 32.0f * 2.0f * math::kPi;
            samples.emplace_back(c.x + std::cos(a) * c.z, c.y + std::sin(a) * c.z);
        }
    }
    // A circle adds 32 samples, so this is reached when there are no circles; the empty mesh is
    // stored like the others.
    if (samples.size() < 3) {
        out.Finish();
        return Store(key, mesh);
    }
    const std::vector<glm::vec2> inner = ConvexHull(samples);
    const size_t n = inner.size();
    std::vector<glm::vec2> outer(n);
    // One entry more than there are points: along[n] holds the full length of the loop.
    std::vector<float> along(n + 1, 0.0f);
    for (size_t i = 0; i < n; ++i) {
        const glm::vec2& prev = inner[(i + n - 1) % n];
        const glm::vec2& next = inner[(i + 1) % n];
        // Counter-clockwise loop: the outside is to the right of the direction of travel.
        const glm::vec2 d0 = glm::normalize(inner[i] - prev);
        const glm::vec2 d1 = glm::normalize(next - inner[i]);
        // Averages the right-hand normals of the two edges that meet here, so neighbouring belt
        // segments share their outer corner. On the bottom run travel is (1, 0) in (z, y) and the
        // normal is (0, -1), pointing at the ground.
        const glm::vec2 normal = glm::normalize(glm::vec2(d0.y, -d0.x) + glm::vec2(d1.y, -d1.x));
        outer[i] = inner[i] + normal * thickness;
        along[i + 1] = along[i] + glm::distance(inner[i], next);
    }
    // Whole repeats around the loop, so the tread has no seam.
    const float total = along[n];
    // A loop of 10.3 at 2 repeats per metre would need 20.6, which becomes 21, and uScale
    // stretches the texture to fit. At least one repeat is kept.
    const float repeats = std::max(1.0f, std::round(total * uPerMetre));
    const float uScale = repeats / std::max(total, 1e-3f);
    const float hw = width * 0.5f;
    auto p3 = [](float x, const glm::vec2& zy) { return glm::vec3(x, zy.y, zy.x); };
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        const float u0 = along[i] * uScale;
        // Uses i + 1 and not the wrapped j: on the closing segment along[j] is 0, which would run
        // the whole texture backwards over that one piece.
        const float u1 = along[i + 1] * uScale;
        const glm::vec2 edge = inner[j] - inner[i];
        // The right-hand normal of the edge, written out as (x, y, z) with z taken from the second
        // part.
        const glm::vec3 outward(0.0f, -edge.x, edge.y);
        const glm::vec3 tread[4] = {p3(-hw, outer[i]), p3(hw, outer[i]), p3(hw, outer[j]),
                                    p3(-hw, outer[j])};
        const glm::vec2 treadUv[4] = {{u0, 0.0f}, {u0, 1.0f}, {u1, 1.0f}, {u1, 0.0f}};
        out.Face(tread, treadUv, outward);
        const glm::vec3 back[4] = {p3(-hw, inner[i]), p3(hw, inner[i]), p3(hw, inner[j]),
                                   p3(-hw, inner[j])};
        out.Face(back, treadUv, -outward);
        for (float side : {-1.0f, 1.0f}) {
            const glm::vec3 rim[4] = {p3(side * hw, inner[i]), p3(side * hw, outer[i]),
                                      p3(side * hw, outer[j]), p3(side * hw, inner[j])};
            // The belt's edges borrow a thin strip of the tread texture, v from 0 to 0.06.
            const glm::vec2 rimUv[4] = {{u0, 0.0f}, {u0, 0.06f}, {u1, 0.06f}, {u1, 0.0f}};
            out.Face(rim, rimUv, {side, 0.0f, 0.0f});
        }
    }
    out.Finish();
    return Store(key, mesh);
}

std::shared_ptr<Mesh> MeshKit::Rock(int seed) {
    // The cast is needed, as an int variable does not convert to double inside braces.
    const std::string key = Key("rock", {static_cast<double>(seed)});
    if (auto mesh = Cached(key)) {
        return mesh;
    }
    auto mesh = std::make_shared<Mesh>();
    MeshAppender out(*mesh);
    out.SetUvScale(0.5f);
    Random rng(static_cast<uint64_t>(seed) * 7919u + 13u);
    // Lowers the blob to 0.72 of its height, so the flat underside cut at -0.45 ends up at -0.324.
    // The rock is about one unit in radius.
    const glm::mat4 squash = glm::scale(glm::mat4(1.0f), {1.0f, 0.72f, 1.0f});
    AppendBlob(out, squash, 1, 0.55f, 0.45f, glm::vec4(1.0f), 0.12f, rng);
    out.Finish();
    return Store(key, mesh);
}

std::shared_ptr<Mesh> MeshKit::Tree(int kind, float height, int seed) {
    const std::string key =
        Key("tree", {static_cast<double>(kind), height, static_cast<double>(seed)});
    if (auto mesh = Cached(key)) {
        return mesh;
    }
    auto mesh = std::make_shared<Mesh>();
    MeshAppender out(*mesh);
    Random rng(static_cast<uint64_t>(seed) * 104729u + 7u);
    const float H = height;
    const glm::vec4 bark{0.36f, 0.26f, 0.17f, 1.0f};
    // Any kind other than 0 gives the broadleaf tree.
    if (kind == 0) {
        // Conifer: a trunk under three stacked cones.
        out.SetColor(bark);
        // The trunk starts 0.3 below the origin, so it still meets the ground on a slope.
        out.Cylinder(H * 0.035f, -0.3f, H * 0.3f, 7);
        for (int k = 0; k < 3; ++k) {
            // The cones cover 0.2 to 0.65, 0.42 to 0.82 and 0.64 to 0.99 of the height. Each
            // starts below the tip of the one before, and their radii shrink from 0.24 to 0.12.
            const float base = H * (0.2f + 0.22f * static_cast<float>(k));
            const float top = base + H * (0.45f - 0.05f * static_cast<float>(k));
            const float r = H * 0.24f * (1.0f - 0.25f * static_cast<float>(k));
            const glm::vec2 cone[3] = {{0.0f, base}, {r, base}, {0.0f, top}};
            const float shade = rng.Range(0.85f, 1.1f);
            out.SetColor({0.16f * shade, 0.32f * shade, 0.17f * shade, 1.0f});
            out.Lathe(cone, 9);
        }
    } else {
        // Broadleaf: a trunk under a few lumpy crowns.
        out.SetColor(bark);
        out.Cylinder(H * 0.05f, -0.3f, H * 0.55f, 7);
        const glm::vec4 leaf{0.27f, 0.42f, 0.18f, 1.0f};
        for (int k = 0; k < 2; ++k) {
            const float a = rng.Range(0.0f, 6.28f);
            const float r = H * rng.Range(0.25f, 0.32f);
            const glm::vec3 at(std::cos(a) * H * 0.1f, H * rng.Range(0.6f, 0.75f),
                               std::sin(a) * H * 0.1f);
            // Scales the unit blob to the crown's radius, slightly flattened, before moving it off
            // the trunk's axis.
            glm::mat4 m = glm::scale(Translate(at), glm::vec3(r, r * 0.85f, r));
            AppendBlob(out, m, 1, 0.35f, 1.0f, leaf, 0.12f, rng);
        }
    }
    out.Finish();
    return Store(key, mesh);
}

std::shared_ptr<Mesh> MeshKit::House(const glm::vec3& size, float roofHeight,
                                     const glm::vec4& wallColor, const glm::vec4& roofColor,
                                     int seed) {
    const std::string key =
        Key("house", {size.x, size.y, size.z, roofHeight, static_cast<double>(seed)}) +
        ColorKey(wallColor) + ColorKey(roofColor);
    if (auto mesh = Cached(key)) {
        return mesh;
    }
    auto mesh = std::make_shared<Mesh>();
    MeshAppender out(*mesh);
    out.SetUvScale(0.5f);
    Random rng(static_cast<uint64_t>(seed) * 31337u + 1u);
    const float w = size.x;
    const float wallH = size.y;
    const float d = size.z;
    // Stone plinth that reaches into uneven ground, then the plastered walls.
    out.SetColor({wallColor.r * 0.55f, wallColor.g * 0.55f, wallColor.b * 0.55f, 1.0f});
    // Covers y from -0.8 to 0.2 and stands out 0.1 beyond the walls.
    out.Box({0.0f, -0.3f, 0.0f}, {w + 0.2f, 1.0f, d + 0.2f});
    out.SetColor(wallColor);
    out.Box({0.0f, wallH * 0.5f, 0.0f}, {w, wallH, d});
    // Gable ends in wall colour, roof slabs over them.
    const float overhang = 0.35f;
    // The triangle starts 0.01 inside the walls to close the joint, and its tip stays 0.05 under
    // the ridge so that it does not pierce the roof. The ridge runs along X.
    const glm::vec2 gable[3] = {
        {-d * 0.5f, wallH - 0.01f}, {d * 0.5f, wallH - 0.01f}, {0.0f, wallH + roofHeight - 0.05f}};
    out.SideProfile(gable, w * 0.5f, w * 0.5f, wallH + roofHeight);
    const float pitch = std::atan2(roofHeight, d * 0.5f);
    // Length of one slope from ridge to eaves: a depth of 8 and a roof height of 3 give sqrt(9 +
    // 16) = 5, with a pitch of 36.9 degrees.
    const float slant = std::sqrt(roofHeight * roofHeight + d * d * 0.25f);
    out.SetColor(roofColor);
    for (float side : {-1.0f, 1.0f}) {
        glm::mat4 m = Translate({0.0f, wallH + roofHeight * 0.5f, side * d * 0.25f});
        m = Rotate(m, side * pitch * math::kRad2Deg, {1.0f, 0.0f, 0.0f});
        out.SetTransform(m);
        // The slab is longer by the overhang and shifted outwards by half of it, so all the extra
        // length falls at the eaves and the upper end stays at the ridge. Its underside lies 0.01
        // above the slope.
        out.Box({0.0f, 0.08f, side * overhang * 0.5f},
                {w + overhang * 2.0f, 0.14f, slant + overhang});
    }
    out.SetTransform(glm::mat4(1.0f));
    // Chimney through one slope.
    out.SetColor({0.5f, 0.3f, 0.24f, 1.0f});
    // Drawn before the door's slot; swapping the two would change the houses that existing seeds
    // give.
    const float chimneyX = w * rng.Range(-0.3f, 0.3f);
    // The top rises above the ridge by 0.15 * roofHeight + 0.3.
    out.Box({chimneyX, wallH + roofHeight * 0.75f, d * 0.18f},
            {0.55f, roofHeight * 0.8f + 0.6f, 0.55f});
    // Windows and a door: light frames with dark panes standing proud of the walls.
    const glm::vec4 frame{0.88f, 0.86f, 0.8f, 1.0f};
    const glm::vec4 pane{0.16f, 0.19f, 0.23f, 1.0f};
    const glm::vec4 door{0.36f, 0.24f, 0.15f, 1.0f};
    const int floors = wallH > 4.5f ? 2 : 1;
    const int doorSlot = rng.Range(0, 2);
    // `at` lies in the plane of the wall, and extent.x is measured along that wall, so it becomes
    // the z size on the end walls. The frame's face stands 0.08 out and the pane's 0.115, which
    // keeps the surfaces apart.
    auto opening = [&](const glm::vec3& at, float normalAxisSign, bool alongX,
                       const glm::vec2& extent, const glm::vec4& fill) {
        const glm::vec3 frameSize = alongX ? glm::vec3(extent.x + 0.2f, extent.y + 0.2f, 0.1f)
                                           : glm::vec3(0.1f, extent.y + 0.2f, extent.x + 0.2f);
        const glm::vec3 paneSize =
            alongX ? glm::vec3(extent.x, extent.y, 0.14f) : glm::vec3(0.14f, extent.y, extent.x);
        const glm::vec3 out1 = alongX ? glm::vec3(0, 0, normalAxisSign * 0.03f)
                                      : glm::vec3(normalAxisSign * 0.03f, 0, 0);
        out.SetColor(frame);
        out.Box(at + out1, frameSize);
        out.SetColor(fill);
        out.Box(at + out1 * 1.5f, paneSize);
    };
    for (float side : {-1.0f, 1.0f}) {
        // Roughly one opening per 2.4 units, and never fewer than one. A width of 8 gives 7 / 2.4,
        // cut to 2, centred at x = -2 and 2.
        const int count = std::max(1, static_cast<int>((w - 1.0f) / 2.4f));
        for (int f = 0; f < floors; ++f) {
            const float y = 1.5f + static_cast<float>(f) * 2.8f;
            for (int i = 0; i < count; ++i) {
                const float x =
                    (static_cast<float>(i) + 0.5f) / static_cast<float>(count) * w - w * 0.5f;
                // The door goes on the ground floor of the +Z wall. Limiting the slot to the last
                // column gives narrow houses a door as well.
                const bool isDoor = side > 0.0f && f == 0 && i == std::min(doorSlot, count - 1);
                if (isDoor) {
                    // Centred at 1.05 with a height of 2.1, so the door reaches down to y = 0.
                    opening({x, 1.05f, side * d * 0.5f}, side, true, {1.0f, 2.1f}, door);
                } else {
                    opening({x, y, side * d * 0.5f}, side, true, {0.9f, 1.1f}, pane);
                }
            }
        }
        for (int f = 0; f < floors; ++f) {
            const float y = 1.5f + static_cast<float>(f) * 2.8f;
            // The end walls get one central window per floor.
            opening({side * w * 0.5f, y, 0.0f}, side, false, {0.8f, 1.0f}, pane);
        }
    }
    out.Finish();
    return Store(key, mesh);
}

}  // namespace engine
