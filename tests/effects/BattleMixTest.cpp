// A battle heard through the game binary: a scenario drives the player's tank in
// "02GameScene" and fires, the run's mix is written by --record-audio (OpenAL's loopback
// device, in game time), and the recording is checked against what the run logged.
#include "app/GameRun.h"
#include "platform/core/Json.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
// The engine clip's firing rumble at pitch 1, Hz.
constexpr double kEngineHz = 36.0;
// Shortest time between two events the onset search tells apart.
constexpr double kOnsetGap = 0.08;

// A 16-bit stereo .wav file, folded to mono.
struct Recording {
    int rate = 0;
    std::vector<float> mono;
    int peak = 0;  // largest sample magnitude of either channel, of 32767

    double seconds() const { return rate > 0 ? static_cast<double>(mono.size()) / rate : 0.0; }

    // Root-mean-square level in [from, to) seconds, of the signal or of its first difference
    // (which weighs the bright part of a sound: cracks and strikes over rumble).
    double Rms(double from, double to, bool bright = false) const {
        const auto a = static_cast<size_t>(std::max(from, 0.0) * rate);
        const size_t b = std::min(mono.size(), static_cast<size_t>(to * rate));
        double sum = 0.0;
        for (size_t i = std::max<size_t>(a, 1); i < b; ++i) {
            const double v = bright ? mono[i] - mono[i - 1] : mono[i];
            sum += v * v;
        }
        return b > a ? std::sqrt(sum / static_cast<double>(b - a)) : 0.0;
    }

    // Starts of 10 ms windows whose bright level jumps to over four times that of the
    // 100 ms before (and above a floor); the windows of one jump count once.
    std::vector<double> Onsets() const {
        std::vector<double> found;
        for (double t = 0.1; t + 0.01 <= seconds(); t += 0.01) {
            const double now = Rms(t, t + 0.01, true);
            if (now > 0.003 && now > 4.0 * Rms(t - 0.1, t, true) &&
                (found.empty() || t - found.back() > kOnsetGap)) {
                found.push_back(t);
            }
        }
        return found;
    }

    // Magnitude of the frequency `hz` in [from, to) (a Hann-windowed single-bin transform).
    double Magnitude(double hz, size_t a, size_t b) const {
        double re = 0.0;
        double im = 0.0;
        const double w = 2.0 * kPi * hz / rate;
        const double n = static_cast<double>(b - a);
        for (size_t i = a; i < b; ++i) {
            const double k = static_cast<double>(i - a);
            const double hann = 0.5 - 0.5 * std::cos(2.0 * kPi * k / n);
            re += mono[i] * hann * std::cos(w * k);
            im += mono[i] * hann * std::sin(w * k);
        }
        return std::sqrt(re * re + im * im);
    }

    // The engine's firing frequency in [from, to): the fundamental between 25 and 110 Hz
    // whose first six harmonics, weighted as the clip makes them, carry the most energy.
    double EngineHz(double from, double to) const {
        const auto a = static_cast<size_t>(from * rate);
        const size_t b = std::min(mono.size(), static_cast<size_t>(to * rate));
        const double weights[6] = {1.0, 0.7, 0.5, 0.45, 0.25, 0.2};
        double best = 0.0;
        double bestHz = 0.0;
        for (double hz = 25.0; hz <= 110.0; hz += 0.5) {
            double sum = 0.0;
            for (int k = 0; k < 6; ++k) {
                sum += weights[k] * Magnitude(hz * (k + 1), a, b);
            }
            if (sum > best) {
                best = sum;
                bestHz = hz;
            }
        }
        return bestHz;
    }
};

uint32_t Le(const std::string& bytes, size_t at, int size) {
    uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i) {
        v = (v << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    }
    return v;
}

// Reads the wave file's format and data chunks; an empty recording when it is not one.
Recording ReadWave(const std::string& bytes) {
    Recording r;
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        return r;
    }
    int channels = 0;
    int bits = 0;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const size_t size = Le(bytes, at + 4, 4);
        const size_t body = at + 8;
        if (id == "fmt " && body + 16 <= bytes.size()) {
            channels = static_cast<int>(Le(bytes, body + 2, 2));
            r.rate = static_cast<int>(Le(bytes, body + 4, 4));
            bits = static_cast<int>(Le(bytes, body + 14, 2));
        } else if (id == "data" && channels == 2 && bits == 16) {
            const size_t frames = std::min(size, bytes.size() - body) / 4;
            r.mono.resize(frames);
            for (size_t i = 0; i < frames; ++i) {
                const auto left = static_cast<int16_t>(Le(bytes, body + i * 4, 2));
                const auto right = static_cast<int16_t>(Le(bytes, body + i * 4 + 2, 2));
                r.peak = std::max(
                    {r.peak, std::abs(static_cast<int>(left)), std::abs(static_cast<int>(right))});
                r.mono[i] = static_cast<float>((left + right) / 65534.0);
            }
        }
        at = body + size + (size & 1);
    }
    return r;
}

class BattleMixTest : public GameRunTest {};

