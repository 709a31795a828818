/*
 * Draws a fixed set of named icons procedurally into square RGBA images. Paint looks a name up in
 * a table and runs its painter on a fresh Canvas. The painter combines distance functions into a
 * shape and passes it to Canvas::Fill, which samples it at each pixel centre and blends the colour
 * in. Canvas::Image then converts the float pixels to bytes. Later fills cover earlier ones, and
 * within a shape the order of unions and cuts decides which parts survive.
 */
#include "platform/ui/IconPainter.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

namespace engine {

namespace {

using glm::vec2;
using glm::vec4;

// ---- Distance fields in icon units (0 to 1, y up); negative inside ----

float Circle(vec2 p, vec2 c, float r) {
    return glm::length(p - c) - r;
}

// The half size shrinks by the corner radius and the final subtraction grows it back, so a rounded
// box still spans exactly lo to hi. The radius must not exceed half the shorter side.
float Box(vec2 p, vec2 lo, vec2 hi, float round = 0.0f) {
    const vec2 c = 0.5f * (lo + hi);
    const vec2 h = 0.5f * (hi - lo) - vec2(round);
    const vec2 d = glm::abs(p - c) - h;
    return glm::length(glm::max(d, vec2(0.0f))) + std::min(std::max(d.x, d.y), 0.0f) - round;
}

// A stroke with round ends; width is the full thickness, and the caps reach half of it past a and
// b. The two points must differ, or the projection divides zero by zero.
float Segment(vec2 p, vec2 a, vec2 b, float width) {
    const vec2 pa = p - a;
    const vec2 ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - 0.5f * width;
}

// The band lies half of width to each side of radius r.
float Ring(vec2 p, vec2 c, float r, float width) {
    return std::abs(glm::length(p - c) - r) - 0.5f * width;
}

// A closed polygon (points in order, either winding).
float Polygon(vec2 p, std::initializer_list<vec2> points) {
    const vec2* v = points.begin();
    const int n = static_cast<int>(points.size());
    // Squared distances are compared in the loop, so a single square root at the end is enough.
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.0f;
    // j trails i and starts at the last point, which closes the outline without repeating the
    // first one.
    for (int i = 0, j = n - 1; i < n; j = i, ++i) {
        const vec2 e = v[j] - v[i];
        const vec2 w = p - v[i];
        // Offset from p to the nearest point of this edge. Two equal neighbouring points would
        // make the edge length zero and the division invalid.
        const vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        const bool c1 = p.y >= v[i].y;
        const bool c2 = p.y < v[j].y;
        const bool c3 = e.x * w.y > e.y * w.x;
        // Each edge crossed by a horizontal ray from p flips the sign. An odd number of crossings
        // leaves it negative, meaning inside, so concave outlines work too.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) {
            s = -s;
        }
    }
    return s * std::sqrt(d);
}

// Ten vertices 36 degrees apart alternate between the outer and inner radius. The first is an
// outer tip pointing straight up when turn is 0.
float Star(vec2 p, vec2 c, float outer, float inner, float turn = 0.0f) {
    std::array<vec2, 10> v;
    for (int i = 0; i < 10; ++i) {
        const float a = 1.5707963f + turn + static_cast<float>(i) * 0.62831853f;
        const float r = i % 2 == 0 ? outer : inner;
        v[static_cast<size_t>(i)] = c + r * vec2(std::cos(a), std::sin(a));
    }
    return Polygon(p, {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]});
}

// Turns the sample point clockwise about c, which makes a shape evaluated at the result appear
// turned counterclockwise.
vec2 Rotate(vec2 p, vec2 c, float radians) {
    const float cs = std::cos(radians);
    const float sn = std::sin(radians);
    const vec2 d = p - c;
    return c + vec2(cs * d.x + sn * d.y, -sn * d.x + cs * d.y);
}

float Union(float a, float b) {
    return std::min(a, b);
}
// Keeps what is inside a and outside b: negating a distance swaps inside and outside.
float Cut(float a, float b) {
    return std::max(a, -b);
}
float Intersect(float a, float b) {
    return std::max(a, b);
}

// ---- Painting ----

class Canvas {
  public:
    // Starts fully transparent, so areas no shape covers keep alpha 0.
    Canvas() : pixels_(static_cast<size_t>(IconPainter::kSize) * IconPainter::kSize, vec4(0.0f)) {}

