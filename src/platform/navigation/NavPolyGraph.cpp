/*
 * Joins the tiles of a navigation mesh into one graph of polygons and answers place and route
 * queries on it. Create comes first: it copies vertices, height triangles and links into flat
 * arrays, in which a polygon finds its runs by first index and count. For a route, Nearest puts a
 * point on a polygon, FindCorridor finds the chain of polygons between two of them, and
 * StraightPath pulls that chain into corners. FindCorridor writes nodes_, heap_ and stamp_
 * although it is const, so two searches on one graph must not run at the same time.
 */
#include "platform/navigation/NavPolyGraph.h"

#include "platform/navigation/NavTileLayout.h"

#include <DetourNavMesh.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace engine {

namespace {

// NaN makes every ordering comparison false, so it would slip through range tests such as those in
// Nearest; this catches it and infinities beforehand.
bool Finite(const float* v, int64_t count) {
    for (int64_t i = 0; i < count; ++i) {
        if (!std::isfinite(v[i])) {
            return false;
        }
    }
    return true;
}

// Twice the signed area of the turn a -> b -> c seen from above: positive when c lies left
// of the line from a to b.
float Turn(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    // Heights play no part. In (x, z), a = (0,0), b = (1,0) and c = (0,1) give 1; c = (0,-1) gives
    // -1.
    return (b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x);
}

float Distance2DSquared(const glm::vec3& a, const glm::vec3& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// The ground limit applies to the squared distance, so points are the same within 0.001 units on
// the ground and 0.001 in height.
bool Same(const glm::vec3& a, const glm::vec3& b) {
    return Distance2DSquared(a, b) < 1e-6f && std::abs(a.y - b.y) < 1e-3f;
}

// Turn ignores height, so the funnel in StraightPath needs a test that does too: a side straight
// above the apex gives no direction.
bool SameSeenFromAbove(const glm::vec3& a, const glm::vec3& b) {
    return Distance2DSquared(a, b) < 1e-6f;
}

// An edge of a polygon on its tile's border, waiting for its partner in the next tile.
struct BorderEdge {
    int poly = 0;
    int tile = 0;     // Grid cell of its tile.
    int line = 0;     // Which border line (a multiple of the tile width from the corner).
    int alongX = 0;   // 1 when the edge runs along X (a border of constant z).
    float t0 = 0.0f;  // Its extent along the line.
    float t1 = 0.0f;
    glm::vec3 a{0.0f};  // Its ends, in the polygon's order.
    glm::vec3 b{0.0f};
};

float Along(const BorderEdge& e, const glm::vec3& p) {
    return e.alongX != 0 ? p.x : p.z;
}

// The point of the edge at `t` along its line.
glm::vec3 EdgePoint(const BorderEdge& e, float t) {
    const float ta = Along(e, e.a);
    const float tb = Along(e, e.b);
    // With a at 2 and b at 6, t = 3 gives s = 0.25. An edge without extent along its line yields
    // its end a instead of dividing by zero.
    const float s = tb != ta ? (t - ta) / (tb - ta) : 0.0f;
    return e.a + (e.b - e.a) * std::clamp(s, 0.0f, 1.0f);
}

// The ends of an edge a-b of a polygon around `centre`, as seen by one who walks out of the
// polygon through it.
void Orient(const glm::vec3& centre, const glm::vec3& a, const glm::vec3& b, glm::vec3& left,
            glm::vec3& right) {
    // The polygon is convex, so its centre lies inside and tells which way the edge runs; callers
    // may pass the ends in either order. With a = (0,0), b = (2,0) and centre (1,1) in (x, z), the
    // turn is 2, so b is left and a is right.
    if (Turn(a, b, centre) > 0.0f) {
        left = b;
        right = a;
    } else {
        left = a;
        right = b;
    }
}

}  // namespace

// Works in passes: check and sort the tiles, copy their polygons, pair the edges on tile borders,
// pack the links, then label connected ground. The checks that can fail come before the first
// polygon is stored, so a failed call leaves a graph without polygons, for which Nearest returns
// kNone.
bool NavPolyGraph::Create(const NavTileSet& set, std::string& error) {
    *this = NavPolyGraph{};
    if (std::string why = NavTileLayout::CheckGrid(set); !why.empty()) {
        error = why;
        return false;
    }
    origin_ = set.origin;
    tileWidth_ = set.tileWidth;
    tilesX_ = set.tilesX;
    tilesZ_ = set.tilesZ;
    const int cells = tilesX_ * tilesZ_;

    // Tiles in grid order, so that each cell's polygons are one run.
    struct Entry {
        int cell;
        NavTileLayout parts;
    };
    std::vector<Entry> entries;
    entries.reserve(set.tiles.size());
    for (const NavTile& tile : set.tiles) {
        Entry entry{};
        if (std::string why = NavTileLayout::Read(
                tile.data.data(), static_cast<int64_t>(tile.data.size()), set, entry.parts);
            !why.empty()) {
            error = why;
            return false;
        }
        // The tile's y counts rows along world z. With 4 tiles per row, x = 1 and y = 2 give cell
        // 9, the same numbering that Nearest uses.
        entry.cell = entry.parts.header->y * tilesX_ + entry.parts.header->x;
        entries.push_back(entry);
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.cell < b.cell; });
    // After sorting, tiles of the same cell stand next to each other. A second one would stall the
    // walk below, which takes one entry per cell.
    for (size_t i = 1; i < entries.size(); ++i) {
        if (entries[i].cell == entries[i - 1].cell) {
            error = "two tiles claim the same place";
            return false;
        }
    }

