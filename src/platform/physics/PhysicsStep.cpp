/*
 * Advances the physics world by one step of a given length and tells components about new
 * contacts. Step pulls layers and transforms from the scene into Bullet, lets joints and wheels
 * act, runs one Bullet step, applies drag, spin caps and frozen axes, and writes poses back to the
 * transforms. Contacts are then merged into one record per collider pair and compared with
 * remembered pairs, so that hooks fire when a touch begins and not while it lasts. Hooks come last
 * because game code in them may change the scene.
 */
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

#include <algorithm>
#include <cmath>

namespace engine {

using namespace physics_detail;

namespace {

// Counts ancestors: a root gives 0, its grandchild 2. Bodies are sorted by this number so that
// parents come before their children.
int Depth(const Transform& t) {
    int depth = 0;
    for (const Transform* p = t.parent(); p != nullptr; p = p->parent()) {
        ++depth;
    }
    return depth;
}

// Exact comparison without a tolerance: the stored pose is a copy of what the transform returned,
// so an untouched transform compares equal and even a tiny move by game code counts.
bool SamePose(const glm::vec3& a, const glm::quat& qa, const glm::vec3& b, const glm::quat& qb) {
    return a == b && qa == qb;
}

// The child of a body's compound nearest a world point, or -1 when the object is no compound
// of several children. Contacts made by the continuous sweep of a fast body name no child.
int NearestChild(const btCollisionObject* object, const btVector3& point) {
    const auto* info = static_cast<const ObjectInfo*>(object->getUserPointer());
    if (info == nullptr || info->collider != nullptr || info->body == nullptr) {
        return -1;
    }
    const BodyState* bs = PhysicsWorld::Impl::StateOf(info->body);
    // Child indices only mean something while the object's shape is the compound itself. With
    // fewer than two children there is nothing to choose between.
    if (bs == nullptr || !bs->compound || object->getCollisionShape() != bs->compound.get() ||
        bs->compound->getNumChildShapes() < 2) {
        return -1;
    }
    int best = -1;
    btScalar bestDistance = 0;
    for (int i = 0; i < bs->compound->getNumChildShapes(); ++i) {
        btVector3 lo, hi;
        bs->compound->getChildShape(i)->getAabb(
            object->getWorldTransform() * bs->compound->getChildTransform(i), lo, hi);
        // Clamping the point into the child's world box gives the closest point of that box, and a
        // point inside is at distance 0. On an axis where the box spans 0 to 2, a point at 5
        // clamps to 2 and adds 9 to the squared distance.
        btVector3 inside = point;
        inside.setMax(lo);
        inside.setMin(hi);
        const btScalar distance = (point - inside).length2();
        // The strict comparison keeps the lowest index on a tie, as when the point lies inside two
        // overlapping boxes.
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

// Calls a hook on every live component of an object; components added meanwhile are
// reached too, none is removed before the end of the frame.
template <class Fn>
void ForEachReceiver(GameObject& object, Fn&& fn) {
    // Index and size are read afresh on each turn because a hook may add components and so grow
    // the container during the loop.
    for (size_t i = 0; i < object.components().size(); ++i) {
        Component* c = object.components()[i].get();
        if (c != nullptr && !c->destroyRequested()) {
            fn(*c);
        }
    }
}

// The spin cap of a simulated body, or a negative value for one that takes none.
float SpinCap(const btRigidBody& body) {
    const auto* info = static_cast<const ObjectInfo*>(body.getUserPointer());
    const Rigidbody* rb = info != nullptr ? info->body : nullptr;
    if (rb == nullptr || rb->isKinematic() || !body.isActive()) {
        return -1.0f;
    }
    // Infinite angular drag gives a cap of 0, as does a maximum of 0 or less. A cap of 0 means
    // that the body may not turn at all, which differs from the -1 above, where no cap applies.
    return std::isfinite(rb->angularDrag()) ? std::max(0.0f, rb->maxAngularVelocity()) : 0.0f;
}

// The turns a body's constraints leave it free to make (1 free, 0 frozen), per world axis.
btVector3 FreeTurns(const btRigidBody& body) {
    const auto* info = static_cast<const ObjectInfo*>(body.getUserPointer());
    // A body with no Rigidbody behind it reports its present factor, so setting the result again
    // changes nothing.
    if (info == nullptr || info->body == nullptr) {
        return body.getAngularFactor();
    }
    const RigidbodyConstraints c = info->body->constraints();
    return btVector3(HasConstraint(c, RigidbodyConstraints::FreezeRotationX) ? 0 : 1,
                     HasConstraint(c, RigidbodyConstraints::FreezeRotationY) ? 0 : 1,
                     HasConstraint(c, RigidbodyConstraints::FreezeRotationZ) ? 0 : 1);
}

}  // namespace

// Blocks turning during the solve for bodies whose cap is 0, then gives the bodies their angular
// factor back from their constraints. Positive caps are left to integrateTransforms.
void physics_detail::CappedDynamicsWorld::internalSingleStepSimulation(btScalar timeStep) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody& body = *m_nonStaticRigidBodies[i];
        if (SpinCap(body) != 0.0f) {
            continue;
        }
        // Held still: the contacts and joints are solved with the body unable to turn, so
        // that a locked wheel slides and grips as a braked one, instead of rolling.
        const btVector3 force = body.getTotalForce();
        // clearForces drops torque along with force, so the linear force is saved first and
        // applied again; only the torque is lost.
        body.clearForces();
        body.applyCentralForce(force);
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.setAngularFactor(btVector3(0, 0, 0));
    }
    btDiscreteDynamicsWorld::internalSingleStepSimulation(timeStep);
    // The whole list is restored, since nothing records which bodies were held still above.
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody& body = *m_nonStaticRigidBodies[i];
        body.setAngularFactor(FreeTurns(body));
    }
}

