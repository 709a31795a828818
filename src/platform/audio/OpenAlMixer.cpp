/*
 * Turns the play state it is given into OpenAL calls, on either a sound device or a loopback
 * device that mixes on request. A factory opens the device and Init creates the context; after
 * that, CreateVoice hands out source ids and SyncVoice brings each voice in line with its
 * parameters. Each voice remembers what it was last told, so starts, stops and pauses are issued
 * only on a change. Clips are uploaded on first use and their buffers shared between voices until
 * the mixer is destroyed. OpenAL calls act on the current context, so MakeCurrent must come before
 * SyncVoice and SetMasterGain when another context may be current.
 */
#include "platform/audio/OpenAlMixer.h"

#include <AL/al.h>
#include <AL/alc.h>
#ifndef __EMSCRIPTEN__
#include <AL/alext.h>
#endif

#include <algorithm>
#include <cmath>

namespace engine {

struct OpenAlMixer::Handles {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
#ifdef __EMSCRIPTEN__
    void (*renderSamples)(ALCdevice*, void*, int) = nullptr;  // no loopback in the browser
#else
    // Stays null unless OpenLoopback sets it, and Render then writes silence.
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
#endif
};

OpenAlMixer::OpenAlMixer() : al_(std::make_unique<Handles>()) {}

OpenAlMixer::~OpenAlMixer() {
    // The order matters: OpenAL refuses to delete a buffer still attached to a source, so sources
    // go first, and both need the context current. The context must be released before it is
    // destroyed, and the device closes last.
    if (al_->context != nullptr) {
        alcMakeContextCurrent(al_->context);
        for (auto& [id, voice] : voices_) {
            ALuint source = voice.source;
            alSourceStop(source);
            alDeleteSources(1, &source);
        }
        for (auto& [clip, entry] : buffers_) {
            ALuint buffer = entry.second;
            alDeleteBuffers(1, &buffer);
        }
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(al_->context);
    }
    if (al_->device != nullptr) {
        alcCloseDevice(al_->device);
    }
}

std::unique_ptr<OpenAlMixer> OpenAlMixer::OpenDevice(const std::string& name, std::string& error) {
    // A null name asks OpenAL for the default device.
    ALCdevice* device = alcOpenDevice(name.empty() ? nullptr : name.c_str());
    if (device == nullptr) {
        error = name.empty() ? "no default audio device could be opened"
                             : "the audio device \"" + name + "\" could not be opened";
        return nullptr;
    }
    std::unique_ptr<OpenAlMixer> mixer(new OpenAlMixer());
    // Init stores the device before anything can fail, so on failure the mixer's destructor closes
    // it.
    if (!mixer->Init(device, nullptr, error)) {
        return nullptr;
    }
    return mixer;
}

std::unique_ptr<OpenAlMixer> OpenAlMixer::OpenLoopback(int sampleRate, std::string& error) {
#ifdef __EMSCRIPTEN__
    (void)sampleRate;
    error = "the browser's OpenAL has no loopback device";
    return nullptr;
#else
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") == ALC_FALSE) {
        error = "the OpenAL loopback extension is missing";
        return nullptr;
    }
    // Extension functions are looked up at run time because an OpenAL library need not export
    // them.
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    ALCdevice* device = open != nullptr ? open(nullptr) : nullptr;
    if (device == nullptr || render == nullptr) {
        error = "the OpenAL loopback device could not be opened";
        return nullptr;
    }
    // Plain stereo: no HRTF, no limiter, so rendered levels are predictable.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 sampleRate,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 ALC_OUTPUT_LIMITER_SOFT,
                                 ALC_FALSE,
                                 0};
    std::unique_ptr<OpenAlMixer> mixer(new OpenAlMixer());
    mixer->al_->renderSamples = render;
    if (!mixer->Init(device, attributes, error)) {
        return nullptr;
    }
    return mixer;
#endif
}

bool OpenAlMixer::Init(void* device, const int* attributes, std::string& error) {
    al_->device = static_cast<ALCdevice*>(device);
    al_->context = alcCreateContext(al_->device, attributes);
    if (al_->context == nullptr || alcMakeContextCurrent(al_->context) == ALC_FALSE) {
        error = "the OpenAL context could not be created";
        return false;
    }
    // Sources are placed relative to the listener by the audio system; Unity-like rolloff:
    // full volume within the min distance, inverse beyond, constant past the max distance.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    // Turns off pitch shifts from movement, leaving a voice's pitch to its pitch parameter alone.
    alDopplerFactor(0.0f);
    return true;
}

void OpenAlMixer::MakeCurrent() {
    alcMakeContextCurrent(al_->context);
}

