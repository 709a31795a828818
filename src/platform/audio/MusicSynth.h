#pragma once

#include "platform/audio/AudioClip.h"

namespace engine {

/// The game's two music loops, synthesised at start-up like the rest of the sound bank:
/// a broad, marching theme for the menu and a driving one for battle. Both loop seamlessly
/// (the tails of the last notes ring into the start).
class MusicSynth {
  public:
    /// Eight bars at 104 beats per minute in D minor: horn melody over a string pad,
    /// harp arpeggios, a low bass and timpani.
    static AudioClipRef MenuLoop();
    /// Eight bars at 132 beats per minute in E minor: bass ostinato, power chords, a lead
    /// riff, kick, snare and hats.
    static AudioClipRef BattleLoop();
};

}  // namespace engine
