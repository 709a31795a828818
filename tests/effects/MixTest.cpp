#include "EffectsScene.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/scene/Template.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using Halvard::Gearwork::Sound_Control_CS;

namespace {

constexpr int kRate = 48000;

// A battle moment heard through the loopback device: the player's engine revving up as its
// wheels speed up, a shot of the gun beside the listener, a shell striking the ground ahead.
class MixTest : public EffectsScene {
  protected:
    void SetUp() override {
        SetUpGameTypes();
        mixWorld.AddSystem(std::make_unique<engine::PhysicsWorld>());
        engine::AudioOptions options;
        options.backend = engine::AudioBackend::Loopback;
        options.sampleRate = kRate;
        loopback = &mixWorld.AddSystem(std::make_unique<engine::AudioSystem>(options));
        mixWorld.CreateObject("Controller").AddComponent<Halvard::Gearwork::Game_Controller_CS>();
        mixWorld.CreateObject("Ears").AddComponent<engine::AudioListener>();
    }

    // Runs frames of one physics step, appending each frame's mix to `left` and `right`.
    void Record(int frames) {
        const int count = static_cast<int>(std::lround(kRate * mixWorld.time().fixedDeltaTime()));
        std::vector<float> block(static_cast<size_t>(count) * 2);
        for (int i = 0; i < frames; ++i) {
            mixWorld.Frame(mixWorld.time().fixedDeltaTime());
            ASSERT_TRUE(loopback->RenderSamples(block.data(), count));
            for (int s = 0; s < count; ++s) {
                left.push_back(block[static_cast<size_t>(s) * 2]);
                right.push_back(block[static_cast<size_t>(s) * 2 + 1]);
            }
        }
    }

