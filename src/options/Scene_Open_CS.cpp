/*
 * Fades picture and sound together around a scene change. Awake starts the fade-in if an image is
 * bound; Button_Push, called directly or through the static LoadScene, disables the scene's
 * buttons and starts the fade-out, whose last step loads Scene_Name. Both fades are routines that
 * advance once per frame and drive the master volume and the image's alpha from one falling rate.
 */
#include "options/Scene_Open_CS.h"

#include "options/Menu_Dictionary_CS.h"
#include "options/SceneQuery.h"
#include "platform/audio/AudioSystem.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Halvard::Gearwork {

void Scene_Open_CS::Awake() {
    if (Fade_Image) {
        // The veil must never catch the touches meant for the menu under it.
        Fade_Image->raycastTarget = false;
        StartRoutine(Fade_In());
    }
}

engine::Routine Scene_Open_CS::Fade_In() {
    float rate = 1.0f;
    do {
        SetMasterVolume(1.0f - rate);
        SetAlpha(rate);
        // Dividing by 1.0 makes the fade last one second: steps of 0.25 s give alpha 1, 0.75, 0.5
        // and 0.25.
        rate -= time().deltaTime() / 1.0f;
        co_await engine::NextFrame{};
    } while (rate > 0.0f);
    // The loop ends without writing the rate that reached zero or less, so the end values are set
    // here.
    SetMasterVolume(1.0f);
    SetAlpha(0.0f);
}

void Scene_Open_CS::Button_Push() {
    if (pushed_) {
        return;  // one way: the scene is already being left
    }
    pushed_ = true;
    // The fades advance by scaled frame time, so a paused game would hold the fade-out at its
    // first step.
    world().time().SetTimeScale(1.0f);
    if (const auto dictionaries = FindAllInScene<Menu_Dictionary_CS>(world());
        !dictionaries.empty()) {
        dictionaries.front()->Create_Dictionary();
    }
    if (engine::Button* own = GetComponent<engine::Button>()) {
        own->SetEnabled(false);
    }
    // Every other live button of the scene vanishes and stops reacting.
    for (engine::Button* button : FindAllInScene<engine::Button>(world())) {
        // The query returns its own list, so disabling buttons inside the loop does not disturb
        // the walk.
        if (&button->gameObject() == &gameObject() || button->gameObject().persistent()) {
            continue;  // itself, and what does not belong to the scene being left
        }
        if (engine::Graphic* graphic = button->targetGraphic.get()) {
            graphic->SetEnabled(false);
        }
        // Only the first text found under the direct children is hidden.
        for (size_t i = 0; i < button->transform().childCount(); ++i) {
            if (auto* label = button->transform()
                                  .GetChild(i)
                                  ->gameObject()
                                  .GetComponentInChildren<engine::Text>()) {
                label->SetEnabled(false);
                break;
            }
        }
        button->SetEnabled(false);
    }
    StartRoutine(Fade_Out());
}

engine::Routine Scene_Open_CS::Fade_Out() {
    float rate = 1.0f;
    // Fading starts from the current level, not from full: at 0.5, half-way through, the volume is
    // 0.25.
    const float startVolume = MasterVolume();
    do {
        SetMasterVolume(rate * startVolume);
        SetAlpha(1.0f - rate);
        rate -= time().deltaTime() / 1.0f;
        co_await engine::NextFrame{};
    } while (rate > 0.0f);
    world().LoadScene(Scene_Name);
}

void Scene_Open_CS::LoadScene(engine::GameObject* button, engine::World& world,
                              std::string_view sceneName) {
    auto usable = [&](const Scene_Open_CS* fader) {
        return fader != nullptr && fader->isActiveAndEnabled() && fader->Scene_Name == sceneName;
    };
    // The button's own fader first, else any fader of the scene that leaves for that scene.
    Scene_Open_CS* fader = button != nullptr ? button->GetComponent<Scene_Open_CS>() : nullptr;
    if (!usable(fader)) {
        fader = nullptr;
        // Persistent faders are passed over only in this search; one on the button itself may be
        // persistent.
        for (Scene_Open_CS* candidate : FindAllInScene<Scene_Open_CS>(world)) {
            if (usable(candidate) && !candidate->gameObject().persistent()) {
                fader = candidate;
                break;
            }
        }
    }
    if (fader != nullptr) {
        fader->Button_Push();
    } else {
        world.LoadScene(sceneName);
    }
}

void Scene_Open_CS::SetMasterVolume(float volume) {
    if (engine::AudioSystem* audio = world().GetSystem<engine::AudioSystem>()) {
        audio->SetMasterVolume(volume);
    }
}

float Scene_Open_CS::MasterVolume() const {
    const engine::AudioSystem* audio = world().GetSystem<engine::AudioSystem>();
    // Without an audio system the level reads as full, and setting it does nothing.
    return audio != nullptr ? audio->masterVolume() : 1.0f;
}

void Scene_Open_CS::SetAlpha(float alpha) {
    // Without an image only the sound fades, and the fade-out still reaches its scene load.
    if (engine::Image* image = Fade_Image.get()) {
        image->color.a = alpha;
    }
}

}  // namespace Halvard::Gearwork