    // Links turn up in mixed order, so they wait here until their number per polygon is known.
    struct PendingLink {
        int from;
        int to;
        glm::vec3 left;
        glm::vec3 right;
    };
    std::vector<PendingLink> pending;
    std::vector<BorderEdge> border;
    // The polygons of cell c are those from cellFirst_[c] up to but not including cellFirst_[c +
    // 1]. Three cells with 3, 0 and 5 polygons give 0, 3, 3, 8; the extra last entry closes the
    // last cell.
    cellFirst_.assign(static_cast<size_t>(cells) + 1, 0);
    // Starts inverted so that the first tile sets both corners; with no tiles the bounds stay
    // inverted.
    lo_ = glm::vec3(std::numeric_limits<float>::max());
    hi_ = glm::vec3(std::numeric_limits<float>::lowest());
    size_t next = 0;
    for (int cell = 0; cell < cells; ++cell) {
        cellFirst_[static_cast<size_t>(cell)] = static_cast<int>(polys_.size());
        // A cell without a tile keeps an empty run, and the next entry waits for its own cell.
        if (next >= entries.size() || entries[next].cell != cell) {
            continue;
        }
        const NavTileLayout& t = entries[next++].parts;
        const dtMeshHeader& h = *t.header;
        ++tiles_;
        // One step height serves the whole graph, the largest of its tiles; both the border
        // matching and Nearest use it.
        climb_ = std::max(climb_, h.walkableClimb);
        lo_ = glm::min(lo_, glm::vec3(h.bmin[0], h.bmin[1], h.bmin[2]));
        hi_ = glm::max(hi_, glm::vec3(h.bmax[0], h.bmax[1], h.bmax[2]));
        // Neighbour numbers inside a tile count from the tile's first polygon; adding base makes
        // them graph indices.
        const int base = static_cast<int>(polys_.size());
        const auto vertex = [&](int i) {
            return glm::vec3(t.verts[i * 3], t.verts[i * 3 + 1], t.verts[i * 3 + 2]);
        };
        for (int i = 0; i < h.polyCount; ++i) {
            const dtPoly& p = t.polys[i];
            const dtPolyDetail& d = t.details[i];
            Poly poly;
            poly.firstVert = static_cast<int>(verts_.size());
            poly.vertCount = p.vertCount;
            poly.lo = glm::vec3(std::numeric_limits<float>::max());
            poly.hi = glm::vec3(std::numeric_limits<float>::lowest());
            for (int j = 0; j < p.vertCount; ++j) {
                const glm::vec3 v = vertex(p.verts[j]);
                verts_.push_back(v);
                poly.centre += v;
                poly.lo = glm::min(poly.lo, v);
                poly.hi = glm::max(poly.hi, v);
            }
            poly.centre /= static_cast<float>(p.vertCount);
            // triEdges_ gets one entry per triangle and triVerts_ three, so triangle t has its
            // corners at 3t, 3t + 1 and 3t + 2.
            poly.firstTri = static_cast<int>(triEdges_.size());
            poly.triCount = d.triCount;
            for (int k = 0; k < d.triCount; ++k) {
                const unsigned char* tri = t.detailTris + (static_cast<size_t>(d.triBase) + k) * 4;
                uint8_t edges = 0;
                for (int c = 0; c < 3; ++c) {
                    // Corner numbers below vertCount mean the polygon's own vertices, the rest its
                    // extra height vertices. For a quad with vertBase 10, number 6 is detail
                    // vertex 10 + 6 - 4 = 12.
                    const int v = tri[c];
                    const glm::vec3 at =
                        v < p.vertCount
                            ? vertex(p.verts[v])
                            : glm::vec3(t.detailVerts[(d.vertBase + v - p.vertCount) * 3],
                                        t.detailVerts[(d.vertBase + v - p.vertCount) * 3 + 1],
                                        t.detailVerts[(d.vertBase + v - p.vertCount) * 3 + 2]);
                    triVerts_.push_back(at);
                    // Height vertices can lie above or below the flat outline, so they widen the
                    // bounds that Nearest tests against.
                    poly.lo = glm::min(poly.lo, at);
                    poly.hi = glm::max(poly.hi, at);
                    // Marks the triangle edges that lie on the polygon's outline; inner edges stay
                    // unmarked, so AppendEdgeLines leaves them out.
                    if ((dtGetDetailTriEdgeFlags(tri[3], c) & DT_DETAIL_EDGE_BOUNDARY) != 0) {
                        edges = static_cast<uint8_t>(edges | (1u << c));
                    }
                }
                triEdges_.push_back(edges);
            }
            const int self = static_cast<int>(polys_.size());
            polys_.push_back(poly);
            for (int j = 0; j < p.vertCount; ++j) {
                const glm::vec3 a = vertex(p.verts[j]);
                const glm::vec3 b = vertex(p.verts[(j + 1) % p.vertCount]);
                const unsigned short nei = p.neis[j];
                // Detour stores 0 for an edge without a neighbour, the neighbour's number plus one
                // inside the tile, and the external flag for an edge on the tile's border.
                if ((nei & DT_EXT_LINK) != 0) {
                    BorderEdge e;
                    e.poly = self;
                    e.tile = cell;
                    e.alongX = std::abs(b.x - a.x) >= std::abs(b.z - a.z) ? 1 : 0;
                    const float across = e.alongX != 0 ? a.z - origin_.z : a.x - origin_.x;
                    e.line = static_cast<int>(std::lround(across / tileWidth_));
                    e.a = a;
                    e.b = b;
                    e.t0 = std::min(Along(e, a), Along(e, b));
                    e.t1 = std::max(Along(e, a), Along(e, b));
                    border.push_back(e);
                } else if (nei != 0) {
                    PendingLink link{self, base + nei - 1, {}, {}};
                    Orient(poly.centre, a, b, link.left, link.right);
                    pending.push_back(link);
                }
            }
        }
    }
    cellFirst_[static_cast<size_t>(cells)] = static_cast<int>(polys_.size());