    void Spawn(const char* name, const glm::vec3& position) {
        std::string error;
        auto templ = mixWorld.templates().FindTemplate(name, error);
        ASSERT_TRUE(templ) << error;
        mixWorld.Instantiate(*templ, position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }

    // Root-mean-square level of the mono mix in [from, to) seconds.
    float Rms(double from, double to) const {
        const auto a = static_cast<size_t>(from * kRate);
        const auto b = std::min(left.size(), static_cast<size_t>(to * kRate));
        double sum = 0.0;
        for (size_t i = a; i < b; ++i) {
            const double m = 0.5 * (left[i] + right[i]);
            sum += m * m;
        }
        return b > a ? static_cast<float>(std::sqrt(sum / static_cast<double>(b - a))) : 0.0f;
    }

    // Sign changes per second of the mono mix in [from, to): a stand-in for its pitch.
    float Crossings(double from, double to) const {
        const auto a = static_cast<size_t>(from * kRate);
        const auto b = std::min(left.size(), static_cast<size_t>(to * kRate));
        int count = 0;
        for (size_t i = a + 1; i < b; ++i) {
            const float p = left[i - 1] + right[i - 1];
            const float q = left[i] + right[i];
            count += (p < 0.0f) != (q < 0.0f) ? 1 : 0;
        }
        return static_cast<float>(count / (to - from));
    }

    // Times (seconds) of 10 ms windows whose level jumps to over three times that of the
    // 100 ms before; neighbouring windows of one jump count once.
    std::vector<double> Onsets() const {
        std::vector<double> found;
        const double window = 0.01;
        for (double t = 0.1; t + window <= static_cast<double>(left.size()) / kRate; t += window) {
            if (Rms(t, t + window) > 3.0f * Rms(t - 0.1, t) &&
                (found.empty() || t - found.back() > 0.2)) {
                found.push_back(t);
            }
        }
        return found;
    }

    engine::World mixWorld{{.seed = 3, .assetsRoot = TB_TEST_ASSETS}};
    engine::AudioSystem* loopback = nullptr;
    std::vector<float> left;
    std::vector<float> right;
};

TEST_F(MixTest, EngineRisesThenTheShotAndTheImpactSoundWhenTheyHappenWithinFullScale) {
    if (loopback->backend() != engine::AudioBackend::Loopback) {
        GTEST_SKIP() << "no OpenAL loopback device here";
    }
    // The player's tank, its engine measuring two free wheels.
    engine::GameObject& root = mixWorld.CreateObject("Tank");
    root.SetActive(false);
    root.AddComponent<Halvard::Gearwork::Tank_ID_Control_CS>()->isPlayer = true;
    engine::GameObject& body = mixWorld.CreateObject("MainBody", &root.transform());
    body.AddComponent<Halvard::Gearwork::MainBody_Setting_CS>();
    FreeBody(body);
    engine::GameObject& engineObject = mixWorld.CreateObject("Engine", &body.transform());
    auto* source = engineObject.AddComponent<engine::AudioSource>();
    source->clip = engine::ClipLibrary::Global().Find("engine");
    auto* sound = engineObject.AddComponent<Sound_Control_CS>();
    engine::Rigidbody* wheels[2];
    for (int side = 0; side < 2; ++side) {
        wheels[side] = FreeBody(mixWorld.CreateObject(side == 0 ? "WheelL" : "WheelR"));
    }
    sound->Left_Wheel_Rigidbody = wheels[0];
    sound->Right_Wheel_Rigidbody = wheels[1];
    sound->leftRadius = 0.5f;
    sound->rightRadius = 0.5f;
    root.SetActive(true);

    Record(15);  // 0.3 s at idle
    for (engine::Rigidbody* wheel : wheels) {
        wheel->SetAngularVelocity({14.0f, 0.0f, 0.0f});  // 7 units per second at the rim
    }
    Record(45);  // full rate after 0.5 s: up to 1.2 s
    Spawn("MuzzleFlash", {0.0f, 0.0f, 4.0f});
    Record(50);  // the shot rings to 2.2 s
    Spawn("ShellBlast", {3.0f, 0.0f, 12.0f});
    Record(60);  // to 3.4 s

    float peak = 0.0f;
    for (size_t i = 0; i < left.size(); ++i) {
        peak = std::max({peak, std::abs(left[i]), std::abs(right[i])});
    }
    EXPECT_LT(peak, 1.0f) << "the mix clips";
    EXPECT_GT(peak, 0.3f) << "the mix is too quiet";

    // The engine at full rate runs at twice the pitch of idle.
    const float idle = Crossings(0.05, 0.3);
    const float revved = Crossings(0.9, 1.2);
    EXPECT_GT(revved, 1.6f * idle) << idle << " " << revved;
    EXPECT_GT(Rms(0.9, 1.2), 1.5f * Rms(0.05, 0.3)) << "louder at full rate";

    // The shot and the impact, each within two frames of when it happened, and no other.
    const std::vector<double> onsets = Onsets();

    ASSERT_EQ(onsets.size(), 2u) << (onsets.empty() ? -1.0 : onsets[0]);
    EXPECT_NEAR(onsets[0], 1.2, 0.04);
    EXPECT_NEAR(onsets[1], 2.2, 0.04);
    // The gun next to the listener stands well out over the engine.
    EXPECT_GT(Rms(1.2, 1.4), 3.0f * Rms(0.9, 1.2));
}

}  // namespace

namespace {

TEST_F(MixTest, MasterVolumeScalesEverySourceFlatAndPositioned) {
    if (loopback->backend() != engine::AudioBackend::Loopback) {
        GTEST_SKIP() << "no OpenAL loopback device here";
    }
    // A 2D music loop and a 3D motor beside the listener.
    for (const auto& [clip, blend] :
         {std::pair{"battle_music", 0.0f}, std::pair{"gun_motor", 1.0f}}) {
        engine::GameObject& object = mixWorld.CreateObject(clip);
        object.transform().SetPosition({2.0f, 0.0f, 2.0f});
        auto* source = object.AddComponent<engine::AudioSource>();
        source->clip = engine::ClipLibrary::Global().Find(clip);
        source->loop = true;
        source->spatialBlend = blend;
        source->volume = 0.5f;
        source->Play();
    }
    Record(50);
    const float full = Rms(0.2, 1.0);
    loopback->SetMasterVolume(0.5f);
    Record(50);
    const float half = Rms(1.2, 2.0);
    loopback->SetMasterVolume(0.0f);
    Record(10);
    EXPECT_GT(full, 0.02f);
    EXPECT_NEAR(half / full, 0.5f, 0.08f);
    EXPECT_LT(Rms(2.05, 2.2), 1e-4f);
}

}  // namespace
