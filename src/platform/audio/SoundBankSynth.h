#pragma once

#include "platform/audio/AudioClip.h"

#include <string_view>
#include <vector>

namespace engine {

class ClipLibrary;

/// The game's own sounds, synthesised at start-up (deterministic, a few tens of
/// milliseconds in all): music, interface sounds and vehicle sounds.
class SoundBankSynth {
  public:
    /// Sample rate of every bank clip.
    static constexpr int kSampleRate = 44100;

    /// Builds every clip and adds it to `library` under its name: "music", "click", "lock",
    /// "reload", "win", "loss", "buy", "buy_failed", "coin", "engine", "impact",
    /// "turret_motor", "gun_motor", "cannon", "explosion", "track_clatter", "cannon_far",
    /// "ricochet", "penetration", "ground_hit", and the music loops "menu_music" and
    /// "battle_music" (MusicSynth).
    static void BuildAll(ClipLibrary& library);
    /// BuildAll on threads that yield to the rest of the program: for start-up, where the
    /// window and the renderer come first. The clips are the same.
    static void BuildAllInBackground(ClipLibrary& library);
    /// Builds one clip by name; null for an unknown name.
    static AudioClipRef Build(std::string_view name);
    /// Every name BuildAll registers.
    static const std::vector<std::string_view>& Names();
    /// Names of the clips made to loop seamlessly.
    static const std::vector<std::string_view>& LoopNames();

    /// Ten-second loop: C, Am, F, G with pad, arpeggio, bass and soft drums.
    static AudioClipRef Music();
    /// Short button click.
    static AudioClipRef Click();
    /// Two rising beeps: target locked.
    static AudioClipRef Lock();
    /// Breech clacks and a chime: cannon ready.
    static AudioClipRef Reload();
    /// Rising major arpeggio and chord.
    static AudioClipRef Win();
    /// Falling minor line.
    static AudioClipRef Loss();
    /// Two-note coin chime.
    static AudioClipRef Buy();
    /// Two low buzzes.
    static AudioClipRef BuyFailed();
    /// Tiny high tick for counting coins.
    static AudioClipRef Coin();
    /// Seamless low engine rumble loop (pitch it up with speed).
    static AudioClipRef Engine();
    /// Dull body thump.
    static AudioClipRef Impact();
    /// Seamless turret traverse whine loop.
    static AudioClipRef TurretMotor();
    /// Seamless, higher gun elevation whine loop.
    static AudioClipRef GunMotor();
    /// Cannon blast with a low boom.
    static AudioClipRef Cannon();
    /// Long explosion with rumble and crackle.
    static AudioClipRef Explosion();
    /// Seamless loop of track links clanking over the sprockets (pitch it up with speed).
    static AudioClipRef TrackClatter();
    /// A cannon heard from afar: no crack, a dull low boom with a long rolling tail.
    static AudioClipRef CannonFar();
    /// A shell glancing off armour: a clank and a falling whine.
    static AudioClipRef Ricochet();
    /// A shell punching through armour: a hard crunch and a ringing hull.
    static AudioClipRef Penetration();
    /// A shell striking the ground: a thud and falling dirt.
    static AudioClipRef GroundHit();
};

}  // namespace engine
