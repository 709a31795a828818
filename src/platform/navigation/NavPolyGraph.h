#pragma once

#include "platform/navigation/NavTileSet.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

/// The polygons of built navigation tiles as one graph, with searches of its own that need
/// no navigation library: the polygon nearest a point, the cheapest corridor of polygons
/// between two (A* over the polygons) and the corners of the straightest way through a
/// corridor (string pulling). The browser answers its path queries with it. The search
/// memory is sized when the graph is made, so searches allocate nothing; one thread only.
class NavPolyGraph {
  public:
    /// No polygon.
    static constexpr int kNone = -1;

    /// Reads the tiles (each checked before it is read) and links the polygons across the
    /// tile borders; false with a reason when the tiles are not a sound mesh.
    bool Create(const NavTileSet& tiles, std::string& error);

    /// Number of polygons and of tiles.
    int polygonCount() const { return static_cast<int>(polys_.size()); }
    int tileCount() const { return tiles_; }
    /// World box around the polygons.
    glm::vec3 boundsMin() const { return lo_; }
    glm::vec3 boundsMax() const { return hi_; }

    /// The polygon nearest `p` among those whose box meets `p` ± `halfExtents`, with its
    /// point nearest `p` in `onMesh`; a point straight above or below a polygon counts as
    /// on it within a step's height. With `component` >= 0 only that piece of ground counts.
    /// kNone when no polygon qualifies.
    int Nearest(const glm::vec3& p, const glm::vec3& halfExtents, glm::vec3& onMesh,
                int component = -1) const;
    /// The point of polygon `poly` nearest `p`, on its ground; `over` (when given) tells
    /// whether `p` lies straight above or below the polygon.
    glm::vec3 ClosestPoint(int poly, const glm::vec3& p, bool* over = nullptr) const;
    /// True when `p` lies straight above or below polygon `poly`.
    bool IsOver(int poly, const glm::vec3& p) const;
    /// The connected piece of ground of a polygon.
    int ComponentOf(int poly) const { return component_[static_cast<size_t>(poly)]; }
    /// True when polygons `a` and `b` share an edge.
    bool Linked(int a, int b) const;
    /// The polygons linked to `poly`, into `out`; their count (at most out.size()).
    int Neighbours(int poly, std::span<int> out) const;

    /// The cheapest corridor of linked polygons from `start` (at `startPos`) to `end` (at
    /// `endPos`) into `out`, first `start`, last `end`; its length, 0 when there is none.
    /// A corridor longer than `out` keeps its first polygons and sets `truncated`.
    int FindCorridor(int start, const glm::vec3& startPos, int end, const glm::vec3& endPos,
                     std::span<int> out, bool& truncated) const;
    /// The corners of the straightest way from `start` to `end` through `corridor` into
    /// `out`: first `start`, then where the way bends, last `end`. Their count; when `out`
    /// is full the way stops at its last corner.
    int StraightPath(const glm::vec3& start, const glm::vec3& end, std::span<const int> corridor,
                     std::span<glm::vec3> out) const;

    /// Appends the outline of every polygon as line segments (two points each), lifted by
    /// `lift`.
    void AppendEdgeLines(std::vector<glm::vec3>& lines, float lift) const;

  private:
    struct Poly {
        int firstVert = 0;  // In verts_.
        int vertCount = 0;
        int firstLink = 0;  // In links_.
        int linkCount = 0;
        int firstTri = 0;  // Height detail triangles, in triVerts_ (three corners each).
        int triCount = 0;
        glm::vec3 lo{0.0f};  // Box.
        glm::vec3 hi{0.0f};
        glm::vec3 centre{0.0f};
    };
    // A shared edge, seen from the polygon it leaves: its left and right end for one who
    // walks out through it.
    struct Link {
        int to = kNone;
        glm::vec3 left{0.0f};
        glm::vec3 right{0.0f};
    };
    // The height of the ground at (x, z) over polygon `poly`, which it lies over.
    float HeightOver(const Poly& poly, float x, float z) const;
    // The portal from `from` to `to`; false when they are not linked.
    bool Portal(int from, int to, glm::vec3& left, glm::vec3& right) const;

    std::vector<glm::vec3> verts_;
    std::vector<Poly> polys_;
    std::vector<Link> links_;
    std::vector<glm::vec3> triVerts_;
    std::vector<uint8_t> triEdges_;  // Per triangle, a bit per edge on the polygon's outline.
    std::vector<int> component_;
    // Polygons by grid cell: those of cell c are cellFirst_[c] to cellFirst_[c + 1] - 1.
    std::vector<int> cellFirst_;
    glm::vec3 origin_{0.0f};
    float tileWidth_ = 1.0f;
    int tilesX_ = 0;
    int tilesZ_ = 0;
    int tiles_ = 0;
    float climb_ = 0.0f;
    glm::vec3 lo_{0.0f};
    glm::vec3 hi_{0.0f};

    // Search memory, one slot per polygon: a node is fresh in a search while its stamp is
    // the search's.
    struct Node {
        float cost = 0.0f;   // From the start to `at`.
        float total = 0.0f;  // Plus the estimate to the end.
        glm::vec3 at{0.0f};  // Where the way enters the polygon.
        int parent = kNone;
        int heapIndex = -1;  // Place in the open heap, -1 when closed.
        uint32_t stamp = 0;
    };
    mutable std::vector<Node> nodes_;
    mutable std::vector<int> heap_;
    mutable uint32_t stamp_ = 0;
};

}  // namespace engine
