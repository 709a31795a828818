#include "combat/Armor.h"

#include "combat/SimpleTankStatus.h"

void Armor::DeclareFields(engine::FieldList<Armor>& f) {
    f("thickNess", &Armor::thickNess)("tankStatus", &Armor::tankStatus);
}

void Armor::Awake() {}

void Armor::TakeDamge(int damage, SimpleTankStatus& enemyTank) {
    if (tankStatus) {
        tankStatus->TakeDamge(damage, enemyTank);
    }
}
