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

// A lower bound of the fraction of the path from `from` along `path` at which anything inside
// a box grown by `grow` can be struck: where the path enters the box's slabs.
float EntryFraction(const glm::vec3& from, const glm::vec3& path, const btVector3& lo,
                    const btVector3& hi, float grow) {
    float enter = 0.0f;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(path[i]) < 1e-12f) {
            continue;
        }
        const float t0 = (lo[i] - grow - from[i]) / path[i];
        const float t1 = (hi[i] + grow - from[i]) / path[i];
        enter = std::max(enter, std::min(t0, t1));
    }
    return enter;
}

// Where accepted ray and sweep hits go: every hit into a list, or only the nearest one.
class HitSink {
  public:
    explicit HitSink(std::vector<RaycastHit>& all) : all_(&all) {}
    explicit HitSink(RaycastHit& nearest) : nearest_(&nearest) {}

    /// Takes a hit; returns the fraction of the path beyond which nothing more is wanted.
    btScalar Add(const RaycastHit& hit, btScalar fraction, btScalar current) {
        if (all_ != nullptr) {
            all_->push_back(hit);
            // Keep the whole path: every hit is wanted.
            return current;
        }
        // Ties (two colliders at one distance) go by creation order, as in the sorted list.
        if (!found_ || hit.distance < nearest_->distance ||
            (hit.distance == nearest_->distance &&
             hit.collider->instanceId() < nearest_->collider->instanceId())) {
            *nearest_ = hit;
            found_ = true;
            best_ = std::min(best_, fraction);
        }
        // Bullet drops results that are not strictly nearer than the returned fraction; one
        // step beyond the best keeps a hit at exactly its distance for the tie-break.
        return std::nextafter(best_, btScalar(2));
    }
    /// True when a hit was kept.
    bool found() const { return found_ || (all_ != nullptr && !all_->empty()); }

  private:
    std::vector<RaycastHit>* all_ = nullptr;
    RaycastHit* nearest_ = nullptr;
    bool found_ = false;
    btScalar best_ = btScalar(1);
};

class RayCollector : public btCollisionWorld::RayResultCallback {
  public:
    RayCollector(const PhysicsWorld::Impl& impl, const QueryFilter& filter, const glm::vec3& from,
                 const glm::vec3& dir, float length, HitSink& sink)
        : impl_(impl), filter_(filter), from_(from), dir_(dir), length_(length), sink_(sink) {
        // Bullet's default ray test against convex shapes (a subsimplex cast) stops within a
        // tolerance that grows with the shape: on a 1 km ground box it misses the face by
        // centimetres, differently at each point, and a wheel's damper turns that noise into
        // bouncing. The GJK cast lands on the face.
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    /// With a candidate list, the broad phase only notes the objects the ray may strike.
    void GatherInto(std::vector<QueryCandidate>* candidates) { candidates_ = candidates; }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!filter_.ObjectPasses(object)) {
            return false;
        }
        if (candidates_ != nullptr) {
            candidates_->push_back(
                {EntryFraction(from_, dir_ * length_, proxy->m_aabbMin, proxy->m_aabbMax, 0.0f),
                 object});
            return false;
        }
        return true;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        Collider* c = impl_.ColliderOf(r.m_collisionObject, ChildIndexOf(r.m_localShapeInfo));
        if (!filter_.ColliderPasses(c)) {
            return m_closestHitFraction;
        }
        const float distance = r.m_hitFraction * length_;
        m_closestHitFraction =
            sink_.Add(MakeHit(c, distance, from_ + dir_ * distance, r.m_hitNormalLocal,
                              r.m_collisionObject, normalInWorld),
                      r.m_hitFraction, m_closestHitFraction);
        return m_closestHitFraction;
    }

  private:
    const PhysicsWorld::Impl& impl_;
    const QueryFilter& filter_;
    glm::vec3 from_;
    glm::vec3 dir_;
    float length_;
    HitSink& sink_;
    std::vector<QueryCandidate>* candidates_ = nullptr;
};

class SweepCollector : public btCollisionWorld::ConvexResultCallback {
  public:
    SweepCollector(const PhysicsWorld::Impl& impl, const QueryFilter& filter, const glm::vec3& from,
                   const glm::vec3& dir, float length, float radius, HitSink& sink)
        : impl_(impl),
          filter_(filter),
          from_(from),
          dir_(dir),
          length_(length),
          radius_(radius),
          sink_(sink) {}

    /// With a candidate list, the broad phase only notes the objects the sphere may strike.
    void GatherInto(std::vector<QueryCandidate>* candidates) { candidates_ = candidates; }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!filter_.ObjectPasses(object)) {
            return false;
        }
        if (candidates_ != nullptr) {
            candidates_->push_back(
                {EntryFraction(from_, dir_ * length_, proxy->m_aabbMin, proxy->m_aabbMax, radius_),
                 object});
            return false;
        }
        return true;
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        Collider* c = impl_.ColliderOf(r.m_hitCollisionObject, ChildIndexOf(r.m_localShapeInfo));
        if (!filter_.ColliderPasses(c)) {
            return m_closestHitFraction;
        }
        m_closestHitFraction =
            sink_.Add(MakeHit(c, r.m_hitFraction * length_, ToGlm(r.m_hitPointLocal),
                              r.m_hitNormalLocal, r.m_hitCollisionObject, normalInWorld),
                      r.m_hitFraction, m_closestHitFraction);
        return m_closestHitFraction;
    }

  private:
    const PhysicsWorld::Impl& impl_;
    const QueryFilter& filter_;
    glm::vec3 from_;
    glm::vec3 dir_;
    float length_;
    float radius_;
    HitSink& sink_;
    std::vector<QueryCandidate>* candidates_ = nullptr;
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

