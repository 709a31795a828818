/*
 * Replays a recorded run on a live world and checks where it ends. Open loads the recording, SetUp
 * and MakePrefs supply the options and preferences to build the world with, and BeforeFirstScene
 * must run before any frame, since it sets the start time that the later times are measured from.
 * RunHeadless and RunWindowed then call Step until the cursor runs out, and Report prints the hash
 * and compares it with the recorded one. They share one cursor that only moves forward, so an
 * object plays its replay once.
 */
#include "ReplayPlayback.h"

#include "StateHash.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Utf8.h"
#include "platform/input/Input.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/replay/PersistentFields.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <thread>

namespace {

// Longest real time one pass of the viewer makes up for, and the most frames it runs for it.
constexpr double kMaxCatchUp = 0.25;
// This limit bites at high speeds: at 8x a slow pass may owe 0.25 * 8 = 2 seconds, which is 120
// frames of 1/60 s, and only 64 of them run.
constexpr int kMaxFramesPerPass = 64;
// How long the last picture stays up before the viewer closes by itself.
constexpr double kEndHold = 1.5;

// Fractions are cut off and negative times show as zero. Minutes run on past an hour: 125.9 gives
// "02:05" and 3725 gives "62:05".
std::string Clock(double seconds) {
    const int whole = static_cast<int>(std::max(0.0, seconds));
    char text[32];
    std::snprintf(text, sizeof(text), "%02d:%02d", whole / 60, whole % 60);
    return text;
}

// Speeds below 1 keep two significant digits ("0.25x", "0.5x"); from 1 up they are rounded to a
// whole number ("2x").
std::string SpeedText(float speed) {
    char text[16];
    std::snprintf(text, sizeof(text), speed < 1.0f ? "%.2gx" : "%.0fx", speed);
    return text;
}

}  // namespace

// `cursor_` is built from the member `*replay_`, because the parameter is empty once moved from.
// This relies on `replay_` being declared before `cursor_` in the class.
ReplayPlayback::ReplayPlayback(std::unique_ptr<engine::Replay> replay, std::filesystem::path file)
    : replay_(std::move(replay)), file_(std::move(file)), cursor_(*replay_) {
    screen_ = replay_->header().screen;
    // The length shown by the viewer: every recorded frame time.
    engine::Replay::Cursor count(*replay_);
    // A second cursor does the counting, so `cursor_` stays at the first frame. It gets no input
    // object and a throwaway screen, so the count leaves no trace.
    engine::ReplayScreen ignored;
    float delta = 0.0f;
    while (count.Next(nullptr, ignored, delta)) {
        totalSeconds_ += delta;
    }
}

ReplayPlayback::~ReplayPlayback() = default;

std::unique_ptr<ReplayPlayback> ReplayPlayback::Open(const std::filesystem::path& file,
                                                     std::string& error) {
    auto replay = engine::Replay::Load(file, TB_VERSION, error);
    if (!replay) {
        // The loader's reason gets the file name in front, which makes it one complete line for
        // the caller.
        error = engine::Utf8::Repair(file.string()) + ": " + error;
        return nullptr;
    }
    // The constructor is private, which make_unique cannot reach.
    return std::unique_ptr<ReplayPlayback>(new ReplayPlayback(std::move(replay), file));
}

// Overwrites whatever the options held. The time and frame limits are cleared so that the
// recording alone decides the length, and the record file so that a playback does not record
// itself.
void ReplayPlayback::SetUp(LaunchOptions& options) const {
    const engine::ReplayHeader& h = header();
    options.scene = h.scene;
    options.seed = h.seed;
    options.seedGiven = true;
    options.tank = h.tank;
    options.noEnemy = h.noEnemy;
    options.spectate = h.spectate;
    options.ads = h.ads;
    options.seconds.reset();
    options.frames.reset();
    options.scenarioFile.clear();
    options.recordFile.clear();
}

