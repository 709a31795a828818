#pragma once

#include "GameTestSetup.h"
#include "LogCapture.h"

#include "effects/MotorSources.h"
#include "effects/Sound_Control_CS.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"
#include "vehicle/Game_Controller_CS.h"
#include "vehicle/MainBody_Setting_CS.h"
#include "vehicle/Tank_ID_Control_CS.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

/// A small battle scene for the sound and effect components: a game controller, physics and
/// silent audio, run frame by frame at one physics step per frame.
class EffectsScene : public ::testing::Test {
  protected:
    void SetUp() override {
        SetUpGameTypes();
        world.AddSystem(std::make_unique<engine::PhysicsWorld>());
        engine::AudioOptions options;
        options.backend = engine::AudioBackend::Null;
        audio = &world.AddSystem(std::make_unique<engine::AudioSystem>(options));
        world.CreateObject("Controller").AddComponent<Halvard::Gearwork::Game_Controller_CS>();
    }

    /// Runs `frames` frames of one physics step each.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            world.Frame(world.time().fixedDeltaTime());
        }
    }

    /// A clip of `seconds` of a quiet tone.
    static engine::AudioClipRef Clip(float seconds) {
        std::vector<float> samples(static_cast<size_t>(seconds * 1000.0f), 0.1f);
        return engine::AudioClip::FromFloat("test_clip", 1000, std::move(samples));
    }

    /// A free body that keeps whatever velocity and spin it is given.
    static engine::Rigidbody* FreeBody(engine::GameObject& object) {
        auto* body = object.AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        body->SetDrag(0.0f);
        body->SetAngularDrag(0.0f);
        body->SetMaxAngularVelocity(1000.0f);
        return body;
    }

    /// A tank root with a main body; sounds go below the body.
    struct Tank {
        engine::GameObject* root = nullptr;
        engine::GameObject* body = nullptr;
        engine::Rigidbody* bodyRigidbody = nullptr;
    };
    Tank MakeTank(bool isPlayer) {
        Tank tank;
        tank.root = &world.CreateObject("Tank");
        tank.root->SetActive(false);
        tank.root->AddComponent<Halvard::Gearwork::Tank_ID_Control_CS>()->isPlayer = isPlayer;
        tank.body = &world.CreateObject("MainBody", &tank.root->transform());
        tank.body->AddComponent<Halvard::Gearwork::MainBody_Setting_CS>();
        tank.bodyRigidbody = FreeBody(*tank.body);
        return tank;
    }

    /// A sound object of `type` below the tank's body, with its source and clip; motors get
    /// their turret or gun on the same object. Activate the tank to wake it.
    Halvard::Gearwork::Sound_Control_CS* AddSound(Tank& tank, int type, float clipSeconds = 1.0f) {
        engine::GameObject& object = world.CreateObject("Sound", &tank.body->transform());
        auto* source = object.AddComponent<engine::AudioSource>();
        source->clip = Clip(clipSeconds);
        source->playOnAwake = true;
        // The motor components are switched off: the tests set the state their own steps
        // would compute.
        if (type == 2) {
            object.AddComponent<Halvard::Gearwork::Turret_Horizontal_CS>()->SetEnabled(false);
        } else if (type == 3) {
            object.AddComponent<Halvard::Gearwork::Cannon_Vertical_CS>()->SetEnabled(false);
        }
        auto* sound = object.AddComponent<Halvard::Gearwork::Sound_Control_CS>();
        sound->Type = type;
        return sound;
    }

    engine::World world{{.seed = 1, .assetsRoot = TB_TEST_ASSETS}};
    engine::AudioSystem* audio = nullptr;
};
