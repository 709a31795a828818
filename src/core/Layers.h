#pragma once

#include <cstdint>

/// The game's layers by name. They mirror the "layers" table of assets/game.json, which data
/// files use (a test keeps both the same). The pairs of the tank layers are set by
/// Game_Controller_CS when a battle scene starts; every other pair follows the project-wide
/// table ("ignoredLayerPairs" in the same file).
namespace Layers {

/// Everything without a layer of its own; a dead tank's body moves here.
inline constexpr int Default = 0;
/// Transparent effects.
inline constexpr int TransparentFX = 1;
/// Skipped by ray casts that use the default mask.
inline constexpr int IgnoreRaycast = 2;
/// Water surfaces.
inline constexpr int Water = 4;
/// UI objects.
inline constexpr int UI = 5;
/// A tank's running gear (road wheels, sprockets, track pieces): touches the world, but
/// neither other running gear nor tank bodies; aiming rays pass through it.
inline constexpr int Wheels = 9;
/// Tank parts that touch nothing; aiming rays and shell rays pass through them.
inline constexpr int NoCollision = 10;
/// Tank hulls and turrets: touch the world and each other, not running gear.
inline constexpr int TankBody = 11;

/// Mask of the given layers.
template <class... L>
constexpr uint32_t Mask(L... layers) {
    return ((1u << layers) | ... | 0u);
}

}  // namespace Layers
