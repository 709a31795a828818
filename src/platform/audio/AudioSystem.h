#pragma once

#include "platform/scene/WorldSystem.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioListener;
class AudioSource;

/// Where the mix goes.
enum class AudioBackend {
    /// The default (or named) sound device; silent, with one warning, when none opens.
    Device,
    /// No output at all: play state and time still follow game time. Headless runs, tests.
    Null,
    /// Mixed on demand by RenderSamples(), without real time or a sound card. Tests.
    Loopback,
    /// Mixed as game time advances and written to a .wav file. Headless runs to listen to.
    WaveFile,
};

/// How an AudioSystem opens its output.
struct AudioOptions {
    AudioBackend backend = AudioBackend::Device;
    /// Device name for the Device back end; empty = the default device.
    std::string deviceName;
    /// Mixing rate for the Loopback and WaveFile back ends.
    int sampleRate = 48000;
    /// Output file for the WaveFile back end.
    std::filesystem::path wavePath = "audio.wav";
};

/// The audio service of a world. Once per frame (Render) it advances every source's play
/// state by the frame's game time (scaled by pitch), then hands the sources' 3D positions
/// relative to the active listener, their volumes and the master volume to the output.
class AudioSystem : public WorldSystem {
  public:
    explicit AudioSystem(AudioOptions options = {});
    ~AudioSystem() override;

    /// The back end in use; Null after a device or file failed to open.
    AudioBackend backend() const { return backend_; }
    /// Global listener volume, 0 (silence) to 1.
    void SetMasterVolume(float volume);
    float masterVolume() const { return masterVolume_; }
    /// Mixing rate of Loopback and WaveFile output.
    int sampleRate() const { return sampleRate_; }
    /// Channels of rendered output (stereo).
    int channels() const { return 2; }

    /// Loopback only: mixes `frames` interleaved stereo frames now. False (and silence)
    /// with any other back end.
    bool RenderSamples(float* out, int frames);
    bool RenderSamples(int16_t* out, int frames);

    /// The listener heard: the most recently enabled one, or null.
    AudioListener* activeListener() const;
    /// Sources currently enabled in the world.
    const std::vector<AudioSource*>& sources() const { return sources_; }

    /// Advances play state by the frame's game time and updates the output.
    void Render(World& world) override;

    /// Called by sources and listeners as they are enabled and disabled.
    void Register(AudioSource& source);
    void Unregister(AudioSource& source);
    void Register(AudioListener& listener);
    void Unregister(AudioListener& listener);

  private:
    struct Output;

    void Advance(AudioSource& source, double deltaTime) const;
    void SyncOutput();

    AudioBackend backend_;
    int sampleRate_;
    float masterVolume_ = 1.0f;
    bool voicesExhaustedWarned_ = false;
    std::unique_ptr<Output> output_;
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;
    std::vector<float> mixBuffer_;
};

}  // namespace engine
