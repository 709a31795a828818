#pragma once

/// The game's explicit execution order: within every stage (Awake, Start, FixedUpdate,
/// Update, LateUpdate) components of a lower order run first; equal orders run in order of
/// creation. Types not listed here run at 0.
namespace ExecutionOrder {

/// The persistent root and carrier settle duplicates before anything else wakes.
inline constexpr int GameRoot = -1000;
inline constexpr int PassID = -1000;
/// Sound bank: before any component that plays sounds.
inline constexpr int SoundManager = -900;

}  // namespace ExecutionOrder
