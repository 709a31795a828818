/*
 * Keeps a Bullet world in step with the registered colliders and rigid bodies. Registration and
 * change notices mostly set dirty flags; Flush then settles which body each collider belongs to,
 * rebuilds colliders that stand alone, and rebuilds bodies last. A solid collider under a
 * registered body becomes a part of that body's compound shape, while triggers and static
 * colliders get a collision object of their own. Bullet holds raw pointers to the shapes, tags and
 * info records stored in the component states, so an object has to leave the world before what it
 * points at is freed.
 */
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/LayerTable.h"
#include "platform/scene/World.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>

namespace engine {

using namespace physics_detail;

namespace {

// Narrow-phase filter for the parts of compound shapes: a part pair collides only when the
// layers of both parts do. Stateless: everything comes from the shapes' tags.
bool ChildShapesCollide(const btCollisionShape* a, const btCollisionShape* b) {
    // BuildShape puts the tags on collider shapes. A shape without one, such as a compound or a
    // placeholder, passes, leaving the decision to the broad phase. With layers 3 and 5 the test
    // is bit 5 (value 32) of row 3.
    const auto* ta = static_cast<const ShapeTag*>(a->getUserPointer());
    const auto* tb = static_cast<const ShapeTag*>(b->getUserPointer());
    if (ta == nullptr || tb == nullptr || ta->matrix == nullptr) {
        return true;
    }
    return (ta->matrix[ta->layer] & (1u << tb->layer)) != 0;
}

// Broad-phase filter: the layer matrix, plus "something must move" and "not with itself".
class LayerFilter : public btOverlapFilterCallback {
  public:
    explicit LayerFilter(const PhysicsWorld::Impl& impl) : impl_(impl) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        const auto* i0 = static_cast<const ObjectInfo*>(o0->getUserPointer());
        const auto* i1 = static_cast<const ObjectInfo*>(o1->getUserPointer());
        // Objects without an ObjectInfo take no part in pairs, since there is nothing to judge
        // them by.
        if (i0 == nullptr || i1 == nullptr) {
            return false;
        }
        // Two colliders without a body are both static, so a pair of them has nothing to simulate.
        if (i0->body == nullptr && i1->body == nullptr) {
            return false;
        }
        // Both are non-null here if equal, so this stops a trigger from pairing with the solid
        // parts of its own body.
        if (i0->body == i1->body) {
            return false;
        }
        // Kinematic bodies and static colliders do not collide unless a trigger is involved.
        if (!i0->dynamic && !i1->dynamic && !i0->trigger && !i1->trigger) {
            return false;
        }
        // For a compound, `layers` is the union over its parts, so this test is coarse: one
        // matching part lets the pair through, and ChildShapesCollide then sorts out the
        // individual parts.
        return impl_.LayersCollide(i0->layers, i1->layers);
    }