uint32_t OpenAlMixer::CreateVoice() {
    alcMakeContextCurrent(al_->context);
    // Clears any older error, so the check below reports only on alGenSources.
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR || source == 0) {
        return 0;
    }
    // Positions are read as offsets from the listener, which matches the ear-space positions
    // passed to SyncVoice; the OpenAL listener itself is never moved.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
    Voice voice;
    voice.source = source;
    voices_[source] = voice;
    // The OpenAL source name doubles as the voice id, and 0 is kept for failure.
    return source;
}

void OpenAlMixer::DestroyVoice(uint32_t id) {
    auto it = voices_.find(id);
    if (it == voices_.end()) {
        return;
    }
    alcMakeContextCurrent(al_->context);
    ALuint source = it->second.source;
    alSourceStop(source);
    alDeleteSources(1, &source);
    voices_.erase(it);
}

// Returns the clip's buffer, creating it on first use, so many voices can play one clip from a
// single upload. Mono also matters for placement, as OpenAL does not position stereo buffers.
uint32_t OpenAlMixer::BufferFor(const AudioClipRef& clip) {
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end()) {
        return it->second.second;
    }
    // 16-bit mono is the one sample format every OpenAL implementation takes.
    const auto& samples = clip->samples();
    // Scratch space reused between clips; alBufferData copies the samples, so the next upload may
    // overwrite it.
    convert_.resize(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        convert_[i] = static_cast<int16_t>(std::lround(samples[i] * 32767.0f));
    }
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, convert_.data(),
                 static_cast<ALsizei>(convert_.size() * sizeof(int16_t)), clip->sampleRate());
    buffers_[clip.get()] = {clip, buffer};
    return buffer;
}

// Gain, pitch, looping and distances are set on each call, while playback is handled as a change
// from the voice's last known state: stop first, then start or restart, then pause or resume. An
// unknown id is ignored.
void OpenAlMixer::SyncVoice(uint32_t id, const VoiceParams& p) {
    auto it = voices_.find(id);
    if (it == voices_.end()) {
        return;
    }
    Voice& v = it->second;
    const ALuint s = v.source;
    alSourcef(s, AL_GAIN, std::clamp(p.gain, 0.0f, 1.0f));
    alSourcef(s, AL_PITCH, std::clamp(p.pitch, 0.01f, 8.0f));
    alSourcei(s, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    // OpenAL is right-handed with -Z ahead; the engine looks down +Z.
    alSource3f(s, AL_POSITION, p.position.x, p.position.y, -p.position.z);
    // With a minimum of 1 the inverse rolloff gives a gain of 1 / (1 + (4 - 1)) = 0.25 at distance
    // 4. The floor keeps the reference distance above zero, and a maximum below the minimum is
    // raised to it.
    alSourcef(s, AL_REFERENCE_DISTANCE, std::max(p.minDistance, 0.001f));
    alSourcef(s, AL_MAX_DISTANCE, std::max(p.maxDistance, p.minDistance));

    if (!p.playing || p.clip == nullptr || !*p.clip) {
        if (v.started) {
            alSourceStop(s);
            // With the flag cleared, the next play starts from the beginning even if the
            // generation is unchanged.
            v.started = false;
            v.paused = false;
        }
        return;
    }
    // A changed generation means Play() was called again, which the playing flag alone would not
    // show.
    if (!v.started || p.generation != v.generation) {
        // OpenAL does not allow the buffer of a playing or paused source to be changed, so the
        // stop must come before the binding below.
        alSourceStop(s);
        if (v.bound != p.clip->get()) {
            alSourcei(s, AL_BUFFER, static_cast<ALint>(BufferFor(*p.clip)));
            v.bound = p.clip->get();
        }
        alSourceRewind(s);
        alSourcePlay(s);
        v.generation = p.generation;
        v.started = true;
        // The voice really is playing at this point; if the source was paused before its first
        // sync, the next step sees the difference and pauses it.
        v.paused = false;
    }
    if (p.paused != v.paused) {
        if (p.paused) {
            alSourcePause(s);
        } else {
            // Playing a paused OpenAL source resumes it where it was held, so no rewind is wanted
            // here.
            alSourcePlay(s);
        }
        v.paused = p.paused;
    }
}

void OpenAlMixer::SetMasterGain(float gain) {
    alListenerf(AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
}

void OpenAlMixer::Render(float* out, int frames) {
    if (al_->renderSamples != nullptr && frames > 0) {
        // A loopback device moves its voices on only by the frames rendered here, so sound
        // position follows the samples requested and not the wall clock.
        al_->renderSamples(al_->device, out, frames);
    } else {
        std::fill(out, out + static_cast<ptrdiff_t>(frames) * channels(), 0.0f);
    }
}

}  // namespace engine