// The player's Colossus idles, drives forward for four seconds, stops, is lined up behind
// an enemy and fires; the enemies fight back. With the music off, the recording holds the
// engine at the pitch its sound component set, rising as the tank gathers speed; the shot
// and every shell striking the player's tank at the times the run logged them; and no
// sample at full scale.
TEST_F(BattleMixTest, TheEngineRisesWithSpeedAndTheShotAndImpactsSoundWhenTheyHappen) {
    constexpr double kFire = 7.5;
    const std::string scenario = Write("mix.json", R"({"seed": 17, "scene": "02GameScene",
        "tank": 11, "duration": 10, "prefs": {"Music": 0},
        "input": [{"at": 1.0, "key": "w", "down": true},
                  {"at": 5.0, "key": "w", "down": false},
                  {"at": 5.5, "component": "GameManager", "call": "AimPlayerAt", "args": [1]},
                  {"at": 7.5, "key": "space", "down": true},
                  {"at": 7.6, "key": "space", "down": false}],
        "probes": [{"at": 0.65, "path": "Colossus/MainBody/TankEffects",
                    "component": "AudioSource", "fields": ["pitch"]},
                   {"at": 1.65, "path": "Colossus/MainBody/TankEffects",
                    "component": "AudioSource", "fields": ["pitch"]},
                   {"at": 2.15, "path": "Colossus/MainBody/TankEffects",
                    "component": "AudioSource", "fields": ["pitch"]},
                   {"at": 2.65, "path": "Colossus/MainBody/TankEffects",
                    "component": "AudioSource", "fields": ["pitch"]}]})");
    const std::string wave = (folder / "mix.wav").string();
    const GameResult run = Run("--scenario " + scenario + " --record-audio " + wave + prefsArg);
    ASSERT_EQ(run.code, 0) << run.output;

    std::vector<double> pitch;
    std::vector<double> incoming;
    std::vector<double> hits;
    for (const std::string& line : Lines(run.out)) {
        std::string error;
        const auto value = engine::Json::Parse(line, error);
        ASSERT_TRUE(value && value->isObject()) << line;
        if (const engine::Value* values = value->Find("values")) {
            pitch.push_back(values->Find("pitch")->asNumber());
        }
        const engine::Value* log = value->Find("log");
        if (log != nullptr && log->isString()) {
            const double time = value->Find("time")->asNumber();
            if (log->asString().rfind("Incoming hit:", 0) == 0) {
                incoming.push_back(time);
            } else if (log->asString().rfind("Hit:", 0) == 0) {
                hits.push_back(time);
            }
        }
    }
    ASSERT_EQ(pitch.size(), 4u);
    ASSERT_FALSE(incoming.empty()) << "no enemy shell struck the player's tank";
    ASSERT_EQ(hits.size(), 1u) << "the player's shot did not strike its target";

    const Recording mix = ReadWave(Read(wave));
    ASSERT_EQ(mix.rate, 48000);
    EXPECT_NEAR(mix.seconds(), 10.0, 0.05);
    EXPECT_LT(mix.peak, 32767) << "the mix reaches full scale";
    EXPECT_GT(mix.peak, 32767 / 4) << "the mix is too quiet";

    // The engine at idle and as the tank gathers speed, each half second of the mix at
    // the pitch the sound component set in its middle (the probes), and louder.
    EXPECT_NEAR(pitch[0], 1.0, 0.02);
    for (size_t i = 0; i < pitch.size(); ++i) {
        const double middle = i == 0 ? 0.65 : 1.65 + 0.5 * static_cast<double>(i - 1);
        SCOPED_TRACE(middle);
        if (i > 0) {
            EXPECT_GT(pitch[i], pitch[i - 1] + 0.05);
        }
        const double expected = kEngineHz * pitch[i];
        EXPECT_NEAR(mix.EngineHz(middle - 0.25, middle + 0.25), expected, 0.06 * expected);
    }
    EXPECT_GT(mix.Rms(2.4, 2.9), 1.4 * mix.Rms(0.4, 0.9)) << "louder when driving";

    // The shot, the frame after the key, and every strike on the player's tank: each one a
    // jump in the bright level within 0.04 s of its time. The strike on the enemy, 22 units
    // ahead and an eighth of a second after the shot, sounds under the shot's roar.
    const std::vector<double> onsets = mix.Onsets();
    auto heard = [&](double time) {
        return std::any_of(onsets.begin(), onsets.end(),
                           [&](double t) { return std::abs(t - time) <= 0.04; });
    };
    EXPECT_TRUE(heard(kFire + 1.0 / 60.0)) << "the shot";
    for (const double time : incoming) {
        EXPECT_TRUE(heard(time)) << "the strike at " << time;
    }
    EXPECT_GT(mix.Rms(kFire, kFire + 0.1), 10.0 * mix.Rms(kFire - 0.5, kFire))
        << "the shot stands out over the engine";
}

// A mix that cannot be written is an error of the run, not a silent one.
TEST_F(BattleMixTest, AnUnwritableRecordingIsAnError) {
    const GameResult run = Run("--headless --scene Sandbox --seconds 0.2 --record-audio " +
                               (folder / "missing" / "mix.wav").string() + prefsArg);
    EXPECT_EQ(run.code, 2) << run.output;
    EXPECT_NE(run.err.find("tankbattle: error: --record-audio:"), std::string::npos) << run.err;
}

}  // namespace