  private:
    const PhysicsWorld::Impl& impl_;
};

// A layer outside 0 to 31 counts as layer 0, which also avoids an undefined shift.
uint32_t LayerBit(int layer) {
    return layer >= 0 && layer < kLayerCount ? (1u << layer) : 1u;
}

int Depth(const Transform& t) {
    int depth = 0;
    for (const Transform* p = t.parent(); p != nullptr; p = p->parent()) {
        ++depth;
    }
    return depth;
}

// Keeps the list sorted by instance id, so the order of processing does not depend on the order of
// registration. Inserting an item that is already present changes nothing.
template <class T>
void InsertById(std::vector<T*>& list, T* item) {
    auto it = std::lower_bound(list.begin(), list.end(), item, [](const T* a, const T* b) {
        return a->instanceId() < b->instanceId();
    });
    if (it == list.end() || *it != item) {
        list.insert(it, item);
    }
}

template <class T>
void EraseItem(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// Solid box formula, m/12 times the sum of the squares of the other two sides. Mass 12 and size
// (1, 2, 3) give (13, 10, 5).
glm::vec3 BoxInertia(float mass, const glm::vec3& size) {
    return mass / 12.0f *
           glm::vec3(size.y * size.y + size.z * size.z, size.x * size.x + size.z * size.z,
                     size.x * size.x + size.y * size.y);
}

}  // namespace

// The filter is installed before an object is added, so that pairs are judged by the layer matrix
// from the start. Bullet keeps only its raw pointer; Impl owns it.
PhysicsWorld::Impl::Impl()
    : dispatcher(&config), dynamics(&dispatcher, &broadphase, &solver, &config) {
    // The project-wide pair table, once, when the world starts.
    collideMask = LayerTable::Global().collisionMasks();
    filter = std::make_unique<LayerFilter>(*this);
    dynamics.getPairCache()->setOverlapFilterCallback(filter.get());
    dynamics.setGravity(ToBt(gravity));
    // Bullet then refreshes bounds only for objects that are not asleep, which spares the cost for
    // resting ones.
    dynamics.setForceUpdateAllAabbs(false);
    // Less of the last step's impulses carried into the next: a heavy hull resting on light
    // jointed wheels otherwise keeps bobbing on the ground, fed by the warm start.
    dynamics.getSolverInfo().m_warmstartingFactor = 0.5f;
    // These two hooks are global to the process and shared by all worlds. That is why the callback
    // reads the matrix through the shape tags and not from a particular Impl.
    gCompoundChildShapePairCallback = &ChildShapesCollide;
    gCompoundCompoundChildShapePairCallback = &ChildShapesCollide;
    queryObject.setCollisionShape(&querySphere);
    // Query scratch sized up front, so that a query meeting more candidates than any before
    // it does not allocate in the middle of a running scene.
    candidates.reserve(256);
    overlapScratch.reserve(256);
}

PhysicsWorld::Impl::~Impl() {
    // Components normally unregister before the system goes; drop whatever is left.
    for (HingeJoint* joint : std::vector<HingeJoint*>(joints)) {
        joint->ReleaseConstraint(*this);
    }
    // The loops run over copies because unregistering edits the original lists. Colliders go
    // before bodies, since removing a compound part rebuilds its body; joints went first because
    // their constraints refer to the bodies.
    for (Collider* collider : std::vector<Collider*>(colliders)) {
        UnregisterCollider(*collider);
    }
    for (Rigidbody* body : std::vector<Rigidbody*>(bodies)) {
        UnregisterBody(*body);
    }
}

// Tests whether a layer in `a` collides with a layer in `b` by visiting the set bits of `a`. An
// empty mask on either side gives false, so a body without collider parts meets nothing.
bool PhysicsWorld::Impl::LayersCollide(uint32_t a, uint32_t b) const {
    while (a != 0) {
        const int layer = std::countr_zero(a);
        if ((collideMask[layer] & b) != 0) {
            return true;
        }
        // Clears the lowest set bit: 5 (layers 0 and 2) becomes 4, then 0, so the loop runs once
        // per layer present.
        a &= a - 1;
    }
    return false;
}

BodyState* PhysicsWorld::Impl::StateOf(Rigidbody* body) {
    return body != nullptr ? body->state_.get() : nullptr;
}

// Bullet places a body at its centre of mass, the scene at its transform origin, and this converts
// from the first to the second. With no rotation, a frame at (0, 5, 0) and com (0, 1, 0) give a
// position of (0, 4, 0).
void PhysicsWorld::Impl::BodyPose(const BodyState& state, glm::vec3& pos, glm::quat& rot) {
    const btTransform& frame = state.body->getWorldTransform();
    rot = glm::normalize(ToGlm(frame.getRotation()));
    pos = ToGlm(frame.getOrigin()) - rot * state.com;
}

// The inverse of BodyPose: both must use the same `com`, or the object would jump when its pose
// goes through Bullet and back.
btTransform PhysicsWorld::Impl::BodyFrameFor(const BodyState& state, const glm::vec3& pos,
                                             const glm::quat& rot) {
    return MakeTransform(pos + rot * state.com, rot);
}

// ---- Registration ----

void PhysicsWorld::Impl::RegisterCollider(Collider& collider) {
    ColliderState& st = *collider.state_;
    if (st.registered) {
        return;
    }
    st.owner = &collider;
    st.world = this;
    st.registered = true;
    st.shapeDirty = true;
    st.tag.collider = &collider;
    st.tag.layer = collider.gameObject().layer();
    // The tag points into the live matrix, so layer changes reach the narrow phase without
    // retagging shapes. The array must therefore stay in place while shapes exist.
    st.tag.matrix = collideMask.data();
    InsertById(colliders, &collider);
    // No Bullet object is made here. Flush does it later, so several registrations in a row share
    // one rebuild.
    attachmentsDirty = true;
    shapesDirty = true;
}

void PhysicsWorld::Impl::UnregisterCollider(Collider& collider) {
    ColliderState& st = *collider.state_;
    if (!st.registered) {
        return;
    }
    // The order matters: DetachFromBody still needs `attached` to find the body and rebuild it
    // without this collider, and the own object must be gone before the shape it points at is
    // reset below.
    DetachFromBody(st);
    RemoveOwnObject(st);
    st.attached = nullptr;
    st.registered = false;
    st.world = nullptr;
    st.shape.reset();
    st.mesh.reset();
    st.shapeDirty = true;
    EraseItem(colliders, &collider);
}

void PhysicsWorld::Impl::ColliderShapeChanged(Collider& collider) {
    collider.state_->shapeDirty = true;
    shapesDirty = true;
}

void PhysicsWorld::Impl::ColliderFlagsChanged(Collider& collider) {
    ColliderState& st = *collider.state_;
    if (st.inCompound && st.attached != nullptr) {
        StateOf(st.attached)->shapeDirty = true;
    }
    // A trigger flag change may move the collider between a compound and its own object.
    DetachFromBody(st);
    RemoveOwnObject(st);
    // With the attachment cleared, RecomputeAttachments finds a difference for a collider that has
    // a body above it, and chooses between compound and own object afresh.
    st.attached = nullptr;
    attachmentsDirty = true;
    shapesDirty = true;
}

void PhysicsWorld::Impl::RegisterBody(Rigidbody& rb) {
    BodyState& st = *rb.state_;
    if (st.registered) {
        return;
    }
    st.owner = &rb;
    st.world = this;
    st.registered = true;
    // Bullet needs a shape from the moment the body is constructed. This small sphere serves until
    // the first rebuild, and again whenever the body has no collider parts.
    st.placeholder = std::make_unique<btSphereShape>(0.05f);
    // There is no motion state, so poses are set and read explicitly. The inertia of (1, 1, 1) is
    // provisional: ApplyBodyFlags replaces it when the body is added below.
    btRigidBody::btRigidBodyConstructionInfo info(rb.mass_, nullptr, st.placeholder.get(),
                                                  btVector3(1, 1, 1));
    st.body = std::make_unique<btRigidBody>(info);
    st.info = ObjectInfo{};
    st.info.body = &rb;
    st.info.dynamic = !rb.isKinematic_;
    st.body->setUserPointer(&st.info);
    const Transform& t = rb.transform();
    st.writtenPos = t.position();
    st.writtenRot = t.rotation();
    st.goodPos = st.writtenPos;
    st.goodRot = st.writtenRot;
    st.body->setWorldTransform(BodyFrameFor(st, st.writtenPos, st.writtenRot));
    // Bullet derives a kinematic body's velocity from the difference between these two transforms.
    // Making them equal prevents a false burst of speed in the first step.
    st.body->setInterpolationWorldTransform(st.body->getWorldTransform());
    st.depth = Depth(t);
    st.shapeDirty = true;
    bodies.push_back(&rb);
    // The new body may claim colliders on its object or below it that so far were static or
    // belonged to a body further up.
    attachmentsDirty = true;
    shapesDirty = true;
    AddBodyToWorld(st);
}

void PhysicsWorld::Impl::UnregisterBody(Rigidbody& rb) {
    BodyState& st = *rb.state_;
    if (!st.registered) {
        return;
    }
    // Constraints refer to the Bullet body, so they go before it is destroyed.
    ReleaseJointsOf(rb);
    for (Collider* c : colliders) {
        ColliderState& cs = *c->state_;
        if (cs.attached == &rb) {
            // The compound fields are cleared directly, not through DetachFromBody, which would
            // rebuild the dying body once per collider.
            cs.inCompound = false;
            cs.childIndex = -1;
            RemoveOwnObject(cs);
            cs.attached = nullptr;
            // The shape may differ without the body: a mesh that had to be convex on a moving body
            // can be a triangle mesh again.
            cs.shapeDirty = true;
        }
    }
    // Keep the velocity for a body that is enabled again.
    RemoveBodyFromWorld(st);
    // The body is released before the compound and the placeholder, one of which it may be using
    // as its shape.
    st.children.clear();
    st.body.reset();
    st.compound.reset();
    st.placeholder.reset();
    st.registered = false;
    st.world = nullptr;
    EraseItem(bodies, &rb);
    // The freed colliders have to look for another body further up, or become static.
    attachmentsDirty = true;
    shapesDirty = true;
}

void PhysicsWorld::Impl::BodyShapeChanged(Rigidbody& rb) {
    rb.state_->shapeDirty = true;
    shapesDirty = true;
}

void PhysicsWorld::Impl::BodyFlagsChanged(Rigidbody& rb) {
    BodyState& st = *rb.state_;
    if (!st.registered) {
        return;
    }
    // Bullet sorts bodies by their static and kinematic flags when they are added, and the broad
    // phase filters pairs by `dynamic`. Taking the body out and putting it back makes both use the
    // new values.
    const bool wasInWorld = st.inWorld;
    if (wasInWorld) {
        RemoveBodyFromWorld(st);
    }
    st.info.dynamic = !rb.isKinematic_;
    ApplyBodyFlags(st);
    if (wasInWorld) {
        AddBodyToWorld(st);
    }
}

// Bodies stay in the world here, which is enough for a gravity change: ApplyBodyFlags writes each
// body's own copy of gravity.
void PhysicsWorld::Impl::BodyFlagsChangedAll() {
    for (Rigidbody* rb : bodies) {
        ApplyBodyFlags(*rb->state_);
    }
}

void PhysicsWorld::Impl::RegisterWheel(WheelCollider& wheel) {
    InsertById(wheels, &wheel);
}

void PhysicsWorld::Impl::UnregisterWheel(WheelCollider& wheel) {
    EraseItem(wheels, &wheel);
}

void PhysicsWorld::Impl::RegisterJoint(HingeJoint& joint) {
    InsertById(joints, &joint);
}

void PhysicsWorld::Impl::UnregisterJoint(HingeJoint& joint) {
    joint.ReleaseConstraint(*this);
    EraseItem(joints, &joint);
}

void PhysicsWorld::Impl::ReleaseJointsOf(Rigidbody& rb) {
    // This walks the live list, so ReleaseConstraint must leave `joints` unchanged.
    for (HingeJoint* joint : joints) {
        if (joint->UsesBody(rb)) {
            joint->ReleaseConstraint(*this);
        }
    }
}

// ---- Building ----

void PhysicsWorld::Impl::RecomputeAttachments() {
    attachmentsDirty = false;
    for (Collider* c : colliders) {
        ColliderState& st = *c->state_;
        Rigidbody* found = nullptr;
        // The search begins at the collider's own object and climbs, so the nearest registered
        // body wins. A body that is not registered is passed over, letting one further up own the
        // collider.
        for (const Transform* t = &c->transform(); t != nullptr; t = t->parent()) {
            Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>();
            if (rb != nullptr && rb->state_->registered) {
                found = rb;
                break;
            }
        }
        const bool wantCompound = found != nullptr && !c->isTrigger();
        // A collider is settled when its body and kind of placement are right and, if it needs its
        // own object, that object is in the world. A null shape also counts, since there is
        // nothing to add.
        const bool settled = st.attached == found && st.inCompound == wantCompound &&
                             (wantCompound || st.inWorld || st.shape == nullptr);
        if (settled && !st.shapeDirty) {
            continue;
        }
        if (st.attached != found) {
            st.shapeDirty = true;  // a mesh may become convex or stop being so
        }
        // Detaching comes before `attached` is overwritten, because it is the old body that has to
        // be rebuilt.
        DetachFromBody(st);
        RemoveOwnObject(st);
        st.attached = found;
        if (wantCompound) {
            st.inCompound = true;
            BodyState& bs = *found->state_;
            bs.shapeDirty = true;
        }
        shapesDirty = true;
    }
}

void PhysicsWorld::Impl::DetachFromBody(ColliderState& st) {
    const bool wasInCompound = st.inCompound;
    // Cleared before the rebuild, since RebuildBody gathers the colliders that have inCompound set
    // and must pass over this one.
    st.inCompound = false;
    st.childIndex = -1;
    if (wasInCompound && st.attached != nullptr) {
        BodyState* bs = StateOf(st.attached);
        if (bs != nullptr && bs->registered) {
            // Rebuild now: the compound must not keep pointing at this collider's shape.
            RebuildBody(*bs);
        }
    }
}

void PhysicsWorld::Impl::BuildShape(ColliderState& st) {
    st.shapeDirty = false;
    // The shape goes first: a triangle mesh shape reads through `mesh`, which in turn points at
    // the vertex and index arrays.
    st.shape.reset();
    st.mesh.reset();
    ShapeDesc d;
    st.owner->Describe(d);
    // Bullet shapes carry no scene scale, so it is baked into their dimensions. The absolute value
    // keeps those positive under a mirrored transform.
    const glm::vec3 scale = glm::abs(st.owner->transform().lossyScale());
    st.shapeOffset = d.center * scale;
    st.concave = false;
    // Bullet does not simulate moving triangle meshes, so a mesh in the compound of a
    // non-kinematic body is built as a convex hull. Triggers are outside the compound and can keep
    // their triangles.
    const bool movingBody = st.attached != nullptr && !st.attached->isKinematic() && st.inCompound;
    switch (d.kind) {
        case ShapeDesc::Kind::None:
            break;
        case ShapeDesc::Kind::Box: {
            // The floor keeps a box with a zero side from collapsing into a degenerate shape.
            const glm::vec3 half = glm::max(glm::abs(d.size * scale) * 0.5f, glm::vec3(1e-4f));
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            // The collision margin is capped at a quarter of the thinnest half extent so that it
            // does not swallow a thin box: a half extent of 0.1 gives 0.025, while 0.5 would give
            // 0.125 and is held to 0.04.
            box->setMargin(std::min(0.04f, 0.25f * std::min({half.x, half.y, half.z})));
            st.volume = 8.0f * half.x * half.y * half.z;
            st.shape = std::move(box);
            break;
        }
        case ShapeDesc::Kind::Sphere: {
            // A sphere cannot be stretched, so the largest scale wins: radius 0.5 under scale (1,
            // 2, 1) becomes 1.
            const float r =
                std::max(1e-4f, std::abs(d.radius) * std::max({scale.x, scale.y, scale.z}));
            st.shape = std::make_unique<btSphereShape>(r);
            st.volume = 4.18879f * r * r * r;
            break;
        }
        case ShapeDesc::Kind::Capsule: {
            const int axis = std::clamp(d.direction, 0, 2);
            // These are the two axes across the capsule; for axis 1 they are 2 and 0. The larger
            // of their scales sets the radius.
            const int a1 = (axis + 1) % 3;
            const int a2 = (axis + 2) % 3;
            const float r = std::max(1e-4f, std::abs(d.radius) * std::max(scale[a1], scale[a2]));
            // The described height includes both round ends, whereas Bullet wants only the
            // straight part. Height 2 with radius 0.5 gives 1; a capsule shorter than its diameter
            // gives 0 and acts as a sphere.
            const float h = std::max(0.0f, std::abs(d.height) * scale[axis] - 2.0f * r);
            if (axis == 0) {
                st.shape = std::make_unique<btCapsuleShapeX>(r, h);
            } else if (axis == 1) {
                st.shape = std::make_unique<btCapsuleShape>(r, h);
            } else {
                st.shape = std::make_unique<btCapsuleShapeZ>(r, h);
            }
            st.volume = 3.14159f * r * r * h + 4.18879f * r * r * r;
            break;
        }
        case ShapeDesc::Kind::ConvexMesh:
        case ShapeDesc::Kind::TriangleMesh: {
            if (d.vertices == nullptr || d.vertices->empty()) {
                Log::Warning("MeshCollider on '{}' has no vertices", st.owner->gameObject().name());
                break;
            }
            glm::vec3 lo(1e30f), hi(-1e30f);
            for (const glm::vec3& v : *d.vertices) {
                lo = glm::min(lo, v * scale);
                hi = glm::max(hi, v * scale);
            }
            // The bounding box stands in for the mesh's volume, which serves as a weight for mass.
            // The minimum extent gives a flat mesh a weight above zero.
            const glm::vec3 ext = glm::max(hi - lo, glm::vec3(1e-3f));
            st.volume = ext.x * ext.y * ext.z;
            const bool convex = d.kind == ShapeDesc::Kind::ConvexMesh || movingBody;
            if (convex) {
                auto hull = std::make_unique<btConvexHullShape>();
                for (const glm::vec3& v : *d.vertices) {
                    // Passing false puts off the bounds update, which recalcLocalAabb then does
                    // once for all points.
                    hull->addPoint(ToBt(v * scale), false);
                }
                hull->recalcLocalAabb();
                st.shape = std::move(hull);
            } else {
                // Whole triangles only: 8 indices make 2 triangles, and the last 2 indices are
                // ignored.
                const size_t triCount = d.indices != nullptr ? d.indices->size() / 3 : 0;
                bool valid = triCount > 0;
                // Bullet follows indices without checking them, so one negative or too large index
                // rejects the whole mesh. The break below then leaves the shape null, and the
                // collider stays out of the simulation.
                for (size_t i = 0; valid && i < triCount * 3; ++i) {
                    const int idx = (*d.indices)[i];
                    valid = idx >= 0 && static_cast<size_t>(idx) < d.vertices->size();
                }
                if (!valid) {
                    Log::Warning("MeshCollider on '{}' has no valid triangles",
                                 st.owner->gameObject().name());
                    break;
                }
                // Bullet keeps pointers to these arrays instead of copying them, so the collider
                // state holds its own scaled copies for as long as the shape lives.
                st.vertexData.clear();
                for (const glm::vec3& v : *d.vertices) {
                    const glm::vec3 s = v * scale;
                    st.vertexData.insert(st.vertexData.end(), {s.x, s.y, s.z});
                }
                st.indexData.assign(d.indices->begin(), d.indices->begin() + triCount * 3);
                btIndexedMesh part;
                part.m_numTriangles = static_cast<int>(triCount);
                part.m_triangleIndexBase =
                    reinterpret_cast<const unsigned char*>(st.indexData.data());
                part.m_triangleIndexStride = 3 * sizeof(int);
                part.m_numVertices = static_cast<int>(d.vertices->size());
                part.m_vertexBase = reinterpret_cast<const unsigned char*>(st.vertexData.data());
                part.m_vertexStride = 3 * sizeof(btScalar);
                st.mesh = std::make_unique<btTriangleIndexVertexArray>();
                st.mesh->addIndexedMesh(part, PHY_INTEGER);
                st.shape = std::make_unique<btBvhTriangleMeshShape>(st.mesh.get(), true);
                st.concave = true;
            }
            break;
        }
        case ShapeDesc::Kind::HeightField: {
            // Negative sizes become 0 before the cast, which would otherwise turn them into huge
            // counts.
            const size_t count = static_cast<size_t>(std::max(0, d.width)) *
                                 static_cast<size_t>(std::max(0, d.length));
            if (d.width < 2 || d.length < 2 || d.heights == nullptr || d.heights->size() < count ||
                !(d.cellSize > 0.0f)) {
                Log::Warning("TerrainCollider on '{}' has no valid height grid",
                             st.owner->gameObject().name());
                break;
            }
            st.heightData.assign(d.heights->begin(), d.heights->begin() + count);
            const auto [mn, mx] = std::minmax_element(st.heightData.begin(), st.heightData.end());
            const float minH = *mn;
            // A perfectly flat grid still needs a height range above zero.
            const float maxH = std::max(*mx, minH + 1e-3f);
            auto field = std::make_unique<btHeightfieldTerrainShape>(
                d.width, d.length, st.heightData.data(), 1.0f, minH, maxH, 1, PHY_FLOAT, false);
            // Bullet spaces the samples one unit apart, so the cell size enters through the
            // scaling together with the transform's scale.
            field->setLocalScaling(btVector3(d.cellSize * scale.x, scale.y, d.cellSize * scale.z));
            // Bullet centres the field on its bounds; shift so that sample (0, 0) is at center.
            st.shapeOffset +=
                glm::vec3(0.5f * static_cast<float>(d.width - 1) * d.cellSize * scale.x,
                          0.5f * (minH + maxH) * scale.y,
                          0.5f * static_cast<float>(d.length - 1) * d.cellSize * scale.z);
            st.volume = static_cast<float>(d.width - 1) * d.cellSize *
                        static_cast<float>(d.length - 1) * d.cellSize * (maxH - minH);
            st.shape = std::move(field);
            st.concave = true;
            break;
        }
    }
    if (st.shape) {
        st.tag.layer = st.owner->gameObject().layer();
        // The tag leads the narrow-phase filter from a shape back to its layer. Its address must
        // stay valid while the shape is in use.
        st.shape->setUserPointer(&st.tag);
    }
}

void PhysicsWorld::Impl::AddOwnObject(ColliderState& st) {
    if (st.inWorld) {
        return;
    }
    if (st.shapeDirty) {
        BuildShape(st);
    }
    // A collider whose description gave no shape simply gets no object.
    if (!st.shape) {
        return;
    }
    Collider& c = *st.owner;
    st.object = std::make_unique<btCollisionObject>();
    st.object->setCollisionShape(st.shape.get());
    st.info = ObjectInfo{};
    // Recording the body lets LayerFilter keep a trigger from pairing with the body that carries
    // it.
    st.info.body = st.attached;
    st.info.collider = &c;
    st.info.layers = LayerBit(st.tag.layer);
    st.info.trigger = c.isTrigger();
    st.object->setUserPointer(&st.info);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    // An object on a body moves with it, so Bullet has to treat it as kinematic, and it must not
    // fall asleep while the body carries it along.
    if (st.attached != nullptr) {
        flags = btCollisionObject::CF_KINEMATIC_OBJECT;
        st.object->setActivationState(DISABLE_DEACTIVATION);
    }
    if (c.isTrigger()) {
        // Overlaps are still detected, but contacts push nothing.
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    st.object->setCollisionFlags(flags);
    st.object->setFriction(c.friction());
    st.object->setRestitution(c.bounciness());
    const Transform& t = c.transform();
    st.lastPos = t.position();
    st.lastRot = t.rotation();
    st.object->setWorldTransform(
        MakeTransform(st.lastPos + st.lastRot * st.shapeOffset, st.lastRot));
    // LayerFilter replaces Bullet's group and mask test for pairs, so these groups do not decide
    // which layers collide.
    const int group = st.attached != nullptr ? btBroadphaseProxy::KinematicFilter
                                             : btBroadphaseProxy::StaticFilter;
    dynamics.addCollisionObject(st.object.get(), group, btBroadphaseProxy::AllFilter);
    st.inWorld = true;
}

void PhysicsWorld::Impl::RemoveOwnObject(ColliderState& st) {
    if (st.inWorld) {
        dynamics.removeCollisionObject(st.object.get());
        st.inWorld = false;
    }
    st.object.reset();
}

void PhysicsWorld::Impl::AddBodyToWorld(BodyState& st) {
    if (st.inWorld || !st.body) {
        return;
    }
    // The flags have to be right before addRigidBody, which reads them to decide how the body is
    // handled.
    ApplyBodyFlags(st);
    const bool kinematic = st.owner->isKinematic();
    dynamics.addRigidBody(
        st.body.get(),
        kinematic ? btBroadphaseProxy::KinematicFilter : btBroadphaseProxy::DefaultFilter,
        btBroadphaseProxy::AllFilter);
    // addRigidBody gives every body the world's gravity; restore the per-body choice.
    if (!st.owner->useGravity() || kinematic) {
        st.body->setGravity(btVector3(0, 0, 0));
    }
    st.inWorld = true;
}

void PhysicsWorld::Impl::RemoveBodyFromWorld(BodyState& st) {
    if (st.inWorld) {
        dynamics.removeRigidBody(st.body.get());
        st.inWorld = false;
    }
}

void PhysicsWorld::Impl::ApplyBodyFlags(BodyState& st) {
    if (!st.body) {
        return;
    }
    Rigidbody& rb = *st.owner;
    btRigidBody& body = *st.body;
    // Both flags are cleared first because setMassProps with zero mass sets the static flag
    // itself, and a body turned dynamic again must not keep it.
    int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT &
                ~btCollisionObject::CF_STATIC_OBJECT;
    if (rb.isKinematic()) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body.setCollisionFlags(flags);
        body.setMassProps(0.0f, btVector3(0, 0, 0));
        body.forceActivationState(DISABLE_DEACTIVATION);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        body.setCollisionFlags(flags);
        // To Bullet a mass of zero means immovable, and a zero inertia means no turning about that
        // axis. The small floors keep a dynamic body dynamic.
        const float mass = std::max(rb.mass(), 1e-6f);
        body.setMassProps(mass, ToBt(glm::max(st.inertia, glm::vec3(1e-9f))));
        // Undoes the no-sleep state left from being kinematic, so that the body can come to rest
        // again.
        if (body.getActivationState() == DISABLE_DEACTIVATION) {
            body.forceActivationState(ACTIVE_TAG);
        }
    }
    // The world-space inertia depends on the mass properties just set and on the rotation, so it
    // is recomputed here.
    body.updateInertiaTensor();
    body.setDamping(0.0f, 0.0f);
    const RigidbodyConstraints c = rb.constraints();
    // A factor of 0 cancels motion along or about that world axis, and 1 leaves it free.
    body.setLinearFactor(
        btVector3(HasConstraint(c, RigidbodyConstraints::FreezePositionX) ? 0 : 1,
                  HasConstraint(c, RigidbodyConstraints::FreezePositionY) ? 0 : 1,
                  HasConstraint(c, RigidbodyConstraints::FreezePositionZ) ? 0 : 1));
    body.setAngularFactor(
        btVector3(HasConstraint(c, RigidbodyConstraints::FreezeRotationX) ? 0 : 1,
                  HasConstraint(c, RigidbodyConstraints::FreezeRotationY) ? 0 : 1,
                  HasConstraint(c, RigidbodyConstraints::FreezeRotationZ) ? 0 : 1));
    // This follows setMassProps because Bullet stores gravity as a force worked out from the
    // current mass. The flag stops Bullet from giving the world's gravity back to a body that
    // opted out.
    if (rb.useGravity() && !rb.isKinematic()) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(ToBt(gravity));
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    ApplyContinuous(st);
    // Materials: the first collider's (a compound has one set).
    for (Collider* child : st.children) {
        if (child != nullptr) {
            body.setFriction(child->friction());
            body.setRestitution(child->bounciness());
            break;
        }
    }
}

void PhysicsWorld::Impl::ApplyContinuous(BodyState& st) {
    if (!st.body) {
        return;
    }
    const Rigidbody& rb = *st.owner;
    btRigidBody& body = *st.body;
    // Continuous collision: sweep a sphere inside the body when a step moves it further
    // than half its thinnest extent. Not for a body on a joint: Bullet's sweep takes what it
    // meets as standing still and holds the body back, which tears it from its joint (a road
    // wheel swept into the next wheel, moving along with it).
    if (rb.continuousCollision() && !rb.isKinematic() && !st.children.empty() &&
        st.jointCount == 0) {
        // Children are non-empty only after RebuildBody, which also creates the compound, so it
        // can be measured here. Identity gives the bounds in the body's own frame.
        btVector3 lo, hi;
        st.compound->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 half = (hi - lo) * 0.5f;
        const float minHalf = std::max(1e-3f, std::min({half.x(), half.y(), half.z()}));
        // A thinnest half extent of 0.5 gives a threshold of 0.25 and a swept sphere of radius
        // 0.4, which fits inside the body.
        body.setCcdMotionThreshold(minHalf * 0.5f);
        body.setCcdSweptSphereRadius(minHalf * 0.8f);
    } else {
        // A threshold of zero turns continuous collision off.
        body.setCcdMotionThreshold(0.0f);
        body.setCcdSweptSphereRadius(0.0f);
    }
}

void PhysicsWorld::Impl::RebuildBody(BodyState& st) {
    st.shapeDirty = false;
    if (!st.body) {
        return;
    }
    Rigidbody& rb = *st.owner;
    glm::vec3 pos;
    glm::quat rot;
    // The pose is read with the old centre of mass, before `com` changes. The frame set near the
    // end uses the new one, so the object stays put: position (0, 4, 0) has its frame at y = 5
    // with com y = 1, and at y = 6 with com y = 2.
    BodyPose(st, pos, rot);
    const bool wasInWorld = st.inWorld;
    RemoveBodyFromWorld(st);

    // Children: every registered collider in the compound of this body, by instance id.
    st.children.clear();
    for (Collider* c : colliders) {
        ColliderState& cs = *c->state_;
        if (cs.attached == &rb && cs.inCompound) {
            cs.childIndex = -1;
            if (cs.shapeDirty) {
                BuildShape(cs);
            }
            if (cs.shape) {
                // The index equals the part's position in the compound, since parts are added in
                // this same order. ColliderOf relies on that; colliders without a shape keep -1.
                cs.childIndex = static_cast<int>(st.children.size());
                st.children.push_back(c);
            }
        }
    }
    const Transform& bt = rb.transform();
    const glm::vec3 bodyPos = bt.position();
    const glm::quat invRot = glm::inverse(bt.rotation());
    float totalVolume = 0.0f;
    glm::vec3 centroid(0.0f);
    uint32_t layers = 0;
    for (Collider* c : st.children) {
        ColliderState& cs = *c->state_;
        const Transform& ct = c->transform();
        // Relative poses come from the scene transforms, without dividing by scale, because
        // BuildShape has already put the scale into the shapes.
        cs.childPos = invRot * (ct.position() - bodyPos);
        cs.childRot = glm::normalize(invRot * ct.rotation());
        const float w = std::max(cs.volume, 1e-9f);
        totalVolume += w;
        // Sums the part centres weighted by volume: volume 1 at x = 0 and volume 3 at x = 4 put
        // the centre of mass at x = 3.
        centroid += w * (cs.childPos + cs.childRot * cs.shapeOffset);
        layers |= LayerBit(cs.tag.layer);
    }
    if (!st.comExplicit) {
        st.com = totalVolume > 0.0f ? centroid / totalVolume : glm::vec3(0.0f);
    }
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(st.children.size()));
    glm::vec3 inertia(0.0f);
    const float mass = std::max(rb.mass(), 1e-6f);
    for (Collider* c : st.children) {
        ColliderState& cs = *c->state_;
        const glm::vec3 centre = cs.childPos + cs.childRot * cs.shapeOffset;
        // Parts are placed relative to the centre of mass, which is where Bullet has the body's
        // origin.
        compound->addChildShape(MakeTransform(centre - st.com, cs.childRot), cs.shape.get());
        // Inertia: each part gets mass by volume; diagonal of R I R^T plus parallel axes.
        const float m = mass * std::max(cs.volume, 1e-9f) / totalVolume;
        glm::vec3 local;
        // Concave shapes offer no useful inertia of their own, so their bounding box is used
        // instead.
        if (cs.concave) {
            btVector3 lo, hi;
            cs.shape->getAabb(btTransform::getIdentity(), lo, hi);
            local = BoxInertia(m, ToGlm(hi - lo));
        } else {
            btVector3 li;
            cs.shape->calculateLocalInertia(m, li);
            local = ToGlm(li);
        }
        const glm::mat3 r = glm::mat3_cast(cs.childRot);
        const glm::vec3 d = centre - st.com;
        for (int j = 0; j < 3; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 3; ++k) {
                // In glm the first index is the column, so r[k][j] is row j, column k of the
                // rotation. A quarter turn about z therefore swaps the x and y inertia. Only the
                // diagonal is kept.
                sum += r[k][j] * r[k][j] * local[k];
            }
            // Moves the part's inertia to the body's centre. With m = 2 and d = (0, 3, 4) this
            // adds 50, 32 and 18 to x, y and z: the mass times the squared distance from each
            // axis.
            inertia[j] += sum + m * (glm::dot(d, d) - d[j] * d[j]);
        }
    }
    if (!st.inertiaExplicit) {
        // Without parts the body turns like a unit cube of its mass, for which m/12 times (1 + 1)
        // is m/6.
        st.inertia = st.children.empty() ? glm::vec3(mass / 6.0f) : inertia;
    }
    st.compound = std::move(compound);
    btCollisionShape* shape = st.children.empty()
                                  ? static_cast<btCollisionShape*>(st.placeholder.get())
                                  : static_cast<btCollisionShape*>(st.compound.get());
    // Bullet sweeps only convex bodies for continuous collision: a single convex collider on
    // the body's own object, centred on the centre of mass, is used without the compound.
    if (st.children.size() == 1) {
        // Using the bare shape is right only if it needs no offset or rotation within the body.
        // The absolute value on w accepts both quaternions, 1 and -1, that stand for no rotation.
        const ColliderState& only = *st.children.front()->state_;
        const glm::vec3 offset = only.childPos + only.childRot * only.shapeOffset - st.com;
        if (&st.children.front()->transform() == &bt && only.shape->isConvex() &&
            glm::dot(offset, offset) < 1e-12f &&
            std::abs(std::abs(only.childRot.w) - 1.0f) < 1e-6f) {
            shape = only.shape.get();
        }
    }
    st.body->setCollisionShape(shape);
    // LayerFilter reads these values as soon as the body is added again, so they are set first.
    st.info.layers = layers;
    st.info.dynamic = !rb.isKinematic();
    const btTransform frame = BodyFrameFor(st, pos, rot);
    st.body->setWorldTransform(frame);
    st.body->setInterpolationWorldTransform(frame);
    st.version++;
    if (wasInWorld) {
        // Adding runs ApplyBodyFlags, which passes the new inertia, the first part's material and
        // the continuous collision settings to Bullet. A body that was outside the world gets them
        // when it is next added.
        AddBodyToWorld(st);
    }
}

