#include "core/SoundManager.h"

#include "core/Constants.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/World.h"

SoundManager* SoundManager::instance = nullptr;

void SoundManager::Awake() {
    if (instance != nullptr && instance != this) {
        world().Destroy(gameObject());
        return;
    }
    instance = this;
    world().DontDestroyOnLoad(gameObject());
}

void SoundManager::Start() { isMusicOn = prefs().GetInt(Constants::Music, 1) == 1; }

void SoundManager::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}

// The sources are attached once the audio layer lands; until then the bank is silent.
void SoundManager::PlayBgMusic() {}
void SoundManager::StopBgMusic() {}
void SoundManager::PlayButtonClickSound() {}
void SoundManager::PlayLockSound() {}
void SoundManager::PlayReloadComplete() {}
void SoundManager::PlayWin() {}
void SoundManager::PlayGameOver() {}
void SoundManager::PlayBuySuccess() {}
void SoundManager::PlayAddCoinSound() {}
void SoundManager::PlayBuyFailed() {}
