#pragma once

#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/scene/Time.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class ReplayBytes;

/// The display a recording saw: size in pixels, refresh rate, dots per inch, full screen.
struct ReplayScreen {
    int width = 1280;
    int height = 720;
    int refreshRate = 60;
    float dpi = 96.0f;
    bool fullScreen = false;

    bool operator==(const ReplayScreen&) const = default;
};

/// What a replay starts from: the game's version, how the run was set up (seed, scene, the
/// carrier's choice, the settings that affect play, every stored preference) and, for a
/// recording that began at a scene load in the middle of a run, the clock, the random
/// source, the input and the objects kept across loads as they were at that moment.
struct ReplayHeader {
    /// Where the recording began.
    enum class Start : uint8_t {
        Boot = 0,   ///< At the start of the run: the replay boots the game the same way.
        Scene = 1,  ///< At the load of `scene` during a run.
    };

    /// Longest scene name, ads setting and preference key stored.
    static constexpr size_t kMaxName = 256;
    /// Most preference values and ads settings stored.
    static constexpr size_t kMaxPrefs = 4096;
    static constexpr size_t kMaxAds = 32;
    /// Largest text of the persistent objects' fields.
    static constexpr size_t kMaxFieldsText = size_t{4} << 20;
    /// Most queued events, touches and axes of a saved input state.
    static constexpr size_t kMaxQueued = 4096;
    static constexpr size_t kMaxTouches = 64;
    static constexpr size_t kMaxAxes = 1024;

    std::string gameVersion;
    Start start = Start::Boot;
    /// Wall-clock time of the recording, seconds since 1970 (shown in lists only).
    int64_t recordedAt = 0;
    /// Seed the world was made with.
    uint64_t seed = 0;
    /// The first scene (Boot) or the scene whose load began the recording.
    std::string scene;
    /// The carrier's choice: the tank id and the modes the battle was started with.
    std::optional<int> tank;
    bool noEnemy = false;
    bool spectate = false;
    /// The run showed the scene viewer's overlay (a scene named on the command line).
    bool viewer = false;
    /// House-ads settings of the run ("key=value,...").
    std::vector<std::string> ads;
    /// Every stored preference when the recording began.
    std::map<std::string, int, std::less<>> prefs;
    ReplayScreen screen;

    // ---- Scene starts only ----
    Random::State random{};
    Time::State clock;
    Input::State input;
    /// The declared fields of the components of objects kept across loads, as JSON.
    std::string persistentFields;

    /// Appends the header's bytes.
    void Write(std::vector<uint8_t>& out) const;
    /// Reads a header written by Write; false with a reason when it is malformed or holds
    /// values no recording makes.
    bool Read(const uint8_t* data, size_t size, std::string& error);
};

}  // namespace engine
