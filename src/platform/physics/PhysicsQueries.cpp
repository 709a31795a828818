#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/Rigidbody.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

namespace engine {

using namespace physics_detail;

namespace {

// Longest reach of a query: "infinite" rays stop here.
constexpr float kMaxQueryDistance = 100000.0f;

// Decides whether a collider may be reported by a query.
struct QueryFilter {
    uint32_t mask = kAllLayers;
    bool triggers = false;
    const Rigidbody* ignore = nullptr;

    bool ObjectPasses(const btCollisionObject* object) const {
        const auto* info = static_cast<const ObjectInfo*>(object->getUserPointer());
        if (info == nullptr || (info->layers & mask) == 0) {
            return false;
        }
        if (info->trigger && !triggers) {
            return false;
        }
        return ignore == nullptr || info->body != ignore;
    }
    bool ColliderPasses(const Collider* c) const {
        if (c == nullptr) {
            return false;
        }
        const int layer = c->state()->tag.layer;
        return (mask & (1u << layer)) != 0 && (triggers || !c->isTrigger());
    }
};

int ChildIndexOf(const btCollisionWorld::LocalShapeInfo* info) {
    // For compound shapes Bullet reports the child index in m_triangleIndex with part -1.
    if (info != nullptr && info->m_shapePart == -1) {
        return info->m_triangleIndex;
    }
    return -1;
}

// A hit from what both ray and sweep results report; the normal is made world-space.
RaycastHit MakeHit(Collider* c, float distance, const glm::vec3& point, btVector3 normal,
                   const btCollisionObject* object, bool normalInWorld) {
    RaycastHit hit;
    hit.collider = c;
    hit.rigidbody = c->attachedRigidbody();
    hit.distance = distance;
    hit.point = point;
    if (!normalInWorld) {
        normal = object->getWorldTransform().getBasis() * normal;
    }
    hit.normal = glm::normalize(ToGlm(normal));
    return hit;
}

class RayCollector : public btCollisionWorld::RayResultCallback {
  public:
    RayCollector(const PhysicsWorld::Impl& impl, const QueryFilter& filter, const glm::vec3& from,
                 const glm::vec3& dir, float length, std::vector<RaycastHit>& out)
        : impl_(impl), filter_(filter), from_(from), dir_(dir), length_(length), out_(out) {
        // Bullet's default ray test against convex shapes (a subsimplex cast) stops within a
        // tolerance that grows with the shape: on a 1 km ground box it misses the face by
        // centimetres, differently at each point, and a wheel's damper turns that noise into
        // bouncing. The GJK cast lands on the face.
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter_.ObjectPasses(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        Collider* c = impl_.ColliderOf(r.m_collisionObject, ChildIndexOf(r.m_localShapeInfo));
        if (!filter_.ColliderPasses(c)) {
            return m_closestHitFraction;
        }
        const float distance = r.m_hitFraction * length_;
        out_.push_back(MakeHit(c, distance, from_ + dir_ * distance, r.m_hitNormalLocal,
                               r.m_collisionObject, normalInWorld));
        // Keep the whole ray: every hit is wanted.
        return m_closestHitFraction;
    }

  private:
    const PhysicsWorld::Impl& impl_;
    const QueryFilter& filter_;
    glm::vec3 from_;
    glm::vec3 dir_;
    float length_;
    std::vector<RaycastHit>& out_;
};

class SweepCollector : public btCollisionWorld::ConvexResultCallback {
  public:
    SweepCollector(const PhysicsWorld::Impl& impl, const QueryFilter& filter, float length,
                   std::vector<RaycastHit>& out)
        : impl_(impl), filter_(filter), length_(length), out_(out) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter_.ObjectPasses(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        Collider* c = impl_.ColliderOf(r.m_hitCollisionObject, ChildIndexOf(r.m_localShapeInfo));
        if (!filter_.ColliderPasses(c)) {
            return m_closestHitFraction;
        }
        out_.push_back(MakeHit(c, r.m_hitFraction * length_, ToGlm(r.m_hitPointLocal),
                               r.m_hitNormalLocal, r.m_hitCollisionObject, normalInWorld));
        return m_closestHitFraction;
    }

