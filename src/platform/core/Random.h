#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace engine {

/// The game's one seedable random source (xoshiro128**), identical on every platform.
class Random {
  public:
    /// Starts the sequence for `seed`.
    explicit Random(uint64_t seed = 0) { Seed(seed); }

    /// Restarts the sequence for `seed`.
    void Seed(uint64_t seed);

    /// Integer in [min, max): the upper bound is excluded; returns min when max <= min.
    int Range(int min, int max);
    /// Float in [min, max]: both bounds included.
    float Range(float min, float max);
    /// Float in [0, 1], both included.
    float Value();
    /// Raw 32 random bits.
    uint32_t NextU32();

    /// The generator's whole state, to continue the same sequence elsewhere (replays).
    using State = std::array<uint32_t, 4>;
    State state() const { return {state_[0], state_[1], state_[2], state_[3]}; }
    /// Continues from a state given by state().
    void SetState(const State& state) {
        for (std::size_t i = 0; i < state.size(); ++i) {
            state_[i] = state[i];
        }
    }

  private:
    uint32_t state_[4];
};

}  // namespace engine
