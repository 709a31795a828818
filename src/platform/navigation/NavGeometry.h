#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <vector>

namespace engine {

class World;

/// A closed obstacle whose inside is solid: the ground under it is never walkable, even
/// where its surface triangles leave the inside hollow.
struct NavSolid {
    /// The shape of the obstacle.
    enum class Kind : uint8_t { Box, Sphere, Capsule };

    Kind kind = Kind::Box;
    glm::vec3 center{0.0f};                      ///< World middle.
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  ///< World rotation (box).
    glm::vec3 halfExtents{0.0f};                 ///< Box half size along its own axes.
    glm::vec3 axis{0.0f, 1.0f, 0.0f};            ///< Capsule axis, world, unit length.
    float radius = 0.0f;                         ///< Sphere and capsule radius.
    float halfSegment = 0.0f;                    ///< Half the capsule's straight part.
    glm::vec3 boundsMin{0.0f};                   ///< World box around the obstacle.
    glm::vec3 boundsMax{0.0f};

    /// True when the vertical segment from (x, y0, z) up to (x, y1, z) enters the obstacle.
    bool BlocksColumn(float x, float z, float y0, float y1) const;
};

/// The static world geometry a navigation mesh is built from: world-space triangles of
/// every static collider, and the solid obstacles among them.
class NavGeometry {
  public:
    /// Triangle corners, x y z per vertex.
    std::vector<float> vertices;
    /// Three vertex indices per triangle.
    std::vector<int> triangles;
    /// Closed primitive obstacles (boxes, spheres, capsules).
    std::vector<NavSolid> solids;
    /// Number of colliders that contributed.
    int colliderCount = 0;

    /// Collects the active, enabled, non-trigger colliders on `layerMask` layers that move
    /// with no rigid body (or a disabled or kinematic one), depth-first from the roots.
    /// Colliders of simulated bodies count too where their layer is in `bodyLayerMask`:
    /// loose things that stand where they were put until something knocks them over.
    static NavGeometry Collect(const World& world, uint32_t layerMask, uint32_t bodyLayerMask = 0);

    /// Number of triangles.
    size_t triangleCount() const { return triangles.size() / 3; }
    /// World box around every triangle; false when there are none.
    bool Bounds(glm::vec3& lo, glm::vec3& hi) const;
    /// A hash of every vertex, triangle and obstacle, in order.
    uint64_t Hash() const;

    /// Makes the ground outside the rectangle `center` ± `halfSize` (x and z) unwalkable by
    /// solid obstacles around it, with no triangles of their own. Call after collecting.
    void KeepWithin(const glm::vec2& center, const glm::vec2& halfSize);

    /// Appends a triangle of world points.
    void AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);
    /// Appends a box (triangles and obstacle) given by its world pose and half size.
    void AddBox(const glm::vec3& center, const glm::quat& rotation, const glm::vec3& halfExtents);
    /// Appends a sphere.
    void AddSphere(const glm::vec3& center, float radius);
    /// Appends a capsule: the segment of half length `halfSegment` along the world `axis`
    /// through `center`, swept by `radius`.
    void AddCapsule(const glm::vec3& center, const glm::vec3& axis, float halfSegment,
                    float radius);

  private:
    int AddVertex(const glm::vec3& v);
};

}  // namespace engine