// Starts from an empty store, so only the recorded values are in it and the player's own
// preferences have no part in the run.
std::unique_ptr<engine::PreferenceStore> ReplayPlayback::MakePrefs() const {
    auto store = std::make_unique<engine::PreferenceStore>();
    for (const auto& [key, value] : header().prefs) {
        store->SetInt(key, value);
    }
    return store;
}

// Call it once: each call on a replay that began at a load adds another handler to the world.
// Other replays skip the restoring and only take over the screen and the start time.
void ReplayPlayback::BeforeFirstScene(engine::World& world, engine::Input* input) {
    const engine::ReplayHeader& h = header();
    if (h.start == engine::ReplayHeader::Start::Scene) {
        std::string error;
        // Values that cannot be set lead to a warning, not a stop. Playback goes on, and the
        // comparison in Report still gives the verdict.
        const int missed = engine::PersistentFields::Apply(world, h.persistentFields, error);
        if (!error.empty() || missed > 0) {
            engine::Log::Warning("Replay: {} of the kept objects' values could not be set{}",
                                 missed, error.empty() ? "" : " (" + error + ")");
        }
        // The kept objects had started when a recording began after the first frame; a
        // frame of no time starts them here too. Then the moment itself comes back.
        if (h.clock.frameCount > 0) {
            world.Frame(0.0f);
        }
        // Must follow the frame of no time above, so that anything it did to the clock, the random
        // source or the input is overwritten by the recorded state.
        world.time().Restore(h.clock);
        world.random().SetState(h.random);
        if (input != nullptr) {
            input->RestoreState(h.input);
        }
    }
    engine::Screen& screen = world.screen();
    screen.width = h.screen.width;
    screen.height = h.screen.height;
    screen.refreshRate = h.screen.refreshRate;
    screen.dpi = h.screen.dpi;
    screen.fullScreen = h.screen.fullScreen;
    // Read after the clock is restored. If the recording began at 300 s, the viewer still counts
    // from 00:00, and a screenshot time of 10 means 310 on the world's clock.
    startTime_ = world.time().unscaledTime();
    // A recording that began at a load ends at the load that leaves the scene: the state
    // it ended in is read there, before the scene's objects go.
    if (h.start == engine::ReplayHeader::Start::Scene) {
        // The handler keeps `this` and a reference to the world, so this object must stay alive as
        // long as the event can fire. Unloads before the last frame are ignored, and only the
        // first one in it sets the hash.
        world.sceneUnloading.Subscribe([this, &world](const std::string&) {
            if (lastFrame_ && !endHash_) {
                endHash_ = StateHash::Of(world);
            }
        });
    }
}

// The cursor first fills in the input, screen and frame time, then the screen is copied to the
// world, and only then does the frame run, so the game's code sees the recorded values from the
// start of the frame.
bool ReplayPlayback::Step(engine::World& world, engine::Input* input) {
    float delta = 0.0f;
    if (!cursor_.Next(input, screen_, delta)) {
        return false;
    }
    // The recorded screen, whatever the window: the game must see what it saw.
    engine::Screen& screen = world.screen();
    screen.width = screen_.width;
    screen.height = screen_.height;
    screen.refreshRate = screen_.refreshRate;
    screen.dpi = screen_.dpi;
    screen.fullScreen = screen_.fullScreen;
    // Set before the frame runs, because the unloading handler may fire inside world.Frame and
    // reads this flag.
    lastFrame_ = cursor_.frame() == replay_->frameCount();
    world.Frame(delta);
    return true;
}

