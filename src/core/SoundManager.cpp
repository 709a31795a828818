/*
 * Keeps one sound bank alive across scenes and plays its sources on request. Awake settles which
 * copy stays, and Start then loads the sound setting. The event sounds all go through PlayEvent,
 * which applies that setting, while the background music has its own start and stop guards.
 */
#include "core/SoundManager.h"

#include "core/Constants.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/World.h"

SoundManager* SoundManager::instance = nullptr;

void SoundManager::DeclareFields(engine::FieldList<SoundManager>& f) {
    f("bgSound", &SoundManager::bgSound)("buttonClick", &SoundManager::buttonClick)(
        "lockSound", &SoundManager::lockSound)("reloadComplete", &SoundManager::reloadComplete)(
        "win", &SoundManager::win)("gameOver", &SoundManager::gameOver)(
        "buySuccess", &SoundManager::buySuccess)("addCoinSound", &SoundManager::addCoinSound)(
        "buyFailed", &SoundManager::buyFailed)("isMusicOn", &SoundManager::isMusicOn);
}

void SoundManager::Awake() {
    if (instance != nullptr && instance != this) {
        world().Destroy(gameObject());
        return;
    }
    instance = this;
    world().DontDestroyOnLoad(gameObject());
}

void SoundManager::Start() {
    // With nothing stored, sound is on; a stored value other than 1 turns it off. This replaces
    // any value the field had before, and the store isn't read again here, so a later change of
    // the setting must also reach isMusicOn.
    isMusicOn = prefs().GetInt(Constants::Music, 1) == 1;
}

void SoundManager::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}

void SoundManager::PlayBgMusic() {
    // The isPlaying check lets scenes call this repeatedly without the track starting over.
    if (bgSound && !bgSound->isPlaying()) {
        bgSound->Play();
    }
}

void SoundManager::StopBgMusic() {
    if (bgSound && bgSound->isPlaying()) {
        bgSound->Stop();
    }
}

void SoundManager::PlayEvent(const engine::Ref<engine::AudioSource>& source) {
    // An unassigned source is skipped, so a bank need not supply every sound.
    if (isMusicOn && source) {
        source->Play();
    }
}

void SoundManager::PlayButtonClickSound() {
    PlayEvent(buttonClick);
}
void SoundManager::PlayLockSound() {
    PlayEvent(lockSound);
}
void SoundManager::PlayReloadComplete() {
    PlayEvent(reloadComplete);
}
void SoundManager::PlayWin() {
    PlayEvent(win);
}
void SoundManager::PlayGameOver() {
    PlayEvent(gameOver);
}
void SoundManager::PlayBuySuccess() {
    PlayEvent(buySuccess);
}
void SoundManager::PlayAddCoinSound() {
    PlayEvent(addCoinSound);
}
void SoundManager::PlayBuyFailed() {
    PlayEvent(buyFailed);
}
