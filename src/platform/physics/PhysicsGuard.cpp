// The guard against bodies whose state is no longer a number: one such body would spread
// NaN through every contact and joint it has, and Bullet drops bodies it cannot bound.
#include "platform/core/Log.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"

#include <cmath>

namespace engine {

using namespace physics_detail;

namespace {

// Far beyond any map or speed, well inside what the broadphase can bound.
constexpr float kLargest = 1e9f;

bool Sound(const btVector3& v) {
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()) &&
           std::fabs(v.x()) < kLargest && std::fabs(v.y()) < kLargest &&
           std::fabs(v.z()) < kLargest;
}

bool Sound(const btQuaternion& q) {
    return std::isfinite(q.x()) && std::isfinite(q.y()) && std::isfinite(q.z()) &&
           std::isfinite(q.w()) && q.length2() > 1e-6f;
}

bool Sound(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) &&
           std::fabs(v.x) < kLargest && std::fabs(v.y) < kLargest && std::fabs(v.z) < kLargest;
}

bool Sound(const glm::quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace

void PhysicsWorld::Impl::GuardBodies() {
    for (Rigidbody* rb : bodies) {
        BodyState& st = *rb->state_;
        btRigidBody& body = *st.body;
        const btTransform& frame = body.getWorldTransform();
        if (Sound(frame.getOrigin()) && Sound(frame.getRotation()) &&
            Sound(body.getLinearVelocity()) && Sound(body.getAngularVelocity()) &&
            Sound(body.getTotalForce()) && Sound(body.getTotalTorque())) {
            glm::vec3 pos;
            glm::quat rot;
            BodyPose(st, pos, rot);
            if (Sound(pos) && Sound(rot)) {
                st.goodPos = pos;
                st.goodRot = rot;
            }
            continue;
        }
        if (!st.warnedNonFinite) {
            st.warnedNonFinite = true;
            Log::Warning(
                "Physics: the state of '{}' is not finite; it is put back to its last finite "
                "pose at rest",
                rb->gameObject().Path());
        }
        const btTransform good = BodyFrameFor(st, st.goodPos, st.goodRot);
        body.setWorldTransform(good);
        body.setInterpolationWorldTransform(good);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.setInterpolationLinearVelocity(btVector3(0, 0, 0));
        body.setInterpolationAngularVelocity(btVector3(0, 0, 0));
        body.clearForces();
        // Bullet stops simulating a body whose bounds overflow; this one is sound again.
        if (body.getActivationState() == DISABLE_SIMULATION) {
            body.forceActivationState(ACTIVE_TAG);
        }
        body.activate(true);
        if (st.inWorld) {
            dynamics.updateSingleAabb(&body);
        }
        // The transform is written back after the step: game code that set it to nonsense
        // finds it put back too (a kinematic body is written back when it has a target).
        if (rb->isKinematic()) {
            st.hasMoveTarget = true;
            st.movePos = st.goodPos;
            st.moveRot = st.goodRot;
        }
    }
}

}  // namespace engine