// Bullet calls this after the solver has set the new velocities and before the bodies are moved by
// them, so a spin above the cap is cut before it can turn the body.
void physics_detail::CappedDynamicsWorld::integrateTransforms(btScalar timeStep) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody& body = *m_nonStaticRigidBodies[i];
        const float cap = SpinCap(body);
        if (cap < 0.0f) {
            continue;
        }
        const btVector3 w = body.getAngularVelocity();
        const float spin = w.length();
        if (spin > cap) {
            // Scaling the whole vector keeps the spin axis: with a cap of 7 and a spin of 14, each
            // component is halved.
            body.setAngularVelocity(spin > 0.0f ? w * (cap / spin) : btVector3(0, 0, 0));
        }
    }
    btDiscreteDynamicsWorld::integrateTransforms(timeStep);
}

void PhysicsWorld::Impl::Step(World& world, float step) {
    (void)world;
    Flush();
    SyncFromScene();
    // Saves the state before the solve. preVelocity serves the relative velocity of collision
    // reports, as the solver will have changed the current one by then; the pose lets AfterStep
    // hold frozen axes. This has to follow SyncFromScene, or a teleported body with a frozen axis
    // would be pulled back to its old place.
    for (Rigidbody* rb : bodies) {
        BodyState& st = *rb->state_;
        st.preVelocity = ToGlm(st.body->getLinearVelocity());
        const btTransform& frame = st.body->getWorldTransform();
        st.prePosition = ToGlm(frame.getOrigin());
        st.preRotation = ToGlm(frame.getRotation());
    }
    for (size_t i = 0; i < joints.size(); ++i) {
        joints[i]->BeforeStep(*this, step);
    }
    // Counts are cleared and then completed in loops of their own, so that the first wheel
    // simulated already finds the full number for its body: with four wheels on one body, each
    // sees 4.
    for (Rigidbody* rb : bodies) {
        rb->state_->wheelCount = 0;
    }
    for (WheelCollider* wheel : wheels) {
        if (BodyState* bs = StateOf(wheel->ResolveBody())) {
            bs->wheelCount++;
        }
    }
    for (size_t i = 0; i < wheels.size(); ++i) {
        wheels[i]->Simulate(*this, step);
    }
    GuardBodies();
    // With zero substeps Bullet advances once by the given step, without splitting it or carrying
    // time over.
    dynamics.stepSimulation(step, 0);
    AfterStep(step);
    GuardBodies();
    WriteBack();
    // Raised before GatherTouches, which stamps this number on the pairs it sees.
    ++steps;
    // Contacts are collected before any handler runs, so the records describe the world as it was
    // solved.
    GatherTouches();
    // Joint breaks first, then contacts; handlers may change anything.
    for (size_t i = 0; i < joints.size(); ++i) {
        // Broken joints are listed first and fired in a second loop, so that the joint list is not
        // being walked while handlers run. Each Ref is tested again there, as an earlier handler
        // may have destroyed that joint.
        if (joints[i]->CheckBroken(*this)) {
            brokenJoints.emplace_back(joints[i]);
        }
    }
    for (Ref<HingeJoint>& joint : brokenJoints) {
        if (joint) {
            joint->FireBroken();
        }
    }
    brokenJoints.clear();
    Deliver();
}