    // Border edges meet their partners on the same line from the tile across it: where
    // their extents overlap and their heights are within a step there.
    std::sort(border.begin(), border.end(), [](const BorderEdge& a, const BorderEdge& b) {
        if (a.alongX != b.alongX) {
            return a.alongX < b.alongX;
        }
        if (a.line != b.line) {
            return a.line < b.line;
        }
        return a.t0 < b.t0;
    });
    constexpr float kMinOverlap = 1e-3f;
    for (size_t i = 0; i < border.size(); ++i) {
        const BorderEdge& e = border[i];
        for (size_t j = i + 1; j < border.size(); ++j) {
            const BorderEdge& f = border[j];
            // Later edges in the sort start no earlier, so once one starts too near the end of e,
            // or lies on another line, none after it can match.
            if (f.alongX != e.alongX || f.line != e.line || f.t0 >= e.t1 - kMinOverlap) {
                break;
            }
            if (f.tile == e.tile) {
                continue;
            }
            const float t0 = std::max(e.t0, f.t0);
            const float t1 = std::min(e.t1, f.t1);
            // f starts no earlier than e and well before e ends, so what is left to drop here is
            // an f that is itself too short.
            if (t1 - t0 < kMinOverlap) {
                continue;
            }
            const float mid = 0.5f * (t0 + t1);
            // Ground on different levels can share a border line, such as a bridge above a road.
            // For extents 0 to 5 and 3 to 8 the heights are compared at 4, the middle of the
            // overlap.
            if (std::abs(EdgePoint(e, mid).y - EdgePoint(f, mid).y) > climb_ + 0.01f) {
                continue;
            }
            // A long edge may meet several short ones, so a portal covers just the overlap. Each
            // direction takes its points from its own polygon's edge, so the two portals can
            // differ in height by up to the step allowed above.
            PendingLink there{e.poly, f.poly, {}, {}};
            Orient(polys_[static_cast<size_t>(e.poly)].centre, EdgePoint(e, t0), EdgePoint(e, t1),
                   there.left, there.right);
            PendingLink back{f.poly, e.poly, {}, {}};
            Orient(polys_[static_cast<size_t>(f.poly)].centre, EdgePoint(f, t0), EdgePoint(f, t1),
                   back.left, back.right);
            pending.push_back(there);
            pending.push_back(back);
        }
    }
    // Each polygon's links in one run, in the order they were found.
    for (const PendingLink& p : pending) {
        ++polys_[static_cast<size_t>(p.from)].linkCount;
    }
    int nextLink = 0;
    for (Poly& poly : polys_) {
        // Running sums of the counts: 2, 0 and 3 links start at 0, 2 and 2.
        poly.firstLink = nextLink;
        nextLink += poly.linkCount;
        // The count starts again at zero because the next loop uses it as the fill position within
        // the run.
        poly.linkCount = 0;
    }
    links_.resize(pending.size());
    for (const PendingLink& p : pending) {
        Poly& poly = polys_[static_cast<size_t>(p.from)];
        links_[static_cast<size_t>(poly.firstLink + poly.linkCount++)] =
            Link{p.to, p.left, p.right};
    }

