#include "battle/Gem.h"

void Gem::Start() {}
void Gem::Update() {}
void Gem::OnTriggerEnter(engine::Collider& other) {
    (void)other;
}
