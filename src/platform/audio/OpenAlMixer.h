#pragma once

#include "platform/audio/AudioClip.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// What one voice should be doing, as the audio system sees it this frame.
struct VoiceParams {
    const AudioClipRef* clip = nullptr;  // the clip playing, when playing
    uint32_t generation = 0;             // changes on every Play()
    bool playing = false;
    bool paused = false;
    bool loop = false;
    float gain = 1.0f;
    float pitch = 1.0f;
    /// Position relative to the listener, in the listener's axes (x right, y up, z forward).
    glm::vec3 position{0.0f};
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
};

/// The OpenAL side of the audio system: one context on a real or loopback device, one OpenAL
/// source per voice, one buffer per clip. Internal to the audio layer; hides every AL type.
class OpenAlMixer {
  public:
    /// Opens a playback device (empty name = default); null with `error` set on failure.
    static std::unique_ptr<OpenAlMixer> OpenDevice(const std::string& name, std::string& error);
    /// Opens a loopback device mixing stereo float at `sampleRate`; null on failure.
    static std::unique_ptr<OpenAlMixer> OpenLoopback(int sampleRate, std::string& error);
    ~OpenAlMixer();
    OpenAlMixer(const OpenAlMixer&) = delete;
    OpenAlMixer& operator=(const OpenAlMixer&) = delete;

    /// Makes this mixer's context the current one (several mixers may exist in turn).
    void MakeCurrent();
    /// A new voice's handle, 0 when the device has no more sources.
    uint32_t CreateVoice();
    /// Stops and frees a voice.
    void DestroyVoice(uint32_t voice);
    /// Applies a voice's parameters and play state.
    void SyncVoice(uint32_t voice, const VoiceParams& params);
    /// The global gain applied to everything.
    void SetMasterGain(float gain);
    /// Mixes `frames` stereo frames (interleaved floats) on a loopback device.
    void Render(float* out, int frames);
    /// Output channels (2).
    int channels() const { return 2; }

  private:
    struct Voice {
        uint32_t source = 0;
        uint32_t generation = 0;
        const AudioClip* bound = nullptr;
        bool started = false;
        bool paused = false;
    };
    struct Handles;

    OpenAlMixer();
    bool Init(void* device, const int* attributes, std::string& error);
    uint32_t BufferFor(const AudioClipRef& clip);

    std::unique_ptr<Handles> al_;
    std::map<uint32_t, Voice> voices_;
    std::map<const AudioClip*, std::pair<AudioClipRef, uint32_t>> buffers_;
    std::vector<int16_t> convert_;
};

}  // namespace engine
