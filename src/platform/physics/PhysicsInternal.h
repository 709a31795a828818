#pragma once

// Private to the physics library: the simulation state behind the public components.

#include "platform/core/BlockPool.h"
#include "platform/core/Object.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Collider;
class GameObject;
class HingeJoint;
class Rigidbody;
class WheelCollider;

namespace physics_detail {

/// What a simulation object stands for; kept in its user pointer.
struct ObjectInfo {
    Rigidbody* body = nullptr;     ///< The body it moves with (null when static).
    Collider* collider = nullptr;  ///< Its one collider, or null for a body's compound.
    uint32_t layers = 0;           ///< Layers of its colliders.
    bool trigger = false;          ///< A trigger object.
    bool dynamic = false;          ///< A non-kinematic body.
};

/// Kept in each collider shape's user pointer for the per-shape layer filter.
struct ShapeTag {
    Collider* collider = nullptr;
    int layer = 0;
    const uint32_t* matrix = nullptr;  ///< The world's collide mask per layer.
};

/// Simulation state of one collider. Kept in the block pool, as colliders come and go with
/// pooled objects.
struct ColliderState {
    TB_BLOCK_POOLED
    Collider* owner = nullptr;
    PhysicsWorld::Impl* world = nullptr;
    bool registered = false;
    ShapeTag tag;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
    std::vector<btScalar> vertexData;
    std::vector<int> indexData;
    std::vector<float> heightData;
    glm::vec3 shapeOffset{0.0f};  ///< Shape middle in the object's frame (scaled units).
    float volume = 0.0f;
    bool concave = false;
    bool shapeDirty = true;

    Rigidbody* attached = nullptr;  ///< Body it moves with.
    bool inCompound = false;        ///< Part of the attached body's compound.
    int childIndex = -1;
    glm::vec3 childPos{0.0f};  ///< Pose in the body object's frame when in a compound.
    glm::quat childRot{1.0f, 0.0f, 0.0f, 0.0f};

