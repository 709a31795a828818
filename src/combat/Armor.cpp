/*
 * Passes a plate's hits to the status that Awake finds on the hierarchy's root; without such a
 * status they are dropped.
 */
#include "combat/Armor.h"

#include "combat/SimpleTankStatus.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/World.h"

void Armor::DeclareFields(engine::FieldList<Armor>& f) {
    f("thickNess", &Armor::thickNess)("tankStatus", &Armor::tankStatus);
}

void Armor::Awake() {
    tankStatus = transform().root().gameObject().GetComponent<SimpleTankStatus>();
    // Plates are invisible: only their colliders count.
    if (auto* renderer = GetComponent<engine::MeshRenderer>()) {
        renderer->SetEnabled(false);
    }
}

void Armor::TakeDamge(int damage, SimpleTankStatus& enemyTank) {
    // A damage of 0 is forwarded too, which is how a shell that failed to pierce reports its hit.
    if (tankStatus) {
        tankStatus->TakeDamge(damage, enemyTank);
    }
}