    // The connected pieces of ground.
    component_.assign(polys_.size(), -1);
    std::vector<int> open;
    int label = 0;
    for (size_t first = 0; first < polys_.size(); ++first) {
        if (component_[first] >= 0) {
            continue;
        }
        // A flood fill over the links with open as its stack. Whatever it reaches gets the same
        // label, which lets Nearest keep to one connected piece of ground.
        component_[first] = label;
        open.assign(1, static_cast<int>(first));
        while (!open.empty()) {
            const Poly& poly = polys_[static_cast<size_t>(open.back())];
            open.pop_back();
            for (int k = 0; k < poly.linkCount; ++k) {
                const int to = links_[static_cast<size_t>(poly.firstLink + k)].to;
                if (component_[static_cast<size_t>(to)] < 0) {
                    // Labelled when pushed, not when taken off, so that a polygon enters the stack
                    // once.
                    component_[static_cast<size_t>(to)] = label;
                    open.push_back(to);
                }
            }
        }
        ++label;
    }
    // Sized here once, so that searches do not allocate.
    nodes_.assign(polys_.size(), Node{});
    heap_.assign(polys_.size(), 0);
    return true;
}

// Tells whether the point is above or below the polygon, at whatever height. The bounds, with a
// little slack, turn away most distant points cheaply.
bool NavPolyGraph::IsOver(int index, const glm::vec3& p) const {
    const Poly& poly = polys_[static_cast<size_t>(index)];
    if (p.x < poly.lo.x - 1e-4f || p.x > poly.hi.x + 1e-4f || p.z < poly.lo.z - 1e-4f ||
        p.z > poly.hi.z + 1e-4f) {
        return false;
    }
    bool left = false;
    bool right = false;
    for (int j = 0; j < poly.vertCount; ++j) {
        const glm::vec3& a = verts_[static_cast<size_t>(poly.firstVert + j)];
        const glm::vec3& b = verts_[static_cast<size_t>(poly.firstVert + (j + 1) % poly.vertCount)];
        const float turn = Turn(a, b, p);
        // A point inside a convex outline lies on the same side of every edge, whichever way it
        // winds. For the triangle (0,0), (2,0), (0,2) the point (1.5,1.5) turns 3 at the first
        // edge and -2 at the second, so it is outside. Tiny turns count for neither side, which
        // keeps points on an edge inside.
        left = left || turn > 1e-5f;
        right = right || turn < -1e-5f;
    }
    return !(left && right);
}