// Carries changes made by game code into Bullet: first layers, then bodies with the parts of their
// compounds, then colliders that have a world object of their own.
void PhysicsWorld::Impl::SyncFromScene() {
    // Layers may be changed by game code at any time.
    for (Collider* c : colliders) {
        ColliderState& st = *c->state_;
        const int layer = c->gameObject().layer();
        if (layer != st.tag.layer) {
            st.tag.layer = layer;
            // Bullet settles which overlapping pairs to keep when an object enters the broadphase,
            // so the object is taken out and added again, with its tag already holding the new
            // layer.
            if (st.inWorld) {
                RemoveOwnObject(st);
                AddOwnObject(st);
            } else if (st.inCompound && st.attached != nullptr) {
                BodyState& bs = *st.attached->state_;
                // The mask is the union of the children's layers: layers 0 and 3 give 1 | 8 = 9.
                // It is rebuilt from all children because another child may still be on the layer
                // this one left.
                uint32_t layers = 0;
                for (Collider* child : bs.children) {
                    layers |= 1u << child->state_->tag.layer;
                }
                bs.info.layers = layers;
                if (bs.inWorld) {
                    RemoveBodyFromWorld(bs);
                    AddBodyToWorld(bs);
                }
            }
        }
    }
    // The loop refreshes each depth and compares it with the previous body's, refreshed one turn
    // earlier, so the sort is run only when the order is really broken.
    bool sorted = true;
    for (size_t i = 0; i < bodies.size(); ++i) {
        Rigidbody* rb = bodies[i];
        BodyState& st = *rb->state_;
        st.depth = Depth(rb->transform());
        if (i > 0) {
            const BodyState& prev = *bodies[i - 1]->state_;
            if (prev.depth > st.depth ||
                (prev.depth == st.depth && bodies[i - 1]->instanceId() > rb->instanceId())) {
                sorted = false;
            }
        }
        const Transform& t = rb->transform();
        const glm::vec3 pos = t.position();
        const glm::quat rot = t.rotation();
        // A pending move target wins over a changed transform. The written pose is not touched
        // here; WriteBack updates it after the step.
        if (st.hasMoveTarget) {
            const btTransform frame = BodyFrameFor(st, st.movePos, st.moveRot);
            st.body->setWorldTransform(frame);
            // Bullet works out a kinematic body's velocity from the gap between its interpolation
            // transform and its world transform. The former therefore stays at the old pose for a
            // kinematic body, while a simulated body gets both set alike.
            if (!rb->isKinematic()) {
                st.body->setInterpolationWorldTransform(frame);
            }
            st.body->activate(true);
        } else if (!SamePose(pos, rot, st.writtenPos, st.writtenRot)) {
            // Game code moved the transform: teleport the body there.
            const btTransform frame = BodyFrameFor(st, pos, rot);
            st.body->setWorldTransform(frame);
            if (!rb->isKinematic()) {
                st.body->setInterpolationWorldTransform(frame);
            }
            st.body->activate(true);
            st.writtenPos = pos;
            st.writtenRot = rot;
            // WriteBack takes a kinematic body as moved only if it has a move target, so a
            // teleport sets one as well.
            if (rb->isKinematic()) {
                st.hasMoveTarget = true;
                st.movePos = pos;
                st.moveRot = rot;
            }
        }
        // Parts of the compound that moved relative to the body (a turning turret).
        const glm::quat invRot = glm::inverse(rot);
        bool partsMoved = false;
        for (Collider* c : st.children) {
            ColliderState& cs = *c->state_;
            const Transform& ct = c->transform();
            // A collider on the body's own object cannot move relative to it.
            if (&ct == &t) {
                continue;
            }
            const glm::vec3 p = invRot * (ct.position() - pos);
            const glm::quat q = glm::normalize(invRot * ct.rotation());
            // The tolerance absorbs rounding from the trip through world space. q and -q are the
            // same rotation, hence the absolute value; the limit lies at a turn of roughly a
            // twentieth of a degree. Slow motion is not lost, because the comparison is with the
            // last pose applied, not with that of the last step.
            if (glm::distance(p, cs.childPos) > 1e-5f ||
                std::abs(glm::dot(q, cs.childRot)) < 1.0f - 1e-7f) {
                cs.childPos = p;
                cs.childRot = q;
                // Child frames are relative to the centre of mass: a part at x = 2 with no shape
                // offset and a centre of mass at x = 0.5 goes to x = 1.5. Passing false puts off
                // the bounds, which are recomputed once after the loop.
                st.compound->updateChildTransform(
                    cs.childIndex, MakeTransform(p + q * cs.shapeOffset - st.com, q), false);
                partsMoved = true;
            }
        }
        if (partsMoved) {
            st.compound->recalculateLocalAabb();
            st.body->activate(true);
        }
    }
    if (!sorted) {
        // Instance ids break ties between equal depths, so the order does not depend on how the
        // list was arranged before.
        std::sort(bodies.begin(), bodies.end(), [](const Rigidbody* a, const Rigidbody* b) {
            const int da = a->state_->depth;
            const int db = b->state_->depth;
            return da != db ? da < db : a->instanceId() < b->instanceId();
        });
    }
    // Static and trigger colliders that moved.
    for (Collider* c : colliders) {
        ColliderState& st = *c->state_;
        // Colliders without their own world object, such as those in a compound, have nothing to
        // move here.
        if (!st.inWorld) {
            continue;
        }
        const Transform& t = c->transform();
        const glm::vec3 pos = t.position();
        const glm::quat rot = t.rotation();
        if (!SamePose(pos, rot, st.lastPos, st.lastRot)) {
            st.lastPos = pos;
            st.lastRot = rot;
            st.object->setWorldTransform(MakeTransform(pos + rot * st.shapeOffset, rot));
            // Refreshes the broadphase box at once, so that overlaps are found at the new place.
            dynamics.updateSingleAabb(st.object.get());
        }
    }
}

