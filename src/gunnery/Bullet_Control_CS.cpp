#include "gunnery/Bullet_Control_CS.h"

#include "combat/SimpleBullet.h"
#include "platform/core/MathUtil.h"
#include "platform/physics/Collider.h"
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
    // It keeps running (its start-up rolls its penetration) but is neither seen nor touched
    // until released: its look is hidden and its collider off.
    ShowRider(false);
    if (thisRigidbody) {
        thisRigidbody->SetUseGravity(!straight);
    }
}

void Bullet_Control_CS::ShowRider(bool shown) {
    engine::GameObject* combat = rider.get();
    if (combat == nullptr) {
        return;
    }
    for (engine::Transform* child : combat->transform().children()) {
        child->gameObject().SetActive(shown);
    }
    if (auto* collider = combat->GetComponent<engine::Collider>()) {
        collider->SetEnabled(shown);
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
            // The combat shell takes over on the surface point, where this step's contact
            // test finds it touching, and judges the strike itself.
            if (rider) {
                Release(nextPos);
                return;
            }
        }
    } else {
        body->SetPosition(nextPos);
    }
    // Until then the rider goes where this shell goes.
    if (engine::GameObject* combat = rider.get()) {
        if (auto* riderBody = combat->GetComponent<engine::Rigidbody>()) {
            riderBody->SetPosition(body->position());
            riderBody->SetRotation(body->rotation());
            riderBody->SetVelocity(body->velocity());
        }
    }
}

void Bullet_Control_CS::Release(const glm::vec3& at) {
    engine::GameObject* combat = rider.get();
    done_ = true;
    if (combat != nullptr) {
        const engine::Rigidbody* body = thisRigidbody.get();
        const glm::vec3 velocity = body != nullptr ? body->velocity() : glm::vec3(0.0f);
        const glm::vec3 heading =
            velocity != glm::vec3(0.0f) ? glm::normalize(velocity) : transform().forward();
        if (auto* riderBody = combat->GetComponent<engine::Rigidbody>()) {
            riderBody->SetPosition(at);
            riderBody->SetRotation(engine::math::LookRotation(heading));
            riderBody->SetVelocity(velocity);
        }
        // The strike's angle is measured along the flight as it ends, not as it began.
        if (auto* ap = combat->GetComponent<SimpleBullet>()) {
            ap->bulletForward = heading;
        }
        ShowRider(true);
    }
    rider = nullptr;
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