// Takes the height from the triangles, which follow the ground more closely than the outline. If
// every triangle is degenerate, the centre's height stands.
float NavPolyGraph::HeightOver(const Poly& poly, float x, float z) const {
    const glm::vec3 p(x, 0.0f, z);
    float best = std::numeric_limits<float>::max();
    float height = poly.centre.y;
    for (int k = 0; k < poly.triCount; ++k) {
        const glm::vec3* tri = &triVerts_[static_cast<size_t>(poly.firstTri + k) * 3];
        const float area = Turn(tri[0], tri[1], tri[2]);
        // A triangle with no area seen from above would divide by zero below.
        if (std::abs(area) < 1e-9f) {
            continue;
        }
        // Weights of the three corners, adding up to 1. Dividing by the signed area makes them
        // independent of the winding.
        const float u = Turn(tri[1], tri[2], p) / area;
        const float v = Turn(tri[2], tri[0], p) / area;
        const float w = 1.0f - u - v;
        // Outside by how much: the triangle that holds the point, else the nearest one.
        const float outside = std::max({-u, -v, -w, 0.0f});
        // Weights of -0.1, 0.6 and 0.5 are outside by 0.1. A point that rounding puts just off the
        // triangles thus gets a height from the nearest one's plane.
        if (outside < best) {
            best = outside;
            height = u * tri[0].y + v * tri[1].y + w * tri[2].y;
            if (outside == 0.0f) {
                break;
            }
        }
    }
    return height;
}

// Over the polygon, the point keeps its x and z and gets the ground's height; elsewhere it moves
// to the outline, with the height interpolated along that edge. The caller may pass null for
// `over`.
glm::vec3 NavPolyGraph::ClosestPoint(int index, const glm::vec3& p, bool* over) const {
    const Poly& poly = polys_[static_cast<size_t>(index)];
    if (IsOver(index, p)) {
        if (over != nullptr) {
            *over = true;
        }
        return glm::vec3(p.x, HeightOver(poly, p.x, p.z), p.z);
    }
    if (over != nullptr) {
        *over = false;
    }
    // The nearest point of the outline, seen from above.
    float best = std::numeric_limits<float>::max();
    glm::vec3 closest = poly.centre;
    for (int j = 0; j < poly.vertCount; ++j) {
        const glm::vec3& a = verts_[static_cast<size_t>(poly.firstVert + j)];
        const glm::vec3& b = verts_[static_cast<size_t>(poly.firstVert + (j + 1) % poly.vertCount)];
        const float dx = b.x - a.x;
        const float dz = b.z - a.z;
        const float length = dx * dx + dz * dz;
        // Projects p onto the edge and holds it between the ends: for an edge from (0,0) to (4,0)
        // and p = (5,3), 20 / 16 = 1.25 becomes 1, the end b. An edge without length uses its
        // start.
        const float s = length > 0.0f
                            ? std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dz) / length, 0.0f, 1.0f)
                            : 0.0f;
        const glm::vec3 at = a + (b - a) * s;
        const float d = Distance2DSquared(at, p);
        if (d < best) {
            best = d;
            closest = at;
        }
    }
    return closest;
}

