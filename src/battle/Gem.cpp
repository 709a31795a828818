/*
 * Spins a gem about Y at a random speed until a trigger contact lifts it and destroys it.
 */
#include "battle/Gem.h"

#include "platform/core/Random.h"
#include "platform/scene/World.h"
#include "platform/tween/TweenManager.h"

namespace {
constexpr float kVanishTime = 0.3f;
}

void Gem::Start() {
    rotateSpeed = random().Range(10.0f, 30.0f);
}

void Gem::Update() {
    transform().Rotate({0.0f, rotateSpeed * time().deltaTime(), 0.0f});
}

void Gem::OnTriggerEnter(engine::Collider& other) {
    (void)other;
    engine::Transform& t = transform();
    engine::Tweens(world()).Move(t, t.position() + t.up() * upDistance, kVanishTime);
    // The delay equals the tween's length, so the rise can play out first.
    world().Destroy(gameObject(), kVanishTime);
}