    // Composites the shape over what is there.
    template <class Sdf>
    void Fill(Sdf sdf, vec4 color) {
        const int n = IconPainter::kSize;
        const float px = 1.0f / static_cast<float>(n);
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                // Samples the pixel centre. Row 0 is the top of the image while icon units point
                // up, hence the flipped y.
                const vec2 p((static_cast<float>(x) + 0.5f) * px,
                             1.0f - (static_cast<float>(y) + 0.5f) * px);
                // Coverage ramps over one pixel to smooth the edge: a centre exactly on the
                // outline gives 0.5, half a pixel inside gives 1 and half a pixel outside gives 0.
                // The distance therefore has to be in icon units with a slope near 1 around the
                // outline.
                const float a = std::clamp(0.5f - sdf(p) / px, 0.0f, 1.0f) * color.a;
                if (a <= 0.0f) {
                    continue;
                }
                vec4& dst = pixels_[static_cast<size_t>(y) * n + x];
                const float outA = a + dst.a * (1.0f - a);
                // Colours are stored unmultiplied, so the blend is divided by the resulting alpha.
                // Half-covered white over an empty pixel stays white with alpha 0.5 instead of
                // turning grey. The lower bound keeps the division from reaching zero.
                const glm::vec3 rgb = (glm::vec3(color) * a + glm::vec3(dst) * dst.a * (1.0f - a)) /
                                      std::max(outA, 1e-6f);
                dst = vec4(rgb, outA);
            }
        }
    }

    std::unique_ptr<UiImage> Image() const {
        auto image = std::make_unique<UiImage>();
        image->width = image->height = IconPainter::kSize;
        image->rgba.resize(pixels_.size() * 4);
        for (size_t i = 0; i < pixels_.size(); ++i) {
            for (int k = 0; k < 4; ++k) {
                // Rounds to the nearest byte, so 0.5 becomes 128. Rows keep their top-first order
                // and alpha stays unmultiplied.
                image->rgba[i * 4 + static_cast<size_t>(k)] = static_cast<uint8_t>(
                    std::lround(std::clamp(pixels_[i][k], 0.0f, 1.0f) * 255.0f));
            }
        }
        return image;
    }

  private:
    std::vector<vec4> pixels_;
};

// Single-colour icons use white, so a colour multiplied in at draw time shows unchanged.
const vec4 kWhite{1.0f};

// Layers go back to front. The lighter disc sits 0.03 higher than the dark one, which leaves a rim
// 0.08 thick at the bottom but only 0.02 at the top.
void Coin(Canvas& c) {
    c.Fill([](vec2 p) { return Circle(p, {0.5f, 0.5f}, 0.47f); }, {0.72f, 0.44f, 0.05f, 1.0f});
    c.Fill([](vec2 p) { return Circle(p, {0.5f, 0.53f}, 0.42f); }, {1.0f, 0.80f, 0.18f, 1.0f});
    c.Fill(
        [](vec2 p) {
            return Ring(p, {0.5f, 0.53f}, 0.33f, 0.035f);
        },
        {0.86f, 0.58f, 0.08f, 1.0f});
    c.Fill(
        [](vec2 p) {
            return Star(p, {0.5f, 0.53f}, 0.22f, 0.095f);
        },
        {1.0f, 0.95f, 0.62f, 1.0f});
    // A glint on the upper left of the rim.
    c.Fill(
        [](vec2 p) {
            return Intersect(Ring(p, {0.5f, 0.53f}, 0.375f, 0.03f),
                             Box(p, {0.0f, 0.62f}, {0.42f, 1.0f}));
        },
        {1.0f, 1.0f, 0.9f, 0.8f});
}

void Gear(Canvas& c) {
    c.Fill(
        [](vec2 p) {
            float d = Circle(p, {0.5f, 0.5f}, 0.30f);
            for (int i = 0; i < 8; ++i) {
                // Steps of 45 degrees place eight copies of one upright tooth around the centre.
                const vec2 q = Rotate(p, {0.5f, 0.5f}, static_cast<float>(i) * 0.785398f);
                d = Union(d, Box(q, {0.43f, 0.5f}, {0.57f, 0.90f}, 0.025f));
            }
            // The hole is cut last because each tooth starts at the centre and would otherwise
            // fill it again.
            return Cut(d, Circle(p, {0.5f, 0.5f}, 0.13f));
        },
        kWhite);
}