// Works on the velocities left by the solver, so drag and cap shape the speed carried into the
// next step. Frozen axes also correct the pose, which Bullet has already moved. Kinematic and
// sleeping bodies are left alone.
void PhysicsWorld::Impl::AfterStep(float step) {
    for (Rigidbody* rb : bodies) {
        BodyState& st = *rb->state_;
        btRigidBody& body = *st.body;
        if (rb->isKinematic() || !body.isActive()) {
            continue;
        }
        glm::vec3 v = ToGlm(body.getLinearVelocity());
        glm::vec3 w = ToGlm(body.getAngularVelocity());
        if (rb->drag() > 0.0f) {
            // Dividing by 1 + drag * step keeps the factor between 0 and 1 however large the drag,
            // where 1 - drag * step could turn negative and reverse the motion. Drag 2 and step
            // 0.02 give 1 / 1.04, about 0.96. Infinite drag stops the body at once.
            v *= std::isfinite(rb->drag()) ? 1.0f / (1.0f + rb->drag() * step) : 0.0f;
        }
        if (rb->angularDrag() > 0.0f) {
            w *= std::isfinite(rb->angularDrag()) ? 1.0f / (1.0f + rb->angularDrag() * step) : 0.0f;
        }
        const float cap = std::max(0.0f, rb->maxAngularVelocity());
        const float spin = glm::length(w);
        if (spin > cap) {
            w *= spin > 0.0f ? cap / spin : 0.0f;
        }
        const RigidbodyConstraints c = rb->constraints();
        if (c != RigidbodyConstraints::None) {
            btTransform frame = body.getWorldTransform();
            glm::vec3 p = ToGlm(frame.getOrigin());
            for (int axis = 0; axis < 3; ++axis) {
                // Relies on the enum's bit layout: 2 << axis yields 2, 4 and 8 for position on x,
                // y and z, and 16 << axis yields 16, 32 and 64 for rotation. Renumbering the flags
                // would break this loop without a compile error.
                const auto flag = static_cast<RigidbodyConstraints>(2 << axis);
                if (HasConstraint(c, flag)) {
                    // Clearing the velocity alone would leave in place the distance already
                    // travelled during this step.
                    p[axis] = st.prePosition[axis];
                    v[axis] = 0.0f;
                }
                const auto rotFlag = static_cast<RigidbodyConstraints>(16 << axis);
                if (HasConstraint(c, rotFlag)) {
                    w[axis] = 0.0f;
                }
            }
            frame.setOrigin(ToBt(p));
            // The rotation is put back as a whole quaternion, not axis by axis like the position.
            if (HasConstraint(c, RigidbodyConstraints::FreezeRotation)) {
                frame.setRotation(ToBt(st.preRotation));
            }
            body.setWorldTransform(frame);
            body.setInterpolationWorldTransform(frame);
        }
        body.setLinearVelocity(ToBt(v));
        body.setAngularVelocity(ToBt(w));
    }
}

