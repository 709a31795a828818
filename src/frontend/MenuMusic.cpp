/*
 * Keeps the audio source in step with the sound manager's music flag by polling in Update.
 */
#include "frontend/MenuMusic.h"

#include "core/SoundManager.h"
#include "platform/audio/AudioSource.h"

void MenuMusic::Awake() {
    if (!source) {
        source = GetComponent<engine::AudioSource>();
    }
}

void MenuMusic::Update() {
    engine::AudioSource* music = source.get();
    if (music == nullptr) {
        return;
    }
    // With no sound manager, music counts as on.
    const bool on = SoundManager::instance == nullptr || SoundManager::instance->isMusicOn;
    if (on && !music->isPlaying()) {
        music->Play();
    } else if (!on && music->isPlaying()) {
        music->Stop();
    }
}