    std::unique_ptr<btCollisionObject> object;  ///< Own object: static or trigger.
    ObjectInfo info;
    bool inWorld = false;
    glm::vec3 lastPos{0.0f};
    glm::quat lastRot{1.0f, 0.0f, 0.0f, 0.0f};
};

/// Simulation state of one rigid body. Kept in the block pool, as bodies come and go with
/// pooled objects.
struct BodyState {
    TB_BLOCK_POOLED
    Rigidbody* owner = nullptr;
    PhysicsWorld::Impl* world = nullptr;
    bool registered = false;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;
    ObjectInfo info;
    std::vector<Collider*, BlockAllocator<Collider*>> children;  ///< Compound children in order.
    bool shapeDirty = true;
    bool inWorld = false;
    glm::vec3 com{0.0f};
    bool comExplicit = false;
    glm::vec3 inertia{1.0f};
    bool inertiaExplicit = false;
    glm::vec3 writtenPos{0.0f};
    glm::quat writtenRot{1.0f, 0.0f, 0.0f, 0.0f};
    bool hasMoveTarget = false;
    glm::vec3 movePos{0.0f};
    glm::quat moveRot{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 preVelocity{0.0f};
    glm::vec3 prePosition{0.0f};
    glm::quat preRotation{1.0f, 0.0f, 0.0f, 0.0f};
    int depth = 0;
    int wheelCount = 0;  ///< Wheel colliders on this body this step.
    int jointCount = 0;  ///< Joints holding this body; such a body skips continuous collision.
    int version = 0;     ///< Bumped whenever the body's frame (centre of mass) is rebuilt.
    /// The pose of the body when its state was last seen finite (see GuardBodies).
    glm::vec3 goodPos{0.0f};
    glm::quat goodRot{1.0f, 0.0f, 0.0f, 0.0f};
    bool warnedNonFinite = false;  ///< The one warning about a non-finite state was given.
};

/// Simulation state of one hinge joint.
struct JointState {
    PhysicsWorld::Impl* world = nullptr;
    std::unique_ptr<btHingeConstraint> constraint;
    Rigidbody* own = nullptr;
    Rigidbody* connected = nullptr;
    int ownVersion = -1;
    int connectedVersion = -1;
    /// The joint frame in the connected object's frame (or the world's) as it was when the
    /// joint was made, so that a body rebuilt later is joined where it was, not where it is.
    bool framed = false;
    glm::vec3 otherPivot{0.0f};
    glm::quat otherBasis{1.0f, 0.0f, 0.0f, 0.0f};
};

/// One touching collider pair in a step, lower instance id first.
struct TouchRecord {
    uint64_t idA = 0;
    uint64_t idB = 0;
    Collider* a = nullptr;
    Collider* b = nullptr;
    std::array<glm::vec3, 4> points{};
    std::array<glm::vec3, 4> normals{};  ///< From b toward a.
    std::array<float, 4> separations{};
    int count = 0;
    float impulse = 0.0f;
    glm::vec3 impulseDir{0.0f};
};

/// When a collider pair last touched.
struct TouchMemory {
    uint64_t idA = 0;
    uint64_t idB = 0;
    int64_t lastSeen = 0;
};

/// An object a nearest-hit query may strike, with where along the path its bounds begin.
struct QueryCandidate {
    float entry = 0.0f;
    btCollisionObject* object = nullptr;
};

/// A pair that started touching, with references that survive handlers' changes.
struct StartedTouch {
    TouchRecord rec;
    Ref<Collider> a;
    Ref<Collider> b;
};

/// Bullet's world with each body's spin cap (an infinite angular drag caps it at 0) applied
/// inside the step, not only after it: the solved spin is capped before it moves the body,
/// and a body capped at 0 is solved as one that cannot turn at all. So a wheel capped at 0
/// neither turns nor pushes the ground with the torque still applied to it, and grips like a
/// braked wheel; a wheel at its cap turns no faster, while its torque still drives the
/// contact.
class CappedDynamicsWorld : public btDiscreteDynamicsWorld {
  public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  protected:
    void internalSingleStepSimulation(btScalar timeStep) override;
    void integrateTransforms(btScalar timeStep) override;
};

// Conversions.
inline btVector3 ToBt(const glm::vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline glm::vec3 ToGlm(const btVector3& v) {
    return glm::vec3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(const glm::quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline glm::quat ToGlm(const btQuaternion& q) {
    return glm::quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform MakeTransform(const glm::vec3& p, const glm::quat& q) {
    return btTransform(ToBt(q), ToBt(p));
}

}  // namespace physics_detail

/// The simulation behind a PhysicsWorld.
struct PhysicsWorld::Impl {
    Impl();
    ~Impl();

    // Registration from the components.
    void RegisterCollider(Collider& collider);
    void UnregisterCollider(Collider& collider);
    void ColliderShapeChanged(Collider& collider);
    void ColliderFlagsChanged(Collider& collider);
    void RegisterBody(Rigidbody& body);
    void UnregisterBody(Rigidbody& body);
    void BodyShapeChanged(Rigidbody& body);
    void BodyFlagsChanged(Rigidbody& body);
    void RegisterWheel(WheelCollider& wheel);
    void UnregisterWheel(WheelCollider& wheel);
    void RegisterJoint(HingeJoint& joint);
    void UnregisterJoint(HingeJoint& joint);
    /// Drops the constraints of joints that use this body (before the body goes away).
    void ReleaseJointsOf(Rigidbody& body);

    /// The layer matrix changed: every pair is filtered again.
    void LayerMatrixChanged() { readdAll = true; }
    /// Gravity or a body setting changed on every body.
    void BodyFlagsChangedAll();
    /// Applies pending attachment and shape changes.
    void Flush();
    void Step(World& world, float step);
    /// Puts every body whose pose, velocities or pending forces are not finite (or beyond
    /// any size the world holds) back to its last finite pose, at rest and without forces,
    /// with one warning naming it; bodies found sound remember their pose. Runs before and
    /// after the simulation of a step, so one body's fault neither enters the solver nor
    /// stays in the scene.
    void GuardBodies();

    // Queries. The Collect forms give every hit, one per collider, nearest first; the
    // Nearest forms keep only the nearest hit as they go (ties to the collider made first).
    void CollectRay(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, uint32_t mask,
                    bool triggers, const Rigidbody* ignore, std::vector<RaycastHit>& out);
    bool NearestRay(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, uint32_t mask,
                    bool triggers, const Rigidbody* ignore, RaycastHit& hit);
    void CollectSweep(const glm::vec3& origin, float radius, const glm::vec3& dir,
                      float maxDistance, uint32_t mask, bool triggers,
                      std::vector<RaycastHit>& out);
    bool NearestSweep(const glm::vec3& origin, float radius, const glm::vec3& dir,
                      float maxDistance, uint32_t mask, bool triggers, RaycastHit& hit);
    void CollectOverlap(const glm::vec3& center, float radius, uint32_t mask, bool triggers,
                        std::vector<Collider*>& out);
    /// The collider of an object's part (child index for a compound).
    Collider* ColliderOf(const btCollisionObject* object, int childIndex) const;
    bool LayersCollide(uint32_t a, uint32_t b) const;

    // Helpers used by the components.
    static physics_detail::BodyState* StateOf(Rigidbody* body);
    /// Pose of a body's object origin from its simulation frame.
    static void BodyPose(const physics_detail::BodyState& state, glm::vec3& pos, glm::quat& rot);
    static btTransform BodyFrameFor(const physics_detail::BodyState& state, const glm::vec3& pos,
                                    const glm::quat& rot);

    // Internal steps.
    void RecomputeAttachments();
    void BuildShape(physics_detail::ColliderState& state);
    void RebuildBody(physics_detail::BodyState& state);
    void AddOwnObject(physics_detail::ColliderState& state);
    void RemoveOwnObject(physics_detail::ColliderState& state);
    void DetachFromBody(physics_detail::ColliderState& state);
    void AddBodyToWorld(physics_detail::BodyState& state);
    void RemoveBodyFromWorld(physics_detail::BodyState& state);
    void ApplyBodyFlags(physics_detail::BodyState& state);
    /// Sets up Bullet's swept test against tunnelling for a body, or turns it off.
    void ApplyContinuous(physics_detail::BodyState& state);
    void SyncFromScene();
    void AfterStep(float step);
    void WriteBack();
    void GatherTouches();
    void Deliver();
    void DeliverTrigger(const Ref<Collider>& self, const Ref<Collider>& other);
    void DeliverCollision(physics_detail::StartedTouch& s, bool sideA);

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    physics_detail::CappedDynamicsWorld dynamics;
    std::unique_ptr<btOverlapFilterCallback> filter;

    std::array<uint32_t, kLayerCount> collideMask{};
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    int64_t steps = 0;

    std::vector<Collider*> colliders;  ///< Registered, by instance id.
    std::vector<Rigidbody*> bodies;    ///< Registered, by depth then instance id.
    std::vector<WheelCollider*> wheels;
    std::vector<HingeJoint*> joints;
    bool attachmentsDirty = false;
    bool shapesDirty = false;
    bool readdAll = false;

    std::vector<physics_detail::TouchRecord> touches;
    std::vector<physics_detail::TouchMemory> touchMemory;
    std::vector<physics_detail::TouchMemory> touchMemoryNext;
    std::vector<physics_detail::StartedTouch> started;
    std::vector<Ref<HingeJoint>> brokenJoints;
    Collision collisionScratch;

    // Query scratch.
    std::vector<physics_detail::QueryCandidate> candidates;
    std::vector<Collider*> overlapScratch;
    btSphereShape querySphere{0.5f};
    btCollisionObject queryObject;
};

}  // namespace engine