// Copies solved poses to the transforms, relying on the parents-first order of bodies: moving a
// parent after its child had been written would drag the child off its pose.
void PhysicsWorld::Impl::WriteBack() {
    for (Rigidbody* rb : bodies) {
        BodyState& st = *rb->state_;
        // A kinematic body moves only towards a target, a simulated one only while awake. The
        // target is cleared either way, so it lasts for one step.
        const bool moved = rb->isKinematic() ? st.hasMoveTarget : st.body->isActive();
        st.hasMoveTarget = false;
        if (!moved) {
            continue;
        }
        glm::vec3 pos;
        glm::quat rot;
        BodyPose(st, pos, rot);
        Transform& t = rb->transform();
        t.SetPositionAndRotation(pos, rot);
        // Keep what the transform reads back, so that only game code's moves teleport.
        st.writtenPos = t.position();
        st.writtenRot = t.rotation();
    }
    // Children of bodies moved: keep their own (trigger) objects' poses current.
    for (Collider* c : colliders) {
        ColliderState& st = *c->state_;
        if (st.inWorld && st.attached != nullptr) {
            const Transform& t = c->transform();
            // Recording the pose here also keeps SyncFromScene from taking the body's own motion
            // for a move made by game code.
            st.lastPos = t.position();
            st.lastRot = t.rotation();
            st.object->setWorldTransform(
                MakeTransform(st.lastPos + st.lastRot * st.shapeOffset, st.lastRot));
        }
    }
}

