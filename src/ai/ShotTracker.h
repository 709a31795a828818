#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

class SimpleTankStatus;
class SpectatorStats;

/// Rides on a shell in flight for a spectator battle's count: the shell's first contact
/// tells whether the shot struck another tank. Armed again for every flight, so a shell
/// object that is used again counts again.
class ShotTracker : public engine::Component {
  public:
    /// The tank that fired the shell.
    engine::Ref<SimpleTankStatus> shooter;
    /// Where a hit is reported.
    engine::Ref<SpectatorStats> stats;
    /// Waiting for the first contact of this flight.
    bool armed = false;

    /// Template-facing fields.
    static void DeclareFields(engine::FieldList<ShotTracker>& f);

  protected:
    void OnCollisionEnter(const engine::Collision& collision) override;
};
