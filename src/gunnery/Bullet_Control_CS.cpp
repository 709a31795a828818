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
    // Its look stays hidden: this shell is the one seen.
    for (engine::Transform* child : combatShell.transform().children()) {
        child->gameObject().SetActive(false);
    }
    // Kept out of every ray and, by the layer table, out of contact with this shell. It
    // stays a light body of its own, so that striking a tank it pushes as a shell does.
    combatShell.SetLayer(Layers::IgnoreRaycast);
    if (thisRigidbody) {
        thisRigidbody->SetUseGravity(!straight);
    }
}

void Bullet_Control_CS::FixedUpdate() {
    engine::Rigidbody* body = thisRigidbody.get();
    if (body == nullptr) {
        return;
    }
    const glm::vec3 position = body->position();
    const glm::vec3 velocity = body->velocity();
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
        }
    } else {
        body->SetPosition(nextPos);
    }
    // The rider starts every step where this shell is, at its velocity: on the surface
    // point once found, so that both touch what this shell touches.
    if (engine::GameObject* combat = rider.get()) {
        if (auto* riderBody = combat->GetComponent<engine::Rigidbody>()) {
            riderBody->SetPosition(body->position());
            riderBody->SetRotation(body->rotation());
            riderBody->SetVelocity(body->velocity());
        }
    }
}

void Bullet_Control_CS::OnCollisionEnter(const engine::Collision& /*collision*/) {
    if (done_) {
        return;
    }
    done_ = true;
    // A riding combat shell touches what this one touches and shows its own effect there
    // (the blast, or the break-up of a shell that failed on armour).
    if (Explosion_Object && !rider) {
        world().Instantiate(*Explosion_Object, transform().position(),
                            glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    world().Destroy(gameObject());
}

void Bullet_Control_CS::OnDestroy() {
    // The combat shell ends with the flight it rode.
    if (engine::GameObject* combat = rider.get()) {
        world().Destroy(*combat);
    }
}

}  // namespace Halvard::Gearwork