  private:
    const PhysicsWorld::Impl& impl_;
    const QueryFilter& filter_;
    float length_;
    std::vector<RaycastHit>& out_;
};

class OverlapCollector : public btCollisionWorld::ContactResultCallback {
  public:
    OverlapCollector(const PhysicsWorld::Impl& impl, const QueryFilter& filter,
                     const btCollisionObject* self, std::vector<Collider*>& out)
        : impl_(impl), filter_(filter), self_(self), out_(out) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter_.ObjectPasses(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        const bool firstIsSelf = w0->getCollisionObject() == self_;
        const btCollisionObjectWrapper* other = firstIsSelf ? w1 : w0;
        int index = firstIsSelf ? i1 : i0;
        if (other->m_index >= 0) {
            index = other->m_index;
        }
        (void)cp;
        Collider* c = impl_.ColliderOf(other->getCollisionObject(), index);
        if (filter_.ColliderPasses(c)) {
            out_.push_back(c);
        }
        return 0.0f;
    }

  private:
    const PhysicsWorld::Impl& impl_;
    const QueryFilter& filter_;
    const btCollisionObject* self_;
    std::vector<Collider*>& out_;
};

void SortByDistance(std::vector<RaycastHit>& hits) {
    // Ties (one collider struck twice, or two at one distance) go by creation order.
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        if (a.distance != b.distance) {
            return a.distance < b.distance;
        }
        return a.collider->instanceId() < b.collider->instanceId();
    });
    // One hit per collider: the nearest.
    size_t out = 0;
    for (size_t i = 0; i < hits.size(); ++i) {
        bool seen = false;
        for (size_t j = 0; j < out && !seen; ++j) {
            seen = hits[j].collider == hits[i].collider;
        }
        if (!seen) {
            hits[out++] = hits[i];
        }
    }
    hits.resize(out);
}

}  // namespace

void PhysicsWorld::Impl::CollectRay(const glm::vec3& origin, const glm::vec3& direction,
                                    float maxDistance, uint32_t mask, bool triggers,
                                    const Rigidbody* ignore, std::vector<RaycastHit>& out) {
    Flush();
    out.clear();
    const glm::vec3 dir = glm::normalize(direction);
    const float length = std::min(maxDistance, kMaxQueryDistance);
    QueryFilter filter{mask, triggers, ignore};
    RayCollector collector(*this, filter, origin, dir, length, out);
    dynamics.rayTest(ToBt(origin), ToBt(origin + dir * length), collector);
    SortByDistance(out);
}

void PhysicsWorld::Impl::CollectSweep(const glm::vec3& origin, float radius,
                                      const glm::vec3& direction, float maxDistance, uint32_t mask,
                                      bool triggers, std::vector<RaycastHit>& out) {
    Flush();
    out.clear();
    const glm::vec3 dir = glm::normalize(direction);
    const float length = std::min(maxDistance, kMaxQueryDistance);
    QueryFilter filter{mask, triggers, nullptr};
    SweepCollector collector(*this, filter, length, out);
    querySphere.setUnscaledRadius(radius);
    const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    const btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * length));
    dynamics.convexSweepTest(&querySphere, from, to, collector);
    SortByDistance(out);
}

void PhysicsWorld::Impl::CollectOverlap(const glm::vec3& center, float radius, uint32_t mask,
                                        bool triggers, std::vector<Collider*>& out) {
    Flush();
    out.clear();
    QueryFilter filter{mask, triggers, nullptr};
    querySphere.setUnscaledRadius(radius);
    queryObject.setCollisionShape(&querySphere);
    queryObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    OverlapCollector collector(*this, filter, &queryObject, out);
    dynamics.contactTest(&queryObject, collector);
    std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) {
        return a->instanceId() < b->instanceId();
    });
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

}  // namespace engine
