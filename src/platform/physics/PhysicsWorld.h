#pragma once

#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/WorldSystem.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Collider;
class HingeJoint;
class Rigidbody;
class WheelCollider;

/// The rigid-body simulation of one world: bodies, colliders, joints and wheels register
/// with it; each physics step it moves the bodies, writes their poses to the scene and
/// delivers OnCollisionEnter / OnTriggerEnter for pairs that started touching.
/// Queries (ray casts, sphere sweeps, overlaps) honour layer masks, the colliders' enabled
/// flags and their objects' activity.
class PhysicsWorld : public WorldSystem {
  public:
    /// Starts with the layer pairs of the project-wide table (LayerTable::Global()).
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// Gravity acceleration, (0, -9.81, 0) by default.
    glm::vec3 gravity() const;
    void SetGravity(const glm::vec3& gravity);

    /// Makes colliders on layers a and b pass through each other (or collide again).
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    /// True when layers a and b do not collide.
    bool GetIgnoreLayerCollision(int a, int b) const;
    /// Mask of the layers that collide with `layer`.
    uint32_t LayerCollisionMask(int layer) const;

    /// Closest hit of a ray; false when nothing on `layerMask` is struck within maxDistance.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                 float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
                 bool hitTriggers = false);
    /// Every hit of a ray, nearest first, into `out` (cleared first); returns the count.
    int RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                   std::vector<RaycastHit>& out, float maxDistance = kInfinity,
                   uint32_t layerMask = kDefaultRaycastLayers, bool hitTriggers = false);
    /// Every collider a sphere sweep strikes, nearest first, into `out`; returns the count.
    int SphereCastAll(const glm::vec3& origin, float radius, const glm::vec3& direction,
                      float maxDistance, uint32_t layerMask, std::vector<RaycastHit>& out,
                      bool hitTriggers = false);
    /// Closest collider a sphere sweep strikes.
    bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                    RaycastHit& hit, float maxDistance = kInfinity,
                    uint32_t layerMask = kDefaultRaycastLayers, bool hitTriggers = false);
    /// Colliders touching or inside a sphere, each once, by creation order, into `out`
    /// (cleared first); triggers included unless asked otherwise. Returns the count.
    int OverlapSphere(const glm::vec3& center, float radius, uint32_t layerMask,
                      std::vector<Collider*>& out, bool hitTriggers = true);

    /// One simulation step: wheels and joints act, the bodies move, poses are written back
    /// and contact events are delivered.
    void PhysicsStep(World& world, float step) override;

    /// Number of physics steps run so far.
    int64_t stepCount() const;

    /// The implementation (for the physics components only).
    struct Impl;
    Impl& impl() { return *impl_; }

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