// Scans the polygons whose bounds meet the box p ± half and keeps the nearest. The box selects
// candidates but does not clip the result, so onMesh may lie outside it. A negative component
// accepts any piece of ground; when kNone is returned, onMesh is unchanged.
int NavPolyGraph::Nearest(const glm::vec3& p, const glm::vec3& half, glm::vec3& onMesh,
                          int component) const {
    if (polys_.empty() || !Finite(&p.x, 3) || !Finite(&half.x, 3)) {
        return kNone;
    }
    const glm::vec3 lo = p - half;
    const glm::vec3 hi = p + half;
    // Tiles the box touches, one more each way for the polygons that reach over a border.
    const auto cell = [&](float v, float origin, int count) {
        // Clamped as a double before the cast, because converting a value beyond the int range is
        // undefined.
        const double c = std::floor((static_cast<double>(v) - origin) / tileWidth_);
        return static_cast<int>(std::clamp(c, -1.0, static_cast<double>(count)));
    };
    // With tiles 32 wide from origin 0 and four in a row, a box from x = 40 to 70 touches cells 1
    // and 2, so cells 0 to 3 are searched.
    const int x0 = std::max(0, cell(lo.x, origin_.x, tilesX_) - 1);
    const int x1 = std::min(tilesX_ - 1, cell(hi.x, origin_.x, tilesX_) + 1);
    const int z0 = std::max(0, cell(lo.z, origin_.z, tilesZ_) - 1);
    const int z1 = std::min(tilesZ_ - 1, cell(hi.z, origin_.z, tilesZ_) + 1);
    int best = kNone;
    float bestDistance = std::numeric_limits<float>::max();
    for (int z = z0; z <= z1; ++z) {
        for (int x = x0; x <= x1; ++x) {
            const size_t c = static_cast<size_t>(z * tilesX_ + x);
            for (int i = cellFirst_[c]; i < cellFirst_[c + 1]; ++i) {
                const Poly& poly = polys_[static_cast<size_t>(i)];
                if (poly.hi.x < lo.x || poly.lo.x > hi.x || poly.hi.y < lo.y || poly.lo.y > hi.y ||
                    poly.hi.z < lo.z || poly.lo.z > hi.z) {
                    continue;
                }
                if (component >= 0 && component_[static_cast<size_t>(i)] != component) {
                    continue;
                }
                bool over = false;
                const glm::vec3 at = ClosestPoint(i, p, &over);
                float d;
                if (over) {
                    // Straight above or below: only the height beyond a step counts.
                    d = std::abs(p.y - at.y) - climb_;
                    d = d > 0.0f ? d * d : 0.0f;
                } else {
                    const glm::vec3 delta = p - at;
                    d = glm::dot(delta, delta);
                }
                // On equal distances the polygon found first stays.
                if (d < bestDistance) {
                    bestDistance = d;
                    best = i;
                    onMesh = at;
                }
            }
        }
    }
    return best;
}

bool NavPolyGraph::Linked(int a, int b) const {
    const Poly& poly = polys_[static_cast<size_t>(a)];
    for (int k = 0; k < poly.linkCount; ++k) {
        if (links_[static_cast<size_t>(poly.firstLink + k)].to == b) {
            return true;
        }
    }
    return false;
}

// Stops when `out` is full and returns how many were written. A neighbour joined by several links
// appears once per link.
int NavPolyGraph::Neighbours(int index, std::span<int> out) const {
    const Poly& poly = polys_[static_cast<size_t>(index)];
    int count = 0;
    for (int k = 0; k < poly.linkCount && static_cast<size_t>(count) < out.size(); ++k) {
        out[static_cast<size_t>(count++)] = links_[static_cast<size_t>(poly.firstLink + k)].to;
    }
    return count;
}

// Gives the shared edge as seen when leaving `from`; swapping the polygons looks up the other
// one's link. Of several links between a pair the first is used, and without one left and right
// stay unchanged.
bool NavPolyGraph::Portal(int from, int to, glm::vec3& left, glm::vec3& right) const {
    const Poly& poly = polys_[static_cast<size_t>(from)];
    for (int k = 0; k < poly.linkCount; ++k) {
        const Link& link = links_[static_cast<size_t>(poly.firstLink + k)];
        if (link.to == to) {
            left = link.left;
            right = link.right;
            return true;
        }
    }
    return false;
}

