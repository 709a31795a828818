#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

/// The game's one sound bank: background music and the interface and event sounds.
/// Survives scene loads; a later copy removes itself at creation.
class SoundManager : public engine::Component {
public:
    /// The live sound bank, or null.
    static SoundManager* instance;

    /// Event sounds play only while true.
    bool isMusicOn = true;

    static void DeclareFields(engine::FieldList<SoundManager>& f) {
        f("isMusicOn", &SoundManager::isMusicOn);
    }

    void PlayBgMusic();
    void StopBgMusic();
    void PlayButtonClickSound();
    void PlayLockSound();
    void PlayReloadComplete();
    void PlayWin();
    void PlayGameOver();
    void PlayBuySuccess();
    void PlayAddCoinSound();
    void PlayBuyFailed();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};
