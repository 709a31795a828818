#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

/// Plays the start menu's music loop (the audio source on its object) while the sound
/// bank's music switch is on, and stops it when the player turns the music off.
class MenuMusic : public engine::Component {
  public:
    static void DeclareFields(engine::FieldList<MenuMusic>& f) { f("source", &MenuMusic::source); }

    /// The loop; the audio source on this object when left empty.
    engine::Ref<engine::AudioSource> source;

  protected:
    void Awake() override;
    void Update() override;
};