int ReplayPlayback::Report(engine::World& world, bool complete) {
    // Once the last frame has left the recorded scene, the world no longer holds the state to
    // compare, so the hash taken at the unload comes first.
    const uint64_t hash = endHash_ ? *endHash_ : StateHash::Of(world);
    const std::optional<uint64_t> recorded = replay_->finalHash();
    engine::Value::Object line;
    line["replay"] = engine::Value(engine::Utf8::Repair(file_.string()));
    line["frames"] = engine::Value(static_cast<int64_t>(cursor_.frame()));
    line["seconds"] = engine::Value(world.time().unscaledTime() - startTime_);
    // Written as text because many JSON readers keep numbers as doubles, which are exact only up
    // to 2^53, while the hash has 64 bits.
    line["hash"] = engine::Value(StateHash::Text(hash));
    line["recorded"] =
        recorded ? engine::Value(StateHash::Text(*recorded)) : engine::Value(nullptr);
    std::cout << engine::Json::Write(engine::Value(std::move(line))) << std::endl;
    // The JSON line is printed in every case, but a replay left early has not reached the recorded
    // end, so its hash is not judged.
    if (!complete) {
        return 0;
    }
    if (!recorded) {
        std::cerr << "tankbattle: " << engine::Utf8::Repair(file_.string())
                  << ": the recording was cut short after " << replay_->frameCount()
                  << " frames; there is no final state to compare\n";
        return 0;
    }
    if (*recorded != hash) {
        std::cerr << "tankbattle: error: " << engine::Utf8::Repair(file_.string())
                  << ": the replay did not reproduce the recorded run (final state "
                  << StateHash::Text(hash) << ", recorded " << StateHash::Text(*recorded) << ")\n";
        return 1;
    }
    return 0;
}

int ReplayPlayback::RunHeadless(engine::World& world, engine::Input* input,
                                engine::Renderer* renderer, const std::string& shotFile,
                                double shotAt) {
    // Without a screenshot file this starts as true, which turns off the overlay and the time test
    // for the whole run.
    bool shotTaken = shotFile.empty();
    if (!shotTaken) {
        MakeOverlay(world);
    }
    while (true) {
        if (!shotTaken) {
            UpdateOverlay(world, false, 1.0f, false);
        }
        if (!Step(world, input)) {
            break;
        }
        // The small allowance absorbs rounding in the summed frame times: 1.9999999999 s counts as
        // having reached 2 s. The picture comes from the first frame at or past the asked time.
        if (!shotTaken && world.time().unscaledTime() - startTime_ + 1e-9 >= shotAt) {
            shotTaken = true;
            // A missing renderer counts as a failed write. The run ends here with 2, without a
            // result line.
            if (renderer == nullptr || !renderer->SaveScreenshot(shotFile)) {
                std::cerr << "tankbattle: error: the screenshot was not written to "
                          << engine::Utf8::Repair(shotFile) << "\n";
                return 2;
            }
        }
    }
    // Reached when `shotAt` lies beyond the recorded length. It also returns before Report, so
    // there is no hash line.
    if (!shotTaken) {
        std::cerr << "tankbattle: error: the replay ended before the screenshot time\n";
        return 2;
    }
    return Report(world, true);
}