void Home(Canvas& c) {
    c.Fill(
        [](vec2 p) {
            const float roof = Union(Segment(p, {0.10f, 0.50f}, {0.5f, 0.88f}, 0.11f),
                                     Segment(p, {0.5f, 0.88f}, {0.90f, 0.50f}, 0.11f));
            // The triangle fills the space between the walls and the roof strokes.
            const float body = Union(Box(p, {0.24f, 0.10f}, {0.76f, 0.54f}, 0.03f),
                                     Polygon(p, {{0.24f, 0.5f}, {0.5f, 0.75f}, {0.76f, 0.5f}}));
            // The door starts at 0.06, below the wall's bottom edge at 0.10, so its lower rounded
            // corners fall outside and the opening runs straight through the edge.
            return Cut(Union(roof, body), Box(p, {0.42f, 0.06f}, {0.58f, 0.36f}, 0.02f));
        },
        kWhite);
}

void Cart(Canvas& c) {
    c.Fill(
        [](vec2 p) {
            // The basket comes first, then the handle, the slanted post, the lower rail and two
            // wheels, all joined by unions, so their order does not matter.
            float d = Polygon(p, {{0.26f, 0.66f}, {0.90f, 0.66f}, {0.80f, 0.36f}, {0.33f, 0.36f}});
            d = Union(d, Segment(p, {0.06f, 0.78f}, {0.20f, 0.78f}, 0.07f));
            d = Union(d, Segment(p, {0.20f, 0.78f}, {0.33f, 0.30f}, 0.07f));
            d = Union(d, Segment(p, {0.33f, 0.26f}, {0.82f, 0.26f}, 0.06f));
            d = Union(d, Circle(p, {0.38f, 0.13f}, 0.075f));
            return Union(d, Circle(p, {0.76f, 0.13f}, 0.075f));
        },
        kWhite);
}

void Play(Canvas& c) {
    c.Fill(
        [](vec2 p) {
            // Subtracting 0.04 grows the triangle by that much on every side and rounds its
            // corners.
            return Polygon(p, {{0.33f, 0.2f}, {0.33f, 0.8f}, {0.8f, 0.5f}}) - 0.04f;
        },
        kWhite);
}

void Chevron(Canvas& c, bool right) {
    c.Fill(
        [right](vec2 p) {
            if (right) {
                // The shape below points left with its tip at x 0.34; mirroring the sample point
                // moves the tip to 0.66.
                p.x = 1.0f - p.x;
            }
            return Union(Segment(p, {0.64f, 0.16f}, {0.34f, 0.5f}, 0.11f),
                         Segment(p, {0.34f, 0.5f}, {0.64f, 0.84f}, 0.11f));
        },
        kWhite);
}

void Close(Canvas& c) {
    c.Fill(
        [](vec2 p) {
            return Union(Segment(p, {0.24f, 0.24f}, {0.76f, 0.76f}, 0.11f),
                         Segment(p, {0.24f, 0.76f}, {0.76f, 0.24f}, 0.11f));
        },
        kWhite);
}

void Lock(Canvas& c) {
    c.Fill(
        [](vec2 p) {
            const float body = Box(p, {0.2f, 0.1f}, {0.8f, 0.56f}, 0.06f);
            // The second term is negative above y 0.6, so only the upper half of the ring remains.
            float shackle = Intersect(Ring(p, {0.5f, 0.6f}, 0.19f, 0.08f), 0.6f - p.y);
            // The legs stand at 0.5 plus and minus the ring radius 0.19 and run down into the
            // body, whose top is at 0.56.
            shackle = Union(shackle, Segment(p, {0.31f, 0.5f}, {0.31f, 0.6f}, 0.08f));
            shackle = Union(shackle, Segment(p, {0.69f, 0.5f}, {0.69f, 0.6f}, 0.08f));
            const float hole = Union(Circle(p, {0.5f, 0.37f}, 0.07f),
                                     Segment(p, {0.5f, 0.37f}, {0.5f, 0.22f}, 0.05f));
            return Cut(Union(body, shackle), hole);
        },
        kWhite);
}