// An A* search over polygons, returning how many it wrote to `out`, start first. It returns 0 for
// a bad index, an empty `out` or an end that cannot be reached; start equal to end gives a
// corridor of one.
int NavPolyGraph::FindCorridor(int start, const glm::vec3& startPos, int end,
                               const glm::vec3& endPos, std::span<int> out, bool& truncated) const {
    truncated = false;
    const int count = polygonCount();
    if (start < 0 || start >= count || end < 0 || end >= count || out.empty()) {
        return 0;
    }
    // A node counts as visited when its stamp equals stamp_, so a new search need not clear the
    // nodes. When the counter wraps to 0, old stamps could match again, so they are cleared that
    // once.
    if (++stamp_ == 0) {
        for (Node& node : nodes_) {
            node.stamp = 0;
        }
        stamp_ = 1;
    }
    // A binary heap of open polygons by their estimated total.
    int open = 0;
    const auto less = [&](int a, int b) {
        return nodes_[static_cast<size_t>(a)].total < nodes_[static_cast<size_t>(b)].total;
    };
    // Slot and heapIndex must change together, because a better way to a queued polygon finds its
    // slot through heapIndex.
    const auto place = [&](int at, int poly) {
        heap_[static_cast<size_t>(at)] = poly;
        nodes_[static_cast<size_t>(poly)].heapIndex = at;
    };
    // Shifts worse parents down into the gap and writes the moved polygon once, at its final slot.
    const auto up = [&](int at) {
        const int poly = heap_[static_cast<size_t>(at)];
        while (at > 0) {
            const int parent = (at - 1) / 2;
            if (!less(poly, heap_[static_cast<size_t>(parent)])) {
                break;
            }
            place(at, heap_[static_cast<size_t>(parent)]);
            at = parent;
        }
        place(at, poly);
    };
    // The reverse of `up`: the better child rises into the gap until neither child beats the moved
    // polygon.
    const auto down = [&](int at) {
        const int poly = heap_[static_cast<size_t>(at)];
        for (;;) {
            int child = 2 * at + 1;
            if (child >= open) {
                break;
            }
            if (child + 1 < open &&
                less(heap_[static_cast<size_t>(child + 1)], heap_[static_cast<size_t>(child)])) {
                ++child;
            }
            if (!less(heap_[static_cast<size_t>(child)], poly)) {
                break;
            }
            place(at, heap_[static_cast<size_t>(child)]);
            at = child;
        }
        place(at, poly);
    };

    Node& first = nodes_[static_cast<size_t>(start)];
    first = Node{0.0f, glm::distance(startPos, endPos), startPos, kNone, -1, stamp_};
    place(open++, start);
    bool found = false;
    while (open > 0) {
        const int current = heap_[0];
        // Marks the polygon as no longer queued; the last heap entry then fills the root and sinks
        // to its place.
        nodes_[static_cast<size_t>(current)].heapIndex = -1;
        if (--open > 0) {
            place(0, heap_[static_cast<size_t>(open)]);
            down(0);
        }
        // Tested when the end leaves the heap, not when it is first reached, so a cheaper way
        // found in between still replaces the first.
        if (current == end) {
            found = true;
            break;
        }
        const Node here = nodes_[static_cast<size_t>(current)];
        const Poly& poly = polys_[static_cast<size_t>(current)];
        for (int k = 0; k < poly.linkCount; ++k) {
            const Link& link = links_[static_cast<size_t>(poly.firstLink + k)];
            if (link.to == here.parent) {
                continue;
            }
            // The way crosses each shared edge at its middle.
            const glm::vec3 at = 0.5f * (link.left + link.right);
            float cost = here.cost + glm::distance(here.at, at);
            float estimate = 0.0f;
            if (link.to == end) {
                // With cost 10 so far, 4 to the edge and 6 from there to the end, the end polygon
                // costs 20 with nothing left to estimate, while another polygon gets cost 14 and
                // total 19.994.
                cost += glm::distance(at, endPos);
            } else {
                // The straight line is the least that can remain; the factor keeps the estimate
                // below it despite rounding.
                estimate = 0.999f * glm::distance(at, endPos);
            }
            Node& node = nodes_[static_cast<size_t>(link.to)];
            // A way that is no cheaper is dropped. The start has cost 0 and so is not entered
            // again, which keeps the parent chain ending there.
            if (node.stamp == stamp_ && node.cost <= cost) {
                continue;
            }
            // A polygon already taken off the heap can come back when a cheaper way turns up. One
            // still queued keeps its entry, so heap_ needs no more than one slot per polygon.
            const bool queued = node.stamp == stamp_ && node.heapIndex >= 0;
            node.stamp = stamp_;
            node.cost = cost;
            node.total = cost + estimate;
            node.at = at;
            node.parent = current;
            if (queued) {
                up(node.heapIndex);
            } else {
                place(open++, link.to);
                up(open - 1);
            }
        }
    }
    if (!found) {
        return 0;
    }
    // Parents lead from the end back to the start, so the length is counted first and `out` is
    // then filled from its back.
    int length = 0;
    for (int p = end; p != kNone; p = nodes_[static_cast<size_t>(p)].parent) {
        ++length;
    }
    const int kept = std::min(length, static_cast<int>(out.size()));
    truncated = kept < length;
    int p = end;
    // Too little room cuts the far end: of 5 polygons with room for 3, the last 2 are skipped and
    // the 3 from the start are written.
    for (int skip = length - kept; skip > 0; --skip) {
        p = nodes_[static_cast<size_t>(p)].parent;
    }
    for (int i = kept - 1; i >= 0; --i) {
        out[static_cast<size_t>(i)] = p;
        p = nodes_[static_cast<size_t>(p)].parent;
    }
    return kept;
}