int ReplayPlayback::RunWindowed(engine::World& world, engine::Input* input, engine::Window& window,
                                engine::Renderer* renderer, float speed,
                                const std::string& shotFile, double shotAt, bool& stopped) {
    // The viewer's own keys: the world's input plays back what was recorded.
    engine::Input keys;
    window.SetEventHandler([&keys, &world](const void* event) {
        keys.HandleSdlEvent(event, world.screen().width, world.screen().height);
    });
    MakeOverlay(world);
    using Clock = std::chrono::steady_clock;
    // A steady clock, so a change of the system time cannot make the replay jump.
    auto last = Clock::now();
    // Game seconds still owed to the viewer. Real time multiplied by the speed adds to it, and
    // each frame run takes its length off.
    double budget = 0.0;
    double lastDelta = 1.0 / 60.0;  // the frame time foreseen for the next frame
    double endedFor = -1.0;         // real seconds since the last frame, once it ran
    bool paused = false;
    bool shotTaken = shotFile.empty();
    int code = 0;
    stopped = false;
    speed = std::clamp(speed, kMinSpeed, kMaxSpeed);
    while (true) {
        window.PollEvents();
        if (window.closeRequested()) {
            break;
        }
        const auto now = Clock::now();
        const double real = std::min(std::chrono::duration<double>(now - last).count(), 1.0);
        last = now;
        // The keys are polled on every pass, also while paused or after the end, or the viewer
        // could not be resumed or left.
        keys.Poll(static_cast<float>(real));
        if (keys.GetKeyDown(engine::Key::Escape) || keys.GetKeyDown(engine::Key::F10)) {
            break;
        }
        bool redraw = false;
        if (keys.GetKeyDown(engine::Key::Space) || keys.GetKeyDown(engine::Key::P)) {
            paused = !paused;
            redraw = true;
        }
        if (keys.GetKeyDown(engine::Key::Up) || keys.GetKeyDown(engine::Key::Right)) {
            // Doubling and halving stop at the limits, so steps need not be reversible: from 3 the
            // speed goes to 6, then 8, and back down to 4.
            speed = std::min(kMaxSpeed, speed * 2.0f);
            redraw = true;
        }
        if (keys.GetKeyDown(engine::Key::Down) || keys.GetKeyDown(engine::Key::Left)) {
            speed = std::max(kMinSpeed, speed / 2.0f);
            redraw = true;
        }
        int ran = 0;
        if (!paused && endedFor < 0.0) {
            // At 4x a pass of 1/60 s adds about 0.067 s, enough for four frames of 1/60 s. The cap
            // grows with the speed, so it stands for 0.25 s of real time at any speed.
            budget = std::min(budget + real * speed, kMaxCatchUp * speed);
            UpdateOverlay(world, paused, speed, false);
            bool drawn = false;
            // The last frame may take the budget below zero; that debt carries over and shortens
            // the next pass, which keeps the average speed right. Frames of no time leave the
            // budget as it is, so the frame limit is also what ends the loop then.
            while (budget > 0.0 && ran < kMaxFramesPerPass) {
                // Only the last frame of a pass is shown: the others skip the drawing.
                const bool shown =
                    !shotTaken || budget <= lastDelta || ran + 1 == kMaxFramesPerPass;
                // The choice is made before the frame runs, guessing its length from the previous
                // one. With 0.040 s owed and frames of 0.016 s, the first two are skipped and the
                // third, with 0.008 s left, is drawn. Until the screenshot is taken every frame is
                // drawn, so that its picture is there to save.
                if (renderer != nullptr) {
                    renderer->SetDrawingSkipped(!shown);
                }
                const double before = world.time().unscaledTime();
                if (!Step(world, input)) {
                    // The result is reported at once, while the world is still in its final state.
                    // `endedFor` leaving its negative value stops further steps and starts the
                    // closing wait.
                    endedFor = 0.0;
                    code = Report(world, true);
                    redraw = true;
                    break;
                }
                lastDelta = world.time().unscaledTime() - before;
                budget -= lastDelta;
                drawn = shown;
                ++ran;
                if (!shotTaken && world.time().unscaledTime() - startTime_ + 1e-9 >= shotAt) {
                    shotTaken = true;
                    if (renderer == nullptr || !renderer->SaveScreenshot(shotFile)) {
                        std::cerr << "tankbattle: error: the screenshot was not written to "
                                  << engine::Utf8::Repair(shotFile) << "\n";
                        return 2;
                    }
                }
            }
            if (renderer != nullptr) {
                // Drawing must be switched on again here, since the renderer keeps the setting and
                // the redraws outside the loop depend on it.
                renderer->SetDrawingSkipped(false);
                if (ran > 0 && !drawn) {
                    renderer->Render(world);  // the pass ended sooner than foreseen
                }
            }
            if (ran == kMaxFramesPerPass) {
                budget = 0.0;  // drawing cannot keep up: slower than asked rather than behind
            }
        } else if (endedFor >= 0.0) {
            endedFor += real;
            if (endedFor >= kEndHold) {
                break;
            }
        }
        if (ran > 0) {
            window.SwapBuffers();
        } else if (redraw && renderer != nullptr) {
            // No frame ran (paused, or the end): the picture is drawn again for the label;
            // nothing moved, so the game sees no change.
            UpdateOverlay(world, paused, speed, endedFor >= 0.0);
            renderer->Render(world);
            window.SwapBuffers();
        } else {
            // With nothing to run or draw, a short sleep keeps the loop from using a whole
            // processor core while keys still respond quickly.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // `endedFor` is still negative only if the loop was left before Step ran out of frames;
    // leaving during the closing wait counts as a full playback.
    if (endedFor < 0.0) {
        // Left before the end: where it got to, with nothing to compare.
        stopped = true;
        Report(world, false);
    }
    return code;
}

void ReplayPlayback::MakeOverlay(engine::World& world) {
    // A canvas of its own above the game's, holding nothing that takes pointer hits.
    engine::GameObject& root = world.CreateObject("Replay Viewer");
    // Kept across scene loads, so that the label lasts through a replay that changes scenes.
    world.DontDestroyOnLoad(root);
    root.AddComponent<engine::Canvas>()->sortOrder = 2000;
    engine::GameObject& bar = world.CreateObject("Bar", &root.transform());
    auto* rect = bar.AddComponent<engine::UiRect>();
    // Bottom centre: the battle's own panels hold the corners and the top.
    rect->anchorMin = rect->anchorMax = rect->pivot = {0.5f, 0.0f};
    rect->anchoredPosition = {0.0f, 12.0f};
    rect->sizeDelta = {430.0f, 70.0f};
    auto* panel = bar.AddComponent<engine::Panel>();
    panel->color = {0.05f, 0.06f, 0.08f, 0.72f};
    panel->cornerRadius = 10.0f;
    panel->raycastTarget = false;
    // Places a line from the top left of the bar. It starts 14 in and is 410 wide, ending at 424
    // of the bar's 430.
    const auto line = [&](const char* name, float y, int size, glm::vec4 color) {
        engine::GameObject& object = world.CreateObject(name, &bar.transform());
        auto* r = object.AddComponent<engine::UiRect>();
        r->anchorMin = r->anchorMax = r->pivot = {0.0f, 1.0f};
        r->anchoredPosition = {14.0f, y};
        r->sizeDelta = {410.0f, static_cast<float>(size) + 8.0f};
        auto* text = object.AddComponent<engine::Text>();
        text->fontSize = size;
        text->bold = size > 20;
        text->color = color;
        text->raycastTarget = false;
        return text;
    };
    // The two lines fit the bar's height of 70: the first spans 8 to 40 (24 + 8 high), the second
    // 42 to 66 (16 + 8 high). Larger fonts need new offsets.
    label_ = line("State", -8.0f, 24, {1.0f, 0.82f, 0.3f, 1.0f});
    hint_ = line("Keys", -42.0f, 16, {0.85f, 0.88f, 0.92f, 1.0f});
    hint_->SetText("Space pause   Up/Down speed   Esc leave");
}

void ReplayPlayback::UpdateOverlay(engine::World& world, bool paused, float speed, bool ended) {
    engine::Text* label = label_.get();
    // There is no label unless MakeOverlay has run, and then there is nothing to update.
    if (label == nullptr) {
        return;
    }
    const std::string times =
        Clock(world.time().unscaledTime() - startTime_) + " / " + Clock(totalSeconds_);
    // The end takes precedence over a pause. At 2x, 65 s into a replay of 200 s, the label closes
    // with "2x   01:05 / 03:20".
    const std::string state = ended    ? "REPLAY   END"
                              : paused ? "REPLAY   PAUSED"
                                       : "REPLAY   \u25B6 " + SpeedText(speed);
    label->SetText(state + "   " + times);
}
