/*
 * Keeps the enabled sources and listeners as plain pointers and drives them from game time. Render
 * first moves each source's play state forward, then SyncOutput copies that state into the mixer's
 * voices; for a wave file the same call also mixes and writes the samples now due. State flows one
 * way: nothing read from the mixer changes a source's time or playing flag. The lists do not own
 * their entries, so a source or listener must unregister before it is destroyed.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/OpenAlMixer.h"
#include "platform/audio/WaveFileWriter.h"
#include "platform/core/Log.h"
#include "platform/scene/World.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Largest block mixed at once for the wave file, so the mix buffer stays small.
constexpr int kWaveBlockFrames = 4096;
}  // namespace

struct AudioSystem::Output {
    // Non-null exactly when the constructor leaves a back end other than Null, so later code can
    // test either one before using the mixer.
    std::unique_ptr<OpenAlMixer> mixer;
    WaveFileWriter wave;
    double gameTime = 0.0;  // game seconds written to the wave file so far
};

AudioSystem::AudioSystem(AudioOptions options)
    : backend_(options.backend),
      sampleRate_(std::max(options.sampleRate, 8000)),
      output_(std::make_unique<Output>()) {
    std::string error;
    switch (backend_) {
        case AudioBackend::Null:
            break;
        case AudioBackend::Device:
            output_->mixer = OpenAlMixer::OpenDevice(options.deviceName, error);
            break;
        case AudioBackend::Loopback:
        case AudioBackend::WaveFile:
            output_->mixer = OpenAlMixer::OpenLoopback(sampleRate_, error);
            break;
    }
    if (backend_ != AudioBackend::Null && !output_->mixer) {
        Log::Warning("audio: {}; the game runs without sound", error);
        backend_ = AudioBackend::Null;
    }
    // Dropping the mixer together with the back end keeps the two in step, since Render looks only
    // at the mixer to decide whether there is any output.
    if (backend_ == AudioBackend::WaveFile &&
        !output_->wave.Open(options.wavePath, sampleRate_, channels())) {
        output_->mixer.reset();
        backend_ = AudioBackend::Null;
    }
    if (output_->mixer) {
        output_->mixer->SetMasterGain(masterVolume_);
    }
}

// Clears the back pointers so that sources and listeners outliving the system do not keep a
// dangling one. Voices need no release here, as the mixer's destructor deletes them.
AudioSystem::~AudioSystem() {
    for (AudioSource* source : sources_) {
        source->system_ = nullptr;
        source->voice_ = 0;
    }
    for (AudioListener* listener : listeners_) {
        listener->system_ = nullptr;
    }
    output_->wave.Close();
}

// NaN and infinity both become 0, not full volume. The new value reaches the mixer at the next
// SyncOutput.
void AudioSystem::SetMasterVolume(float volume) {
    masterVolume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

bool AudioSystem::RenderSamples(float* out, int frames) {
    if (frames <= 0) {
        return backend_ == AudioBackend::Loopback;
    }
    if (backend_ != AudioBackend::Loopback) {
        std::fill(out, out + static_cast<ptrdiff_t>(frames) * channels(), 0.0f);
        return false;
    }
    output_->mixer->MakeCurrent();
    output_->mixer->Render(out, frames);
    return true;
}

// Mixes to floats first, then converts. Clamping before scaling keeps a loud sample of 1.5 at
// 32767 instead of overflowing 16 bits; 0.5 becomes 16384.
bool AudioSystem::RenderSamples(int16_t* out, int frames) {
    const size_t count = static_cast<size_t>(std::max(frames, 0)) * channels();
    if (mixBuffer_.size() < count) {
        mixBuffer_.resize(count);
    }
    const bool ok = RenderSamples(mixBuffer_.data(), frames);
    for (size_t i = 0; i < count; ++i) {
        out[i] =
            static_cast<int16_t>(std::lround(std::clamp(mixBuffer_[i], -1.0f, 1.0f) * 32767.0f));
    }
    return ok;
}

AudioListener* AudioSystem::activeListener() const {
    return listeners_.empty() ? nullptr : listeners_.back();
}

void AudioSystem::Register(AudioSource& source) {
    if (source.system_ == this) {
        return;
    }
    sources_.push_back(&source);
    source.system_ = this;
    if (output_->mixer) {
        source.voice_ = output_->mixer->CreateVoice();
        // A source that got no voice stays registered: its time still advances, and SyncOutput
        // skips it.
        if (source.voice_ == 0 && !voicesExhaustedWarned_) {
            voicesExhaustedWarned_ = true;
            Log::Warning("audio: out of voices; '{}' and later sources stay silent",
                         source.gameObject().name());
        }
    }
}

void AudioSystem::Unregister(AudioSource& source) {
    if (source.system_ != this) {
        return;
    }
    auto it = std::find(sources_.begin(), sources_.end(), &source);
    // The last entry fills the gap, which avoids shifting the rest but changes the order of the
    // list.
    if (it != sources_.end()) {
        *it = sources_.back();
        sources_.pop_back();
    }
    if (output_->mixer && source.voice_ != 0) {
        output_->mixer->DestroyVoice(source.voice_);
    }
    source.voice_ = 0;
    source.system_ = nullptr;
}

void AudioSystem::Register(AudioListener& listener) {
    // The most recently enabled listener is the one heard: keep it last.
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &listener),
                     listeners_.end());
    listeners_.push_back(&listener);
    listener.system_ = this;
}

void AudioSystem::Unregister(AudioListener& listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &listener),
                     listeners_.end());
    listener.system_ = nullptr;
}

void AudioSystem::Advance(AudioSource& s, double deltaTime) const {
    if (!s.playing_ || s.paused_) {
        return;
    }
    // A sound started this frame begins at 0 in the mix too; time runs from the next frame.
    if (s.justStarted_) {
        s.justStarted_ = false;
        return;
    }
    const double length = s.playingClip_ ? s.playingClip_->length() : 0.0;
    s.time_ += deltaTime * std::max(s.pitch, 0.0f);
    if (s.loop && length > 0.0) {
        // The remainder also covers a step longer than the clip, such as 5.3 s into a 2 s clip,
        // which lands at 1.3 s.
        s.time_ = std::fmod(s.time_, length);
    } else if (s.time_ >= length) {
        s.playing_ = false;
        s.time_ = 0.0;
    }
}

void AudioSystem::Render(World& world) {
    const double dt = world.time().deltaTime();
    // Runs before the mixer test so that play state also advances with no output.
    for (AudioSource* source : sources_) {
        Advance(*source, dt);
    }
    if (!output_->mixer) {
        return;
    }
    SyncOutput();
    if (backend_ == AudioBackend::WaveFile) {
        // Write as many frames as the game time that has passed.
        output_->gameTime += dt;
        // Taken from the running total, not from this frame's step, so fractions of a sample carry
        // over. At 44100 Hz a step of 1/64 s is 689.0625 frames; after 16 steps 11025 are due,
        // where rounding each step down would give 11024.
        const auto due = static_cast<uint64_t>(output_->gameTime * sampleRate_);
        const size_t block = static_cast<size_t>(kWaveBlockFrames) * channels();
        if (mixBuffer_.size() < block) {
            mixBuffer_.resize(block);
        }
        // A long frame is split into blocks: 12000 frames due are mixed as 4096, 4096 and 3808.
        while (output_->wave.framesWritten() < due) {
            const int frames = static_cast<int>(
                std::min<uint64_t>(due - output_->wave.framesWritten(), kWaveBlockFrames));
            output_->mixer->Render(mixBuffer_.data(), frames);
            output_->wave.Write(mixBuffer_.data(), static_cast<size_t>(frames));
        }
    }
}

void AudioSystem::SyncOutput() {
    OpenAlMixer& mixer = *output_->mixer;
    mixer.MakeCurrent();
    mixer.SetMasterGain(masterVolume_);

    glm::vec3 earPosition(0.0f);
    glm::quat earRotation(1.0f, 0.0f, 0.0f, 0.0f);
    if (AudioListener* listener = activeListener()) {
        earPosition = listener->transform().position();
        earRotation = listener->transform().rotation();
    }
    // The conjugate of a unit quaternion is its inverse, so this turns world directions into the
    // listener's own axes. With no listener the ear sits at the origin, unrotated.
    const glm::quat toEar = glm::conjugate(earRotation);

    VoiceParams p;
    for (AudioSource* s : sources_) {
        if (s->voice_ == 0) {
            continue;
        }
        // The clip taken at Play(), not the public field, so assigning another clip does not
        // switch a sound already playing.
        p.clip = &s->playingClip_;
        p.generation = s->generation_;
        p.playing = s->playing_;
        p.paused = s->paused_;
        p.loop = s->loop;
        // Muting only zeroes the gain, so the voice keeps running and is at the right place when
        // unmuted.
        p.gain = s->mute ? 0.0f : s->volume;
        p.pitch = s->pitch;
        // Blending toward 2D pulls the source onto the listener.
        const float blend = std::clamp(s->spatialBlend, 0.0f, 1.0f);
        // A source 10 units away is placed 5 away at blend 0.5, and at blend 0 it sits on the
        // listener with no direction or distance falloff.
        p.position = blend * (toEar * (s->transform().position() - earPosition));
        p.minDistance = s->minDistance;
        p.maxDistance = s->maxDistance;
        mixer.SyncVoice(s->voice_, p);
    }
}

}  // namespace engine
