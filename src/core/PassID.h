#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

/// Carries the chosen tank and the game mode from the start menu to the battle scene.
/// Survives scene loads; a later copy removes itself at creation.
class PassID : public engine::Component {
  public:
    /// The live carrier, or null before the first one is created.
    static PassID* instance;

    /// True until the player first returns from a battle to the menu.
    bool isFirst = true;
    /// The next battle is played without enemy tanks.
    bool isNoEnemy = false;
    /// Tank id of the tank chosen in the menu.
    int selectTankId = 0;

    static void DeclareFields(engine::FieldList<PassID>& f) {
        f("isFirst", &PassID::isFirst)("isNoEnemy", &PassID::isNoEnemy)("selectTankId",
                                                                        &PassID::selectTankId);
    }

  protected:
    void Awake() override;
    void OnDestroy() override;
};