// Pulls the corridor tight with a funnel: an apex and two sides that close in portal by portal.
// Returns the number of corners written, which is 0 if `out` is empty. An empty corridor gives the
// start and the end.
int NavPolyGraph::StraightPath(const glm::vec3& start, const glm::vec3& end,
                               std::span<const int> corridor, std::span<glm::vec3> out) const {
    int count = 0;
    const auto add = [&](const glm::vec3& p) {
        if (static_cast<size_t>(count) >= out.size()) {
            return false;
        }
        // A corner equal to the last one is dropped yet counts as added, so the walk goes on;
        // false means there is no room.
        if (count == 0 || !Same(out[static_cast<size_t>(count - 1)], p)) {
            out[static_cast<size_t>(count++)] = p;
        }
        return true;
    };
    if (!add(start)) {
        return 0;
    }
    const int n = static_cast<int>(corridor.size());
    // Portal i (1 to n - 1) is the edge from corridor[i - 1] to corridor[i]; portal n is
    // the end. The funnel narrows portal by portal; where one side would cross the other,
    // that side's end is a corner and the funnel starts again from it.
    glm::vec3 apex = start;
    glm::vec3 left = start;
    glm::vec3 right = start;
    int apexIndex = 0;
    int leftIndex = 0;
    int rightIndex = 0;
    for (int i = 1; i <= n; ++i) {
        glm::vec3 l = end;
        glm::vec3 r = end;
        if (i < n &&
            !Portal(corridor[static_cast<size_t>(i - 1)], corridor[static_cast<size_t>(i)], l, r)) {
            // A broken corridor: the way goes straight on to the end.
            l = end;
            r = end;
        }
        // In (x, z), take the apex (0,0), right (2,-1) and left (2,1). A new right end (4,-1)
        // narrows the funnel and is accepted; (4,3) lies beyond the left side, so the way must
        // bend at (2,1). A right end that would widen the funnel is ignored.
        if (Turn(apex, right, r) >= 0.0f) {
            if (SameSeenFromAbove(apex, right) || Turn(apex, left, r) < 0.0f) {
                right = r;
                rightIndex = i;
            } else {
                apex = left;
                apexIndex = leftIndex;
                if (!add(apex)) {
                    return count;
                }
                // Left already equals the new apex, so the funnel now has no width; the
                // SameSeenFromAbove tests let the next portal open it.
                right = apex;
                rightIndex = apexIndex;
                // The loop's increment continues with the portal after the corner's own; those
                // passed since are looked at again from the new apex.
                i = apexIndex;
                continue;
            }
        }
        // The mirror image for the left side, with the signs swapped and the right side's end as
        // the corner.
        if (Turn(apex, left, l) <= 0.0f) {
            if (SameSeenFromAbove(apex, left) || Turn(apex, right, l) > 0.0f) {
                left = l;
                leftIndex = i;
            } else {
                apex = right;
                apexIndex = rightIndex;
                if (!add(apex)) {
                    return count;
                }
                left = apex;
                leftIndex = apexIndex;
                i = apexIndex;
                continue;
            }
        }
    }
    // When `out` is full the end is left out and the path stops at its last corner.
    add(end);
    return count;
}

// Adds two points per segment behind whatever `lines` already holds, raised by `lift`. Taking the
// outline from the height triangles lets it follow the ground. An edge shared by two polygons can
// appear twice, once from each.
void NavPolyGraph::AppendEdgeLines(std::vector<glm::vec3>& lines, float lift) const {
    const glm::vec3 up(0.0f, lift, 0.0f);
    for (const Poly& poly : polys_) {
        for (int k = 0; k < poly.triCount; ++k) {
            const size_t tri = static_cast<size_t>(poly.firstTri + k);
            for (int e = 0; e < 3; ++e) {
                // Bit e, set in Create, stands for the edge from corner e to the next, so bit 2
                // runs from corner 2 back to corner 0.
                if ((triEdges_[tri] & (1u << e)) != 0) {
                    lines.push_back(triVerts_[tri * 3 + static_cast<size_t>(e)] + up);
                    lines.push_back(triVerts_[tri * 3 + static_cast<size_t>((e + 1) % 3)] + up);
                }
            }
        }
    }
}

}  // namespace engine
