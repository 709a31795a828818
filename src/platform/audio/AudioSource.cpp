/*
 * Keeps the playback state of one sound source and its registration with the AudioSystem. Play,
 * Stop and Pause only change fields; no samples are produced here.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/scene/World.h"

namespace engine {

void AudioSource::DeclareFields(FieldList<AudioSource>& f) {
    f("clip", &AudioSource::clip)("volume", &AudioSource::volume)("pitch", &AudioSource::pitch)(
        "loop", &AudioSource::loop)("playOnAwake", &AudioSource::playOnAwake)(
        "spatialBlend", &AudioSource::spatialBlend)("minDistance", &AudioSource::minDistance)(
        "maxDistance", &AudioSource::maxDistance)("mute", &AudioSource::mute);
}

void AudioSource::Play() {
    if (!clip || !isActiveAndEnabled()) {
        return;
    }
    // Remembered separately, so assigning another clip during playback does not change this one.
    playingClip_ = clip;
    time_ = 0.0;
    // Lets a restart be told from the run before it, even though playing_ was true already.
    ++generation_;
    playing_ = true;
    paused_ = false;
    justStarted_ = true;
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    justStarted_ = false;
    time_ = 0.0;
}

void AudioSource::Pause() {
    // playing_ stays true while paused, and pausing a stopped source has no effect.
    if (playing_) {
        paused_ = true;
    }
}

void AudioSource::UnPause() {
    paused_ = false;
}

void AudioSource::OnEnable() {
    if (system_ == nullptr) {
        if (auto* system = world().GetSystem<AudioSystem>()) {
            system->Register(*this);
        } else {
            // Shared by all sources, so the warning appears once per process.
            static bool warned = false;
            if (!warned) {
                warned = true;
                Log::Warning("AudioSource on '{}': the world has no AudioSystem; it stays silent",
                             gameObject().name());
            }
        }
    }
    // Applies at each enabling, not just the first, and starts from the beginning because
    // OnDisable stops playback.
    if (playOnAwake) {
        Play();
    }
}

void AudioSource::OnDisable() {
    Stop();
    if (system_ != nullptr) {
        system_->Unregister(*this);
    }
}

void AudioSource::OnDestroy() {
    if (system_ != nullptr) {
        system_->Unregister(*this);
    }
}

}  // namespace engine