void Video(Canvas& c) {
    c.Fill(
        [](vec2 p) {
            const float body = Box(p, {0.08f, 0.26f}, {0.68f, 0.74f}, 0.07f);
            const float lens = Polygon(p, {{0.62f, 0.5f}, {0.94f, 0.74f}, {0.94f, 0.26f}});
            // The lens tip at x 0.62 overlaps the body, which ends at 0.68, so the two join. The
            // inner triangle becomes a transparent hole.
            return Cut(Union(body, lens),
                       Polygon(p, {{0.28f, 0.36f}, {0.28f, 0.64f}, {0.5f, 0.5f}}));
        },
        kWhite);
}

void Upgrade(Canvas& c) {
    c.Fill(
        [](vec2 p) {
            // Two chevrons, one 0.26 below the other, each made of two strokes meeting at the tip.
            float d = Union(Segment(p, {0.2f, 0.42f}, {0.5f, 0.72f}, 0.11f),
                            Segment(p, {0.5f, 0.72f}, {0.8f, 0.42f}, 0.11f));
            d = Union(d, Segment(p, {0.2f, 0.16f}, {0.5f, 0.46f}, 0.11f));
            return Union(d, Segment(p, {0.5f, 0.46f}, {0.8f, 0.16f}, 0.11f));
        },
        kWhite);
}

void StarIcon(Canvas& c) {
    // The centre is below the middle because a star reaches further up than down: the tips lie at
    // about 0.90 and 0.10 before the small growth.
    c.Fill([](vec2 p) { return Star(p, {0.5f, 0.46f}, 0.44f, 0.19f) - 0.015f; }, kWhite);
}

void Heart(Canvas& c) {
    c.Fill(
        [](vec2 p) {
            const float lobes =
                Union(Circle(p, {0.33f, 0.62f}, 0.2f), Circle(p, {0.67f, 0.62f}, 0.2f));
            // Growing the triangle by 0.02 brings its upper corners out to x 0.13 and 0.87, level
            // with the outer edges of the lobes.
            return Union(lobes,
                         Polygon(p, {{0.15f, 0.56f}, {0.85f, 0.56f}, {0.5f, 0.12f}}) - 0.02f);
        },
        kWhite);
}

void Bolt(Canvas& c) {
    c.Fill(
        [](vec2 p) {
            // A concave zigzag outline, which the crossing test in Polygon handles without
            // splitting it.
            return Polygon(p, {{0.60f, 0.94f},
                               {0.20f, 0.44f},
                               {0.46f, 0.44f},
                               {0.38f, 0.06f},
                               {0.80f, 0.58f},
                               {0.53f, 0.58f}});
        },
        kWhite);
}

void Check(Canvas& c) {
    c.Fill(
        [](vec2 p) {
            // Both strokes share the point (0.42, 0.26), where their round caps form the joint.
            return Union(Segment(p, {0.18f, 0.5f}, {0.42f, 0.26f}, 0.12f),
                         Segment(p, {0.42f, 0.26f}, {0.84f, 0.72f}, 0.12f));
        },
        kWhite);
}

void Plus(Canvas& c) {
    c.Fill(
        [](vec2 p) {
            return Union(Segment(p, {0.2f, 0.5f}, {0.8f, 0.5f}, 0.13f),
                         Segment(p, {0.5f, 0.2f}, {0.5f, 0.8f}, 0.13f));
        },
        kWhite);
}

void Music(Canvas& c) {
    c.Fill(
        [](vec2 p) {
            float d = Circle(p, {0.27f, 0.24f}, 0.12f);
            d = Union(d, Circle(p, {0.71f, 0.32f}, 0.12f));
            // Each stem stands 0.10 right of its note head's centre, within the 0.12 radius, and
            // its upper cap ends inside the slanted beam.
            d = Union(d, Segment(p, {0.37f, 0.26f}, {0.37f, 0.78f}, 0.06f));
            d = Union(d, Segment(p, {0.81f, 0.34f}, {0.81f, 0.86f}, 0.06f));
            return Union(
                d, Polygon(p, {{0.34f, 0.70f}, {0.84f, 0.80f}, {0.84f, 0.92f}, {0.34f, 0.82f}}));
        },
        kWhite);
}

