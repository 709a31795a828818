#pragma once

#include "platform/render/Mesh.h"

#include <glm/glm.hpp>

#include <span>

namespace engine {

/// Appends solid parts (flat faces, boxes, lofts, prisms and revolved profiles) into one
/// mesh, each through a placement transform and with a vertex colour, so that a model made
/// of many parts draws as one mesh. Every part is closed and wound so that
/// cross(b - a, c - a) points out of the solid. Flat faces get texture coordinates projected
/// on the plane of their main axis (continuous across neighbouring faces), so a repeating
/// pattern flows over the model.
class MeshAppender {
  public:
    /// Appends to `mesh` (its arrays are kept and extended).
    explicit MeshAppender(Mesh& mesh) : mesh_(mesh) {}

    /// Placement of the parts appended next (positions and normals); identity at first.
    void SetTransform(const glm::mat4& transform);
    /// Vertex colour of the parts appended next; white at first.
    void SetColor(const glm::vec4& color) { color_ = color; }
    /// Texture repeats per unit of length on the parts appended next; 1 at first.
    void SetUvScale(float repeatsPerUnit) { uvScale_ = repeatsPerUnit; }

    /// A flat convex polygon (at least three points in order, either direction); it faces
    /// along `outward`, given in the part's own frame.
    void Face(std::span<const glm::vec3> points, const glm::vec3& outward);
    /// Triangles from `center` to each edge of a closed ring (star-shaped about the
    /// centre), facing along `outward`.
    void Fan(const glm::vec3& center, std::span<const glm::vec3> ring, const glm::vec3& outward);
    /// A flat convex polygon with its own texture coordinates (one per point).
    void Face(std::span<const glm::vec3> points, std::span<const glm::vec2> uvs,
              const glm::vec3& outward);
    /// A closed band between two rings of equal length (flat quads), facing away from
    /// `inside`; rings wrap around.
    void Band(std::span<const glm::vec3> lower, std::span<const glm::vec3> upper,
              const glm::vec3& inside);

    /// A box centred on `center`.
    void Box(const glm::vec3& center, const glm::vec3& size);
    /// A box whose twelve edges are cut off by `bevel` (chamfered), centred on `center`.
    void BevelBox(const glm::vec3& center, const glm::vec3& size, float bevel);
    /// A solid from a convex polygon in the XZ plane, stacked through levels: each level is
    /// (height, scale of the polygon about its centroid). Heights must rise.
    void Loft(std::span<const glm::vec2> polygon, std::span<const glm::vec2> levels);
    /// A solid from a convex side profile (points (z, y)) pushed out along X: half width
    /// `halfWidthBottom` at y = 0 narrowing linearly to `halfWidthTop` at y = `topY`.
    void SideProfile(std::span<const glm::vec2> profile, float halfWidthBottom, float halfWidthTop,
                     float topY);
    /// A solid from a polygon in the XZ plane (star-shaped about its centroid, either
    /// direction) standing from `y0` to `y1`.
    void Prism(std::span<const glm::vec2> polygon, float y0, float y1);
    /// A solid of revolution about Y from a profile of (radius, height) points that either
    /// runs from the axis back to the axis around the outside, or is a closed loop (first
    /// point repeated last) running counter-clockwise with radius to the right and height
    /// up (a ring); `segments` around. Smooth around the axis, sharp at profile corners.
    void Lathe(std::span<const glm::vec2> profile, int segments);
    /// A cylinder about Y from `y0` to `y1`.
    void Cylinder(float radius, float y0, float y1, int segments);

    /// Sets the mesh's bounds and marks it for upload.
    void Finish();

  private:
    void AddFace(std::span<const glm::vec3> points, std::span<const glm::vec2> uvs,
                 const glm::vec3& outward);
    uint32_t AddVertex(const glm::vec3& localPosition, const glm::vec3& localNormal,
                       const glm::vec2& uv);
    glm::vec2 ProjectedUv(const glm::vec3& meshPosition, const glm::vec3& meshNormal) const;
    // Adds a triangle of existing vertices, wound to face `meshOutward`.
    void Triangle(uint32_t a, uint32_t b, uint32_t c, const glm::vec3& meshOutward);

    Mesh& mesh_;
    glm::mat4 transform_{1.0f};
    glm::mat3 normalMatrix_{1.0f};
    glm::vec4 color_{1.0f};
    float uvScale_ = 1.0f;
};

}  // namespace engine
