#pragma once

#include <cstdint>
#include <string>

namespace engine {
class World;
}

/// A hash of the state a run ends in, to show that a replay reproduces its recording: the
/// clock and the random source, every tank's pose, hit points and life, the score, the
/// damage and the kills, and the coins. Floats enter by their bits, so equal hashes mean
/// equal values.
class StateHash {
  public:
    /// The hash of the world as it stands.
    static uint64_t Of(engine::World& world);
    /// Sixteen hexadecimal digits.
    static std::string Text(uint64_t hash);
};
