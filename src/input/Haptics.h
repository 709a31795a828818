#pragma once

namespace engine {
class World;
}

/// Short haptic pulses on the player's pad (or, in the browser, the device's vibration) for
/// the moments a player should feel: firing and being hit. Off when the "Haptics"
/// preference is 0.
class Haptics {
  public:
    Haptics() = delete;

    /// What the pulse marks.
    enum class Kind { Fire, Hit };

    /// Plays the pulse of this kind unless haptics are off; true when something played it.
    static bool Pulse(engine::World& world, Kind kind);
};