void PhysicsWorld::Impl::Flush() {
    // Attachments come first, because they decide which colliders belong in a compound and mark
    // the shapes and bodies to rebuild.
    if (attachmentsDirty) {
        RecomputeAttachments();
    }
    if (shapesDirty) {
        shapesDirty = false;
        for (Collider* c : colliders) {
            ColliderState& st = *c->state_;
            if (st.inCompound) {
                if (st.shapeDirty && st.attached != nullptr) {
                    // A changed part makes its body dirty. The part's shape is not built here but
                    // by RebuildBody, which replaces the compound at the same time.
                    StateOf(st.attached)->shapeDirty = true;
                }
            } else if (st.shapeDirty || !st.inWorld) {
                RemoveOwnObject(st);
                AddOwnObject(st);
            }
        }
        // Runs after the collider loop, which may just have marked more bodies.
        for (Rigidbody* rb : bodies) {
            if (rb->state_->shapeDirty) {
                RebuildBody(*rb->state_);
            }
        }
    }
    // Bullet keeps the pairs it has already accepted, so a new filter result takes effect only
    // when objects leave the world and return. Shapes that are not dirty are reused.
    if (readdAll) {
        readdAll = false;
        for (Rigidbody* rb : bodies) {
            BodyState& st = *rb->state_;
            if (st.inWorld) {
                RemoveBodyFromWorld(st);
                AddBodyToWorld(st);
            }
        }
        for (Collider* c : colliders) {
            ColliderState& st = *c->state_;
            if (st.inWorld) {
                RemoveOwnObject(st);
                AddOwnObject(st);
            }
        }
    }
}

Collider* PhysicsWorld::Impl::ColliderOf(const btCollisionObject* object, int childIndex) const {
    const auto* info = static_cast<const ObjectInfo*>(object->getUserPointer());
    if (info == nullptr) {
        return nullptr;
    }
    // An object of its own stands for exactly one collider, so the child index does not matter.
    if (info->collider != nullptr) {
        return info->collider;
    }
    const BodyState* bs = StateOf(info->body);
    if (bs == nullptr || bs->children.empty()) {
        return nullptr;
    }
    // With three parts, index 1 names the second one. An index outside the list, such as -1 when
    // the body uses a bare shape without a compound, falls back to the first part.
    if (childIndex >= 0 && static_cast<size_t>(childIndex) < bs->children.size()) {
        return bs->children[static_cast<size_t>(childIndex)];
    }
    return bs->children.front();
}

}  // namespace engine