// Turns Bullet's contact points into records sorted by id pair, then walks them alongside
// touchMemory, which has the same order, to fill started with the new pairs.
void PhysicsWorld::Impl::GatherTouches() {
    touches.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        // Bullet keeps a manifold while two bounding boxes overlap, so one without points is not a
        // touch.
        if (n == 0) {
            continue;
        }
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        // Each point is resolved on its own, because one manifold between two compounds can
        // involve several pairs of child colliders.
        for (int j = 0; j < n; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            const int index0 =
                pt.m_index0 >= 0 ? pt.m_index0 : NearestChild(o0, pt.m_positionWorldOnA);
            const int index1 =
                pt.m_index1 >= 0 ? pt.m_index1 : NearestChild(o1, pt.m_positionWorldOnB);
            Collider* c0 = ColliderOf(o0, index0);
            Collider* c1 = ColliderOf(o1, index1);
            if (c0 == nullptr || c1 == nullptr || c0 == c1) {
                continue;
            }
            TouchRecord rec;
            // The lower id becomes a, so a pair has one form whichever way round Bullet names it.
            // Objects with ids 9 and 4 give a = 4 and b = 9, and the normal is negated so that it
            // still points from b toward a.
            const bool flip = c0->instanceId() > c1->instanceId();
            rec.a = flip ? c1 : c0;
            rec.b = flip ? c0 : c1;
            rec.idA = rec.a->instanceId();
            rec.idB = rec.b->instanceId();
            const glm::vec3 normalOn0 = ToGlm(pt.m_normalWorldOnB);  // from body 1 toward 0
            rec.normals[0] = flip ? -normalOn0 : normalOn0;
            rec.points[0] = 0.5f * (ToGlm(pt.m_positionWorldOnA) + ToGlm(pt.m_positionWorldOnB));
            rec.separations[0] = pt.getDistance();
            rec.count = 1;
            rec.impulse = pt.getAppliedImpulse();
            rec.impulseDir = rec.normals[0] * rec.impulse;
            touches.push_back(rec);
        }
    }
    std::sort(touches.begin(), touches.end(), [](const TouchRecord& x, const TouchRecord& y) {
        return x.idA != y.idA ? x.idA < y.idA : x.idB < y.idB;
    });
    // Merge the points of one pair.
    size_t out = 0;
    // Compacts in place: out never passes i, so no unread record is overwritten. Pairs 1-2, 1-2
    // and 1-3 shrink to two records.
    for (size_t i = 0; i < touches.size(); ++i) {
        if (out > 0 && touches[out - 1].idA == touches[i].idA &&
            touches[out - 1].idB == touches[i].idB) {
            TouchRecord& into = touches[out - 1];
            // A record has room for four points. Further ones lose their position but still count
            // in the impulse sums below.
            if (into.count < 4) {
                into.points[into.count] = touches[i].points[0];
                into.normals[into.count] = touches[i].normals[0];
                into.separations[into.count] = touches[i].separations[0];
                into.count++;
            }
            // One sum is of magnitudes, the other of vectors: two impulses of 5 in opposite
            // directions give 10 and a zero vector.
            into.impulse += touches[i].impulse;
            into.impulseDir += touches[i].impulseDir;
        } else {
            touches[out++] = touches[i];
        }
    }
    touches.resize(out);
    // Pairs touching now that were not touching lately. A resting or rolling contact can
    // miss a step now and then (its points come and go), so a pair stops touching only after
    // it has had no contact for more than kTouchGraceSteps steps.
    constexpr int64_t kTouchGraceSteps = 3;
    started.clear();
    touchMemoryNext.clear();
    size_t p = 0;
    // Must order pairs exactly as the sort above does, or the walk would miss matches and report
    // old touches as new.
    auto before = [](uint64_t a0, uint64_t b0, uint64_t a1, uint64_t b1) {
        return a0 != a1 ? a0 < a1 : b0 < b1;
    };
    for (const TouchRecord& rec : touches) {
        // Remembered pairs sorting before this one have no contact now. A pair last seen at step
        // 10 is kept at step 13 and dropped at 14. A contact at 14 itself still finds it in
        // memory; one at 15 starts a new touch.
        while (p < touchMemory.size() &&
               before(touchMemory[p].idA, touchMemory[p].idB, rec.idA, rec.idB)) {
            if (steps - touchMemory[p].lastSeen <= kTouchGraceSteps) {
                touchMemoryNext.push_back(touchMemory[p]);
            }
            ++p;
        }
        const bool remembered = p < touchMemory.size() && touchMemory[p].idA == rec.idA &&
                                touchMemory[p].idB == rec.idB;
        if (remembered) {
            ++p;
        } else {
            StartedTouch s;
            s.rec = rec;
            // The Refs are what Deliver checks, since a handler may destroy a collider before its
            // turn comes.
            s.a = rec.a;
            s.b = rec.b;
            started.push_back(std::move(s));
        }
        // Entries are appended in id order, so the next step's memory needs no sort of its own.
        touchMemoryNext.push_back(TouchMemory{rec.idA, rec.idB, steps});
    }
    for (; p < touchMemory.size(); ++p) {
        if (steps - touchMemory[p].lastSeen <= kTouchGraceSteps) {
            touchMemoryNext.push_back(touchMemory[p]);
        }
    }
    std::swap(touchMemory, touchMemoryNext);
}

