#pragma once

/// The game's explicit execution order: within every stage (Awake, Start, FixedUpdate,
/// Update, LateUpdate) components of a lower order run first; equal orders run in order of
/// creation. Types not listed here run at 0.
namespace ExecutionOrder {

/// The persistent root and carrier settle duplicates before anything else wakes.
inline constexpr int GameRoot = -1000;
inline constexpr int PassID = -1000;
/// A tank's look gives its parts their meshes before the tracks measure their wheels.
inline constexpr int TankModel = -950;
/// Sound bank: before any component that plays sounds.
inline constexpr int SoundManager = -900;
/// The battle map levels the ground and sets the spawn points on it before tanks spawn.
inline constexpr int Battlefield = -800;
/// The battle HUD takes its place before the battle manager spawns tanks that report to it.
inline constexpr int ScoreManager = -700;
/// The input hub is known before the battle manager spawns the tanks that wire to it.
inline constexpr int MobileInput = -700;
/// The battle manager spawns the tanks at its creation, before any of them starts.
inline constexpr int GameManager = -600;
/// The battle scene's game controller sets the collision matrix before any tank starts.
inline constexpr int GameController = -500;
/// A tank's top component builds the tank's record before its other components start.
inline constexpr int TankTop = -400;
/// The drive controller runs before the drive wheels that read it.
inline constexpr int DriveControl = -300;
/// Tracks measure their wheels' turn before the visual wheels and joints that follow them.
inline constexpr int TrackMeasure = -200;

}  // namespace ExecutionOrder
