#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <cstdint>

namespace engine {

class AudioSystem;

/// Plays a clip at its object's position. Play state and playback time follow game time (see
/// AudioSystem), whatever the output, so game logic can rely on isPlaying() and time().
class AudioSource : public Component {
  public:
    /// The clip Play() starts.
    AudioClipRef clip;
    /// Loudness, 0 to 1.
    float volume = 1.0f;
    /// Playback rate: 2 plays an octave higher and twice as fast.
    float pitch = 1.0f;
    /// Starts again from the beginning when the clip ends.
    bool loop = false;
    /// Starts playing whenever the source is enabled.
    bool playOnAwake = true;
    /// 0 = heard as 2D (no position), 1 = fully positioned in 3D.
    float spatialBlend = 0.0f;
    /// Distance within which a 3D source is at full volume.
    float minDistance = 1.0f;
    /// Distance beyond which a 3D source gets no quieter.
    float maxDistance = 500.0f;
    /// Silences the source without stopping it.
    bool mute = false;

    /// Template fields: the names of the members above.
    static void DeclareFields(FieldList<AudioSource>& f);

    /// Plays `clip` from the start; restarts it if already playing. Ignored without a clip or
    /// while the source is disabled.
    void Play();
    /// Stops and rewinds.
    void Stop();
    /// Holds playback at the current position.
    void Pause();
    /// Resumes after Pause().
    void UnPause();
    /// True from Play() until Stop() or the end of a non-looping clip; false while paused.
    bool isPlaying() const { return playing_ && !paused_; }
    /// Playback position in seconds within the playing clip (hides Component::time(); use
    /// world().time() for the clock).
    float time() const { return static_cast<float>(time_); }
    /// The clip that is playing (the one `clip` held at Play()), or null.
    const AudioClipRef& playingClip() const { return playingClip_; }

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class AudioSystem;

    AudioSystem* system_ = nullptr;
    AudioClipRef playingClip_;
    double time_ = 0.0;
    uint32_t generation_ = 0;  // counts Play() calls, so the output sees restarts
    uint32_t voice_ = 0;       // output's handle, 0 when none
    bool playing_ = false;
    bool paused_ = false;
    bool justStarted_ = false;  // started since the last audio frame: do not advance yet
};

}  // namespace engine