// Reports each new pair to both sides, as a trigger if either collider is one and otherwise as a
// collision.
void PhysicsWorld::Impl::Deliver() {
    for (StartedTouch& s : started) {
        Collider* a = s.a.get();
        Collider* b = s.b.get();
        if (a == nullptr || b == nullptr) {
            continue;
        }
        if (a->isTrigger() || b->isTrigger()) {
            DeliverTrigger(s.a, s.b);
            DeliverTrigger(s.b, s.a);
            continue;
        }
        DeliverCollision(s, true);
        // This call reads the Refs again, as handlers of the first side may have destroyed a
        // collider.
        DeliverCollision(s, false);
    }
    started.clear();
}

void PhysicsWorld::Impl::DeliverTrigger(const Ref<Collider>& self, const Ref<Collider>& other) {
    Collider* me = self.get();
    if (me == nullptr || !other) {
        return;
    }
    GameObject& object = me->gameObject();
    ForEachReceiver(object, [&](Component& c) {
        // Looked up anew for each receiver, because the previous one may have destroyed the other
        // collider.
        if (Collider* o = other.get()) {
            ComponentHooks::TriggerEnter(c, *o);
        }
    });
    Rigidbody* rb = me->attachedRigidbody();
    // A body on a parent object hears of its child colliders' triggers too. Without the object
    // comparison, components sharing an object with both collider and body would be called twice.
    if (rb != nullptr && &rb->gameObject() != &object) {
        ForEachReceiver(rb->gameObject(), [&](Component& c) {
            if (Collider* o = other.get()) {
                ComponentHooks::TriggerEnter(c, *o);
            }
        });
    }
}

void PhysicsWorld::Impl::DeliverCollision(StartedTouch& s, bool sideA) {
    Collider* me = sideA ? s.a.get() : s.b.get();
    Collider* other = sideA ? s.b.get() : s.a.get();
    if (me == nullptr || other == nullptr) {
        return;
    }
    Collision& col = collisionScratch;
    col = Collision{};
    col.collider = other;
    col.rigidbody = other->attachedRigidbody();
    col.gameObject = &other->gameObject();
    col.transform = &other->transform();
    // Stored normals point from b toward a, so side A takes them as they are and side B negated.
    // Each side thus sees normals pointing toward itself, and its impulse follows the same rule.
    const float sign = sideA ? 1.0f : -1.0f;
    col.contactCount = s.rec.count;
    for (int i = 0; i < s.rec.count; ++i) {
        ContactPoint& cp = col.contacts[static_cast<size_t>(i)];
        cp.point = s.rec.points[static_cast<size_t>(i)];
        cp.normal = sign * s.rec.normals[static_cast<size_t>(i)];
        cp.separation = s.rec.separations[static_cast<size_t>(i)];
        cp.thisCollider = me;
        cp.otherCollider = other;
    }
    col.impulse = sign * s.rec.impulseDir;
    Rigidbody* mine = me->attachedRigidbody();
    // Velocities from before the solve are used, since the impact has already altered the current
    // ones; a collider without a body counts as still. With mine at 3 and the other at -2 along an
    // axis, the relative velocity is -5.
    const glm::vec3 myVel = mine != nullptr ? mine->state_->preVelocity : glm::vec3(0.0f);
    const glm::vec3 otherVel =
        col.rigidbody != nullptr ? col.rigidbody->state_->preVelocity : glm::vec3(0.0f);
    col.relativeVelocity = otherVel - myVel;
    // Copy: a handler may start another delivery through this scratch.
    const Collision collision = col;
    GameObject& object = me->gameObject();
    ForEachReceiver(object, [&](Component& c) { ComponentHooks::CollisionEnter(c, collision); });
    if (mine != nullptr && &mine->gameObject() != &object) {
        ForEachReceiver(mine->gameObject(),
                        [&](Component& c) { ComponentHooks::CollisionEnter(c, collision); });
    }
}

}  // namespace engine