// For the nearest hit only: the candidates the broad phase found, nearest bounds first, go
// through the narrow phase until the next one begins beyond the nearest hit so far. Bullet's
// own order is arbitrary (often far to near), which would test every one of them.
template <class Collector, class Test>
void NearestFirst(std::vector<QueryCandidate>& candidates, Collector& collector, float length,
                  Test test) {
    std::sort(candidates.begin(), candidates.end(),
              [](const QueryCandidate& a, const QueryCandidate& b) { return a.entry < b.entry; });
    // A millimetre of slack against rounding in the bounds test.
    const float slack = 1e-3f / std::max(length, 1e-3f);
    for (const QueryCandidate& c : candidates) {
        if (c.entry > collector.m_closestHitFraction + slack) {
            break;
        }
        test(c.object);
    }
    candidates.clear();
}

// Runs a ray through the world into a sink.
bool CastRay(PhysicsWorld::Impl& impl, const glm::vec3& origin, const glm::vec3& direction,
             float maxDistance, uint32_t mask, bool triggers, const Rigidbody* ignore,
             HitSink& sink, bool nearestOnly) {
    impl.Flush();
    const glm::vec3 dir = glm::normalize(direction);
    const float length = std::min(maxDistance, kMaxQueryDistance);
    QueryFilter filter{mask, triggers, ignore};
    RayCollector collector(impl, filter, origin, dir, length, sink);
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * length);
    if (!nearestOnly) {
        impl.dynamics.rayTest(from, to, collector);
        return sink.found();
    }
    impl.candidates.clear();
    collector.GatherInto(&impl.candidates);
    impl.dynamics.rayTest(from, to, collector);
    collector.GatherInto(nullptr);
    const btTransform fromPose(btQuaternion::getIdentity(), from);
    const btTransform toPose(btQuaternion::getIdentity(), to);
    NearestFirst(impl.candidates, collector, length, [&](btCollisionObject* object) {
        btCollisionWorld::rayTestSingle(fromPose, toPose, object, object->getCollisionShape(),
                                        object->getWorldTransform(), collector);
    });
    return sink.found();
}

// Sweeps a sphere through the world into a sink.
bool CastSphere(PhysicsWorld::Impl& impl, const glm::vec3& origin, float radius,
                const glm::vec3& direction, float maxDistance, uint32_t mask, bool triggers,
                HitSink& sink, bool nearestOnly) {
    impl.Flush();
    const glm::vec3 dir = glm::normalize(direction);
    const float length = std::min(maxDistance, kMaxQueryDistance);
    QueryFilter filter{mask, triggers, nullptr};
    SweepCollector collector(impl, filter, origin, dir, length, radius, sink);
    impl.querySphere.setUnscaledRadius(radius);
    const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    const btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * length));
    if (!nearestOnly) {
        impl.dynamics.convexSweepTest(&impl.querySphere, from, to, collector);
        return sink.found();
    }
    impl.candidates.clear();
    collector.GatherInto(&impl.candidates);
    impl.dynamics.convexSweepTest(&impl.querySphere, from, to, collector);
    collector.GatherInto(nullptr);
    NearestFirst(impl.candidates, collector, length, [&](btCollisionObject* object) {
        btCollisionWorld::objectQuerySingle(&impl.querySphere, from, to, object,
                                            object->getCollisionShape(),
                                            object->getWorldTransform(), collector, 0.0f);
    });
    return sink.found();
}

}  // namespace

void PhysicsWorld::Impl::CollectRay(const glm::vec3& origin, const glm::vec3& direction,
                                    float maxDistance, uint32_t mask, bool triggers,
                                    const Rigidbody* ignore, std::vector<RaycastHit>& out) {
    out.clear();
    HitSink sink(out);
    CastRay(*this, origin, direction, maxDistance, mask, triggers, ignore, sink, false);
    SortByDistance(out);
}

bool PhysicsWorld::Impl::NearestRay(const glm::vec3& origin, const glm::vec3& direction,
                                    float maxDistance, uint32_t mask, bool triggers,
                                    const Rigidbody* ignore, RaycastHit& hit) {
    HitSink sink(hit);
    return CastRay(*this, origin, direction, maxDistance, mask, triggers, ignore, sink, true);
}

void PhysicsWorld::Impl::CollectSweep(const glm::vec3& origin, float radius,
                                      const glm::vec3& direction, float maxDistance, uint32_t mask,
                                      bool triggers, std::vector<RaycastHit>& out) {
    out.clear();
    HitSink sink(out);
    CastSphere(*this, origin, radius, direction, maxDistance, mask, triggers, sink, false);
    SortByDistance(out);
}

bool PhysicsWorld::Impl::NearestSweep(const glm::vec3& origin, float radius,
                                      const glm::vec3& direction, float maxDistance, uint32_t mask,
                                      bool triggers, RaycastHit& hit) {
    HitSink sink(hit);
    return CastSphere(*this, origin, radius, direction, maxDistance, mask, triggers, sink, true);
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