void Quality(Canvas& c) {
    c.Fill(
        [](vec2 p) {
            const float gem = Polygon(
                p, {{0.5f, 0.08f}, {0.92f, 0.56f}, {0.74f, 0.82f}, {0.26f, 0.82f}, {0.08f, 0.56f}});
            const float facets = Union(Segment(p, {0.12f, 0.58f}, {0.88f, 0.58f}, 0.04f),
                                       Union(Segment(p, {0.36f, 0.8f}, {0.5f, 0.1f}, 0.035f),
                                             Segment(p, {0.64f, 0.8f}, {0.5f, 0.1f}, 0.035f)));
            // The facet lines are cut out, so the background shows through them.
            return Cut(gem, facets);
        },
        kWhite);
}

void Gauge(Canvas& c) {
    c.Fill(
        [](vec2 p) {
            // Cutting at y 0.32 rather than at the centre's 0.36 extends the arc slightly past a
            // half circle.
            float d = Intersect(Ring(p, {0.5f, 0.36f}, 0.38f, 0.09f), 0.32f - p.y);
            d = Union(d, Segment(p, {0.5f, 0.36f}, {0.72f, 0.62f}, 0.07f));
            return Union(d, Circle(p, {0.5f, 0.36f}, 0.09f));
        },
        kWhite);
}

void Power(Canvas& c) {
    c.Fill(
        [](vec2 p) {
            // The wedge opens upward from the ring's centre and removes its top. The vertical
            // stroke must be added after this cut, or the wedge would erase most of it.
            const float ring = Cut(Ring(p, {0.5f, 0.46f}, 0.32f, 0.09f),
                                   Polygon(p, {{0.5f, 0.46f}, {0.28f, 1.0f}, {0.72f, 1.0f}}));
            return Union(ring, Segment(p, {0.5f, 0.52f}, {0.5f, 0.88f}, 0.09f));
        },
        kWhite);
}

void Shield(Canvas& c) {
    c.Fill(
        [](vec2 p) {
            return Polygon(p, {{0.5f, 0.92f},
                               {0.86f, 0.78f},
                               {0.80f, 0.40f},
                               {0.5f, 0.08f},
                               {0.20f, 0.40f},
                               {0.14f, 0.78f}}) -
                   0.01f;
        },
        kWhite);
}

void Crosshair(Canvas& c) {
    c.Fill(
        [](vec2 p) {
            float d = Ring(p, {0.5f, 0.5f}, 0.28f, 0.07f);
            // Each tick ends 0.2 from the centre, inside the ring's inner edge at 0.245, so it
            // crosses the ring but stays clear of the dot.
            d = Union(d, Segment(p, {0.5f, 0.04f}, {0.5f, 0.3f}, 0.07f));
            d = Union(d, Segment(p, {0.5f, 0.7f}, {0.5f, 0.96f}, 0.07f));
            d = Union(d, Segment(p, {0.04f, 0.5f}, {0.3f, 0.5f}, 0.07f));
            d = Union(d, Segment(p, {0.7f, 0.5f}, {0.96f, 0.5f}, 0.07f));
            return Union(d, Circle(p, {0.5f, 0.5f}, 0.06f));
        },
        kWhite);
}

void Shell(Canvas& c) {
    c.Fill(
        [](vec2 p) {
            const float body = Box(p, {0.36f, 0.08f}, {0.64f, 0.56f}, 0.015f);
            // The overlap of two equal circles forms a pointed arch with its tip at about y 0.87;
            // the next step keeps only the part above the body's top edge.
            const float tip =
                Intersect(Circle(p, {0.64f, 0.56f}, 0.34f), Circle(p, {0.36f, 0.56f}, 0.34f));
            const float nose = Intersect(tip, 0.56f - p.y);
            // The band is wider than the body, so the cut splits the base off completely.
            return Cut(Union(body, nose), Box(p, {0.3f, 0.17f}, {0.7f, 0.21f}));
        },
        kWhite);
}

void Reload(Canvas& c) {
    c.Fill(
        [](vec2 p) {
            // The wedge opens a gap at the upper right. The arrowhead lies largely within that
            // gap, so it is added after the cut.
            const float arc =
                Cut(Ring(p, {0.5f, 0.5f}, 0.3f, 0.09f),
                    Polygon(p, {{0.5f, 0.5f}, {1.0f, 0.62f}, {1.0f, 1.0f}, {0.62f, 1.0f}}));
            return Union(arc, Polygon(p, {{0.62f, 0.98f}, {0.62f, 0.62f}, {0.94f, 0.76f}}));
        },
        kWhite);
}

