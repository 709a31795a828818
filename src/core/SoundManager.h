#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

/// The game's one sound bank: background music and the interface and event sounds.
/// Survives scene loads; a later copy removes itself at creation.
class SoundManager : public engine::Component {
  public:
    /// The live sound bank, or null.
    static SoundManager* instance;

    engine::Ref<engine::AudioSource> bgSound;
    engine::Ref<engine::AudioSource> buttonClick;
    engine::Ref<engine::AudioSource> lockSound;
    engine::Ref<engine::AudioSource> reloadComplete;
    engine::Ref<engine::AudioSource> win;
    engine::Ref<engine::AudioSource> gameOver;
    engine::Ref<engine::AudioSource> buySuccess;
    engine::Ref<engine::AudioSource> addCoinSound;
    engine::Ref<engine::AudioSource> buyFailed;
    /// Event sounds play only while true.
    bool isMusicOn = true;

    static void DeclareFields(engine::FieldList<SoundManager>& f);

    /// Starts the music unless it is already playing; ignores isMusicOn.
    void PlayBgMusic();
    /// Stops the music if it is playing.
    void StopBgMusic();
    /// Event sounds: each restarts its source from the beginning while isMusicOn.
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

  private:
    void PlayEvent(const engine::Ref<engine::AudioSource>& source);
};
