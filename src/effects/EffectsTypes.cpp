/*
 * Registers the effect components by name, and gives an explicit order to those that must run
 * before or after the ones left at the default of 0.
 */
#include "effects/EffectsTypes.h"

#include "effects/Delete_Timer_CS.h"
#include "effects/Emission_Control_CS.h"
#include "effects/Far_Sound_CS.h"
#include "effects/Flare_Control_CS.h"
#include "effects/Impact_Surface_CS.h"
#include "effects/MotorSources.h"
#include "effects/Particle_Control_CS.h"
#include "effects/Sound_Control_CS.h"
#include "platform/scene/TypeRegistry.h"

namespace {
// One-shot effects judge their particles after the particle systems have simulated the frame.
constexpr int kAfterParticles = 100;
// The far clip is chosen before the effect's sound starts.
constexpr int kBeforeEffects = -10;
}  // namespace

void RegisterEffectsTypes(engine::TypeRegistry& registry) {
    using namespace Halvard::Gearwork;
    registry.Register<Sound_Control_CS>("Sound_Control_CS");
    // At 100 its turn in each stage comes after that of components at 0.
    registry.Register<Particle_Control_CS>("Particle_Control_CS", kAfterParticles);
    registry.Register<Flare_Control_CS>("Flare_Control_CS");
    registry.Register<Delete_Timer_CS>("Delete_Timer_CS");
    registry.Register<Emission_Control_CS>("Emission_Control_CS");
    // At -10 both this and Impact_Surface_CS take their turn before Sound_Control_CS and the other
    // components at 0.
    registry.Register<Far_Sound_CS>("Far_Sound_CS", kBeforeEffects);
    registry.Register<Impact_Surface_CS>("Impact_Surface_CS", kBeforeEffects);
#ifdef TB_MOTOR_STAND_INS
    // These two names are registered here only in builds that define TB_MOTOR_STAND_INS.
    registry.Register<Turret_Horizontal_CS>("Turret_Horizontal_CS");
    registry.Register<Cannon_Vertical_CS>("Cannon_Vertical_CS");
#endif
}