void Tank(Canvas& c) {
    c.Fill(
        [](vec2 p) {
            float tracks = Box(p, {0.06f, 0.14f}, {0.94f, 0.40f}, 0.12f);
            // Five wheel holes at x 0.2, 0.35, 0.5, 0.65 and 0.8. They are cut before the hull and
            // turret are joined on.
            for (int i = 0; i < 5; ++i) {
                tracks =
                    Cut(tracks, Circle(p, {0.2f + 0.15f * static_cast<float>(i), 0.27f}, 0.05f));
            }
            // The hull starts at 0.42 and the tracks end at 0.40, which leaves a thin transparent
            // line between them.
            float d =
                Union(tracks,
                      Polygon(p, {{0.10f, 0.42f}, {0.90f, 0.42f}, {0.82f, 0.56f}, {0.18f, 0.56f}}));
            d = Union(d, Box(p, {0.28f, 0.54f}, {0.64f, 0.72f}, 0.06f));
            return Union(d, Box(p, {0.60f, 0.61f}, {0.97f, 0.66f}, 0.01f));
        },
        kWhite);
}

void Gift(Canvas& c) {
    c.Fill(
        [](vec2 p) {
            float d = Box(p, {0.16f, 0.08f}, {0.84f, 0.52f}, 0.03f);
            d = Union(d, Box(p, {0.10f, 0.55f}, {0.90f, 0.70f}, 0.03f));
            // One slot through box and lid forms the ribbon. The bow loops are added afterwards,
            // since the slot reaches up to 0.72 and would cut into them.
            d = Cut(d, Box(p, {0.45f, 0.0f}, {0.55f, 0.72f}));
            d = Union(d, Ring(p, {0.39f, 0.80f}, 0.09f, 0.05f));
            return Union(d, Ring(p, {0.61f, 0.80f}, 0.09f, 0.05f));
        },
        kWhite);
}

void Pause(Canvas& c) {
    c.Fill(
        [](vec2 p) {
            return Union(Box(p, {0.26f, 0.18f}, {0.42f, 0.82f}, 0.03f),
                         Box(p, {0.58f, 0.18f}, {0.74f, 0.82f}, 0.03f));
        },
        kWhite);
}

struct Entry {
    std::string_view name;
    // A plain function pointer, so a lambda in the table must not capture anything.
    void (*paint)(Canvas&);
};

// The count must match the list. A larger one would leave entries with an empty name and a null
// painter, and a smaller one does not compile.
const std::array<Entry, 27> kIcons{{
    {"coin", Coin},
    {"gear", Gear},
    {"home", Home},
    {"cart", Cart},
    {"play", Play},
    {"arrow_left", [](Canvas& c) { Chevron(c, false); }},
    {"arrow_right", [](Canvas& c) { Chevron(c, true); }},
    {"close", Close},
    {"lock", Lock},
    {"video", Video},
    {"upgrade", Upgrade},
    {"star", StarIcon},
    {"heart", Heart},
    {"bolt", Bolt},
    {"check", Check},
    {"plus", Plus},
    {"music", Music},
    {"quality", Quality},
    {"gauge", Gauge},
    {"power", Power},
    {"shield", Shield},
    {"crosshair", Crosshair},
    {"shell", Shell},
    {"reload", Reload},
    {"tank", Tank},
    {"gift", Gift},
    {"pause", Pause},
}};

}  // namespace

// Names must match exactly, including case; an unknown name gives null. Each call paints the icon
// anew and hands ownership of the image to the caller.
std::unique_ptr<UiImage> IconPainter::Paint(std::string_view name) {
    for (const Entry& entry : kIcons) {
        if (entry.name == name) {
            Canvas canvas;
            entry.paint(canvas);
            return canvas.Image();
        }
    }
    return nullptr;
}

const std::vector<std::string_view>& IconPainter::Names() {
    // Built from the table on the first call and kept afterwards, so the returned reference stays
    // valid and the names follow table order.
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> out;
        for (const Entry& entry : kIcons) {
            out.push_back(entry.name);
        }
        return out;
    }();
    return names;
}

}  // namespace engine
