#include "gunnery/Bullet_Control_CS.h"

#include "core/Layers.h"
#include "platform/core/MathUtil.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Template.h"
#include "platform/scene/World.h"

namespace Halvard::Gearwork {

namespace {

// A shell that hits nothing is removed after this many seconds of flight.
constexpr float kLifetime = 5.0f;

}  // namespace

void Bullet_Control_CS::DeclareFields(engine::FieldList<Bullet_Control_CS>& f) {
    using B = Bullet_Control_CS;
    f("Type", &B::Type)("Explosion_Force", &B::Explosion_Force)(
        "Explosion_Radius", &B::Explosion_Radius)("Impact_Object", &B::Impact_Object)(
        "Ricochet_Object", &B::Ricochet_Object)("Explosion_Object", &B::Explosion_Object)(
        "thisRigidbody", &B::thisRigidbody)("isDetecting", &B::isDetecting)(
        "layerMask", &B::layerMask)("nextPos", &B::nextPos)("rider", &B::rider);
}

void Bullet_Control_CS::Awake() {
    thisRigidbody = GetComponent<engine::Rigidbody>();
}

void Bullet_Control_CS::Start() {
    world().Destroy(gameObject(), kLifetime);
}

void Bullet_Control_CS::Carry(engine::GameObject& combatShell, bool straight) {
    rider = &combatShell;
    // Out of the world until released: no look, no contact with this shell, no rays.
    combatShell.SetActive(false);
    if (thisRigidbody) {
        thisRigidbody->SetUseGravity(!straight);
    }
}

void Bullet_Control_CS::FixedUpdate() {
    engine::Rigidbody* body = thisRigidbody.get();
    if (body == nullptr || done_) {
        return;
    }
    const glm::vec3 position = body->position();
    const glm::vec3 velocity = body->velocity();
    stepStart_ = position;
    if (velocity != glm::vec3(0.0f)) {
        body->SetRotation(engine::math::LookRotation(velocity));
    }
    if (isDetecting) {
        ray.origin = position;
        ray.direction = engine::math::SafeNormalize(velocity);
        const float reach = glm::length(velocity) * time().fixedDeltaTime();
        auto* physics = world().GetSystem<engine::PhysicsWorld>();
        engine::RaycastHit hit;
        if (physics != nullptr && reach > 0.0f &&
            physics->Raycast(ray.origin, ray.direction, hit, reach, layerMask)) {
            nextPos = hit.point;
            isDetecting = false;
            // The combat shell covers the last stretch and strikes the surface itself.
            if (rider) {
                Release(position);
            }
        }
    } else {
        body->SetPosition(nextPos);
    }
}

void Bullet_Control_CS::Release(const glm::vec3& from) {
    engine::GameObject* combat = rider.get();
    rider = nullptr;
    done_ = true;
    if (combat != nullptr) {
        const engine::Rigidbody* body = thisRigidbody.get();
        const glm::vec3 velocity = body != nullptr ? body->velocity() : glm::vec3(0.0f);
        const glm::quat heading = velocity != glm::vec3(0.0f) ? engine::math::LookRotation(velocity)
                                                              : transform().rotation();
        // The combat shell sets its speed along its forward axis when it starts.
        combat->transform().SetPositionAndRotation(from, heading);
        combat->SetActive(true);
    }
    gameObject().SetActive(false);
    world().Destroy(gameObject());
}

void Bullet_Control_CS::OnCollisionEnter(const engine::Collision& /*collision*/) {
    if (done_) {
        return;
    }
    // Touched before the look-ahead saw it (something moved into the flight, or a layer the
    // ray skips): the combat shell flies this step again from where it began.
    if (rider) {
        Release(stepStart_);
        return;
    }
    done_ = true;
    if (Explosion_Object) {
        world().Instantiate(*Explosion_Object, transform().position(),
                            glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    world().Destroy(gameObject());
}

void Bullet_Control_CS::OnDestroy() {
    // A combat shell never released ends with the flight it rode.
    if (engine::GameObject* combat = rider.get()) {
        world().Destroy(*combat);
    }
}

}  // namespace Halvard::Gearwork
