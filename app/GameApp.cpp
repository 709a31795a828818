#include "GameApp.h"

#include "ReplayPlayback.h"
#include "ReplaySession.h"
#include "ViewerControls.h"
#include "ai/AIDebugView.h"
#include "ai/Difficulty.h"
#include "ai/SpectatorStats.h"
#include "battle/GameManager.h"
#include "combat/SimpleTankStatus.h"
#include "core/PassID.h"
#include "game/GameTypes.h"
#include "input/InputSettings.h"
#include "platform/ads/HouseAdsService.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/audio/SoundBankSynth.h"
#include "platform/core/JoiningThread.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Utf8.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/render/FreeCamera.h"
#include "platform/render/Light.h"
#include "platform/render/OffscreenContext.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/scene/LayerTable.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/scene/World.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <thread>

namespace {

constexpr double kHeadlessFrame = 1.0 / 60.0;
constexpr double kDefaultHeadlessSeconds = 10.0;
constexpr int kShotWidth = 1280;
constexpr int kShotHeight = 720;

// The scene a battle is fought in: the one --tank and --no-enemy start directly.
constexpr const char* kBattleScene = "02GameScene";
// The objects that outlive scenes are a handful; a longer list is a broken file.
constexpr size_t kMaxPersistentTemplates = 64;
// The tank catalogue in the assets folder: {"tanks": [one entry per tank id, in order]}.
constexpr const char* kTankCatalogue = "tanks.json";

// "a, b, c" of the scene files in the assets folder.
std::string SceneList(const engine::TemplateLibrary& library) {
    std::string list;
    for (const std::string& name : library.SceneNames()) {
        list += (list.empty() ? "" : ", ") + name;
    }
    return list.empty() ? "none found" : list;
}

// The renderer starts at the level measured to suit this kind of device until the game's
// quality settings apply theirs. For measuring, $TANKBATTLE_QUALITY (low, medium, high) and
// $TANKBATTLE_RENDER_SCALE (0.25 to 1, or "auto") hold a level whatever the settings say.
void ConfigureRenderer(engine::Renderer& renderer) {
    renderer.SetQuality(static_cast<int>(renderer.recommendedQuality()));
    if (const char* q = std::getenv("TANKBATTLE_QUALITY"); q != nullptr && *q != '\0') {
        const std::string name(q);
        renderer.HoldQuality(name == "low" || name == "0"      ? 0
                             : name == "medium" || name == "1" ? 1
                                                               : 2);
    }
    if (const char* s = std::getenv("TANKBATTLE_RENDER_SCALE"); s != nullptr && *s != '\0') {
        if (std::string(s) == "auto") {
            renderer.SetAutoRenderScale(true);
        } else {
            renderer.HoldRenderScale(std::strtof(s, nullptr));
        }
    }
}

}  // namespace

GameApp::GameApp(LaunchOptions options) : options_(std::move(options)) {}

GameApp::~GameApp() {
    // The recording lets go of the world, and the world goes before the store: its
    // components may still write preferences as they go.
    session_.reset();
    world_.reset();
    if (prefs_) {
        prefs_->SaveIfDirty();
    }
}

bool GameApp::Boot(std::string& error) {
    // The sound bank takes the better part of a second of processor time to synthesise: it
    // builds while the files load, the window opens and the services start, yielding to
    // them (on two cores it would hold the window back by a third of a second), and is
    // ready before anything that plays it is made.
    engine::JoiningThread synth(
        [] { engine::SoundBankSynth::BuildAllInBackground(engine::ClipLibrary::Global()); });
    RegisterGameTypes(engine::TypeRegistry::Global());
    assets_ = FindAssetsFolder(options_.assetsDir);

    if (!OpenReplay(error)) {
        return false;
    }
    if (!options_.scenarioFile.empty()) {
        scenario_ = Scenario::Load(options_.scenarioFile, error);
        if (!scenario_) {
            return false;
        }
    }

    // A replay runs on the preferences it recorded; a scenario or a spectator battle never
    // touches the player's saved progress unless a file is named.
    if (playback_) {
        prefs_ = playback_->MakePrefs();
    } else if ((scenario_ || options_.spectate) && options_.prefsPath.empty()) {
        prefs_ = std::make_unique<engine::PreferenceStore>();
    } else {
        const char* given = options_.prefsPath.empty() ? nullptr : options_.prefsPath.c_str();
        prefs_ =
            std::make_unique<engine::PreferenceStore>(engine::PreferenceStore::DefaultPath(given));
    }
    if (scenario_) {
        for (const auto& [key, value] : scenario_->prefs) {
            prefs_->SetInt(key, value);
        }
    }
    // The input mode asked for on the command line holds from now on.
    if (!options_.inputMode.empty()) {
        InputSettings::Remember(*prefs_, options_.inputMode == "touch");
    }
    // So does the difficulty.
    if (const auto level = Difficulty::IndexOf(options_.difficulty)) {
        prefs_->SetInt(Difficulty::kPrefKey, *level);
    }

    // The game's start-up settings: the launch scene and what it brings along.
    std::string reason;
    auto game = engine::Json::ParseFile(assets_ / "game.json", reason);
    const engine::Value* launch = game ? game->Find("launchScene") : nullptr;
    const engine::Value* persistent = game ? game->Find("persistentTemplates") : nullptr;
    if (!game || launch == nullptr || !launch->isString() || persistent == nullptr ||
        !persistent->isArray()) {
        error = game ? (assets_ / "game.json").string() +
                           ": needs \"launchScene\" and \"persistentTemplates\""
                     : reason;
        return false;
    }
    if (persistent->asArray().size() > kMaxPersistentTemplates) {
        error = (assets_ / "game.json").string() + ": more than " +
                std::to_string(kMaxPersistentTemplates) + " \"persistentTemplates\"";
        return false;
    }
    // The layer names and the project-wide layer pairs, before any data or world uses them.
    if (!engine::LayerTable::Global().Load(*game, reason)) {
        error = (assets_ / "game.json").string() + ": " + reason;
        return false;
    }

    uint64_t seed = options_.seed;
    if (scenario_ && scenario_->seed && !options_.seedGiven) {
        seed = *scenario_->seed;
    }
    seed_ = seed;
    world_ = std::make_unique<engine::World>(
        engine::WorldOptions{.seed = seed, .assetsRoot = assets_, .prefs = prefs_.get()});
    world_->screen().version = TB_VERSION;

    if (!CreateGraphics(error)) {
        return false;
    }
    // Services in frame order: physics in the steps; input, then the UI that routes it;
    // tweens after Update; drawing, then sound.
    world_->AddSystem(std::make_unique<engine::PhysicsWorld>());
    input_ = &world_->AddSystem(std::make_unique<engine::Input>());
#ifdef __EMSCRIPTEN__
    // Touch first, known before the first scene wakes up: a battle opened straight from the
    // address picks its touch controls in its Awake.
    input_->SetMousePresent(BrowserHasFinePointer());
#endif
    world_->AddSystem(std::make_unique<engine::TweenManager>());
    // Advertising: the local house-ads service, its interstitials promoting the catalogue.
    engine::ads::HouseAdsSettings ads;
    ads.productFeed = assets_ / "tanks.json";
    for (const std::string& option : options_.ads) {
        if (!ads.Apply(option, reason)) {
            error = "--ads: " + reason;
            return false;
        }
    }
    world_->AddSystem(std::make_unique<engine::ads::HouseAdsService>(*world_, std::move(ads)));
    auto& ui = world_->AddSystem(std::make_unique<engine::UiSystem>(*world_));
    renderer_ = &world_->AddSystem(std::make_unique<engine::Renderer>(graphics_.get()));
    renderer_->SetOverlaySource(&ui);
    ConfigureRenderer(*renderer_);
    synth.join();
    engine::AudioOptions audio;
    audio.backend = options_.headless ? engine::AudioBackend::Null : engine::AudioBackend::Device;
    if (!options_.recordAudioFile.empty()) {
        // Mixed through the loopback device as game time passes, not heard.
        audio.backend = engine::AudioBackend::WaveFile;
        audio.wavePath = options_.recordAudioFile;
    }
    const auto& sound = world_->AddSystem(std::make_unique<engine::AudioSystem>(audio));
    if (audio.backend == engine::AudioBackend::WaveFile &&
        sound.backend() != engine::AudioBackend::WaveFile) {
        error = "--record-audio: the sound mix cannot be written to " + options_.recordAudioFile;
        return false;
    }
    // The AI debug view (F3) goes along through every scene.
    engine::GameObject& debug = world_->CreateObject("AI Debug View");
    debug.AddComponent<AIDebugView>();
    world_->DontDestroyOnLoad(debug);
    if (!StartRecording(error)) {
        return false;
    }

    std::string scene = launch->asString();
    if (scenario_) {
        scene = scenario_->scene;
    } else if (!options_.scene.empty()) {
        scene = options_.scene;
    }
    // Read and checked now, so that a broken scene file is one error line; the load below
    // finds it in the library.
    if (std::string reason; !world_->templates().FindScene(scene, reason)) {
        error = world_->templates().HasScene(scene)
                    ? reason
                    : ScenarioPlace("scene") + reason +
                          " (scenes: " + SceneList(world_->templates()) + ")";
        return false;
    }
    if (!CheckBattleSetup(scene, error)) {
        return false;
    }
    // Started directly in a later scene, the game still needs what the launch scene brings.
    if (scene != launch->asString()) {
        for (const engine::Value& name : persistent->asArray()) {
            auto templ = name.isString() ? world_->templates().FindTemplate(name.asString(), reason)
                                         : nullptr;
            if (!templ) {
                error = (assets_ / "game.json").string() + ": " +
                        (name.isString() ? reason : "template names must be strings");
                return false;
            }
            world_->Instantiate(*templ);
        }
    }
    if (!ApplyBattleSetup(error)) {
        return false;
    }
    BeforeFirstScene();
    if (!world_->LoadSceneNow(scene)) {
        error = "scene \"" + scene + "\" could not be loaded (see the log above)";
        return false;
    }
    if (options_.spectate) {
        SetUpSpectator();
    }
    if (ShowsViewer()) {
        AddViewer();
    }
    return true;
}

int GameApp::Run() {
    int logListener = 0;
    if (!options_.scenarioFile.empty()) {
        // Scenario output is JSON lines on stdout: log lines join the probes there.
        engine::Log::SetConsoleEnabled(false);
        logListener =
            engine::Log::AddListener([this](engine::LogLevel level, std::string_view text) {
                engine::Value::Object line;
                line["time"] =
                    world_ ? engine::Value(world_->time().timeAsDouble()) : engine::Value(0.0);
                line["level"] = engine::Value(engine::LogLevelName(level));
                line["log"] = engine::Value(text);
                ScenarioRunner::PrintLine(engine::Value(std::move(line)));
            });
    }
    std::string error;
    const bool booted = Boot(error);
    int code = 0;
    if (!booted) {
        std::cerr << "tankbattle: error: " << engine::Utf8::Repair(error) << "\n";
        code = 2;
    } else if (playback_) {
        code = RunReplay();
    } else if (options_.headless) {
        code = FinishRecording(RunHeadless());
    } else {
        code = FinishRecording(WatchReplays(RunWindowed()));
    }
    if (booted && spectator_) {
        PrintSpectatorSummary();
    }
    if (logListener != 0) {
        // What the world and the store log on the way out are JSON lines too. A recording
        // left by a boot that failed lets go of the world first.
        runner_.reset();
        session_.reset();
        world_.reset();
        if (prefs_) {
            prefs_->SaveIfDirty();
            prefs_.reset();
        }
        engine::Log::RemoveListener(logListener);
        engine::Log::SetConsoleEnabled(true);
    }
    return code;
}

int GameApp::RunHeadless() {
    engine::World& world = *world_;
    const bool shot = !options_.screenshotFile.empty();
    double seconds = scenario_          ? scenario_->duration
                     : options_.seconds ? *options_.seconds
                     : options_.frames  ? 0.0
                     : shot             ? options_.screenshotAt + kHeadlessFrame
                                        : kDefaultHeadlessSeconds;
    bool shotTaken = false;
    const int64_t frames = options_.frames ? *options_.frames : -1;
    if (scenario_) {
        runner_ = std::make_unique<ScenarioRunner>(*scenario_, world, input_);
        // Probes due at time 0 see the scene as loaded, before the first frame.
        runner_->RunDueProbes();
    }
    for (int64_t frame = 0;; ++frame) {
        // Input due by now is queued for the coming frame; calls and messages run now.
        if (runner_) {
            runner_->ApplyDueEvents();
        }
        if (frames >= 0 && frame >= frames) {
            break;
        }
        if (frames < 0 && world.time().unscaledTime() >= seconds - 1e-9 && !NextBattle(seconds)) {
            break;
        }
        if (world.screen().quitRequested) {
            break;
        }
        BeforeFrame(static_cast<float>(kHeadlessFrame));
        world.Frame(static_cast<float>(kHeadlessFrame));
        AfterFrame();
        if (runner_) {
            runner_->RunDueProbes();
        }
        if (shot && !shotTaken && world.time().timeAsDouble() + 1e-9 >= options_.screenshotAt) {
            shotTaken = true;
            if (!SaveScreenshot()) {
                return 2;
            }
        }
    }
    if (shot && !shotTaken) {
        std::cerr << "tankbattle: error: the run ended before the screenshot time\n";
        return 2;
    }
    if (runner_) {
        if (const std::string failure = runner_->Finish(); !failure.empty()) {
            std::cerr << "tankbattle: error: " << engine::Utf8::Repair(options_.scenarioFile)
                      << ": the run failed: " << engine::Utf8::Repair(failure) << "\n";
            return 1;
        }
    }
    return 0;
}

bool GameApp::SaveScreenshot() {
    // The renderer logs why; this line says what it means for the run.
    if (renderer_->SaveScreenshot(options_.screenshotFile)) {
        return true;
    }
    std::cerr << "tankbattle: error: the screenshot was not written to "
              << engine::Utf8::Repair(options_.screenshotFile) << "\n";
    return false;
}

std::string GameApp::ScenarioPlace(const char* key) const {
    return scenario_ ? options_.scenarioFile + ": " + key + ": " : std::string();
}

bool GameApp::CheckBattleSetup(const std::string& scene, std::string& error) {
    tank_ = options_.tank ? options_.tank : scenario_ ? scenario_->tank : std::nullopt;
    noEnemy_ = options_.noEnemy || (scenario_ && scenario_->noEnemy);
    if (options_.spectate) {
        if (scene != kBattleScene) {
            error = "--spectate: a spectator battle needs the battle scene (" +
                    (scenario_ ? "\"scene\": \"" + std::string(kBattleScene) + "\""
                               : "--scene " + std::string(kBattleScene)) +
                    ")";
            return false;
        }
        if (noEnemy_) {
            error = "--spectate: a battle without enemies (" +
                    std::string(options_.noEnemy ? "--no-enemy" : "\"noEnemy\" in the scenario") +
                    ") has nothing to watch";
            return false;
        }
    }
    if (!tank_ && !noEnemy_) {
        return true;
    }
    const char* what = options_.tank ? "--tank" : options_.noEnemy ? "--no-enemy" : nullptr;
    const std::string place = what != nullptr ? std::string(what) + ": "
                                              : ScenarioPlace(scenario_->tank ? "tank" : "noEnemy");
    if (scene != kBattleScene) {
        error = place + "the battle set-up needs the battle scene (" +
                (scenario_ ? "\"scene\": \"" + std::string(kBattleScene) + "\""
                           : "--scene " + std::string(kBattleScene)) +
                ")";
        return false;
    }
    if (!tank_) {
        return true;
    }
    const std::filesystem::path file = assets_ / kTankCatalogue;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        error = place + "the tank catalogue " + file.string() + " is missing";
        return false;
    }
    std::string reason;
    auto catalogue = engine::Json::ParseFile(file, reason);
    const engine::Value* tanks = catalogue ? catalogue->Find("tanks") : nullptr;
    if (!catalogue || tanks == nullptr || !tanks->isArray()) {
        error = place + (catalogue ? file.string() + ": the tank catalogue needs a \"tanks\" array"
                                   : reason);
        return false;
    }
    const size_t count = tanks->asArray().size();
    if (static_cast<size_t>(*tank_) >= count) {
        error = place + "no tank " + std::to_string(*tank_) + " in " + file.string() +
                (count == 0 ? " (it lists no tanks)"
                            : " (tank ids 0 to " + std::to_string(count - 1) + ")");
        return false;
    }
    return true;
}

bool GameApp::ApplyBattleSetup(std::string& error) {
    if (!tank_ && !noEnemy_) {
        return true;
    }
    if (PassID::instance == nullptr) {
        error = (assets_ / "game.json").string() +
                ": no PassID among the persistent templates to carry the battle set-up";
        return false;
    }
    if (tank_) {
        PassID::instance->selectTankId = *tank_;
    }
    PassID::instance->isNoEnemy = noEnemy_;
    return true;
}

bool GameApp::CreateGraphics(std::string& error) {
    if (graphics_ || (options_.headless && options_.screenshotFile.empty())) {
        // Headless without pictures: the renderer still works out visibility. A window
        // stays for the worlds that follow (a battle watched from the menu).
        return true;
    }
    // A replay is shown at the size it was recorded at: the game must see the same screen.
    const int width = playback_ ? playback_->header().screen.width : kShotWidth;
    const int height = playback_ ? playback_->header().screen.height : kShotHeight;
    if (options_.headless) {
        graphics_ =
            engine::OffscreenContext::Create(width, height, engine::GraphicsApi::OpenGL33, &error);
        if (!graphics_) {
            error = "no offscreen rendering for the screenshot: " + error;
            return false;
        }
        return true;
    }
    engine::WindowOptions windowOptions;
    windowOptions.title = "Tank Battle";
    windowOptions.fullScreen = options_.fullScreen;
    if (playback_) {
        windowOptions.width = width;
        windowOptions.height = height;
    }
    auto window = engine::Window::Create(windowOptions, &error);
    if (!window) {
        error = "cannot open a window (" + error + "); try --headless";
        return false;
    }
    // The sky of the first scene at once, before shaders, meshes and sounds are made.
    const engine::RenderSettings sky;
    window->ShowBackdrop(sky.skyTopColor, sky.skyHorizonColor);
    window_ = window.get();
    graphics_ = std::move(window);
    if (!playback_ && !engine::Input::StartGamepads()) {
        engine::Log::Warning("Input: no game controller support here");
    }
    return true;
}

void GameApp::SetUpSpectator() {
    // The player's own camera steps aside for a free one high over the battlefield.
    if (GameManager* manager = GameManager::instance;
        manager != nullptr && !manager->tankList.empty() && manager->tankList.front()) {
        SimpleTankStatus& player = *manager->tankList.front();
        std::vector<engine::Camera*> cameras;
        player.gameObject().GetComponentsInChildren(cameras);
        for (engine::Camera* camera : cameras) {
            camera->SetEnabled(false);
            if (camera->gameObject().CompareTag("MainCamera")) {
                camera->gameObject().SetTag("Untagged");
            }
        }
    }
    engine::GameObject& holder = world_->CreateObject("Spectator");
    spectator_ = holder.AddComponent<SpectatorStats>();
    engine::GameObject& view = world_->CreateObject("Spectator Camera", &holder.transform());
    view.SetTag("MainCamera");
    view.transform().SetPosition({0.0f, 110.0f, -190.0f});
    view.transform().SetEulerAngles({32.0f, 0.0f, 0.0f});
    auto* camera = view.AddComponent<engine::Camera>();
    camera->farClipPlane = 900.0f;
    spectatorCamera_ = view.AddComponent<engine::FreeCamera>();
    spectatorCamera_->moveSpeed = 30.0f;
}

void GameApp::PrintSpectatorSummary() {
    engine::Value summary = spectator_->Summary();
    summary.asObject()["seed"] = engine::Value(seed_);
    const std::string line = engine::Json::Write(summary);
    if (runner_) {
        ScenarioRunner::PrintLine(summary);
    } else {
        std::cout << line << std::endl;
    }
}

void GameApp::AddViewer() {
    // Shown for a scene named on the command line: frame rate, F10 to quit, and a free
    // camera with a sun when the scene has no camera of its own.
    engine::GameObject& overlay = world_->CreateObject("Viewer");
    overlay.SetActive(false);
    overlay.AddComponent<engine::Canvas>()->sortOrder = 1000;
    auto* controls = overlay.AddComponent<ViewerControls>();
    engine::GameObject& fps = world_->CreateObject("Fps", &overlay.transform());
    auto* rect = fps.AddComponent<engine::UiRect>();
    rect->anchorMin = rect->anchorMax = rect->pivot = {1.0f, 0.0f};
    rect->anchoredPosition = {-12.0f, 8.0f};
    rect->sizeDelta = {160.0f, 32.0f};
    auto* text = fps.AddComponent<engine::Text>();
    text->fontSize = 22;
    text->alignment = engine::TextAnchor::LowerRight;
    text->raycastTarget = false;
    text->color = {1.0f, 1.0f, 1.0f, 0.9f};
    controls->label = text;
    controls->camera = spectatorCamera_;
    if (engine::Camera::Main(*world_) == nullptr) {
        engine::GameObject& viewer = world_->CreateObject("Viewer Camera", &overlay.transform());
        viewer.SetTag("MainCamera");
        viewer.transform().SetPosition({0.0f, 6.0f, -14.0f});
        viewer.transform().SetEulerAngles({18.0f, 0.0f, 0.0f});
        viewer.AddComponent<engine::Camera>();
        controls->camera = viewer.AddComponent<engine::FreeCamera>();
        engine::GameObject& sun = world_->CreateObject("Viewer Sun", &overlay.transform());
        sun.transform().SetEulerAngles({50.0f, -30.0f, 0.0f});
        sun.AddComponent<engine::Light>();
    }
    overlay.SetActive(true);
}

int GameApp::RunWindowed() {
#ifdef __EMSCRIPTEN__
    return RunInBrowser();
#endif
    engine::World& world = *world_;
    engine::Window& window = *window_;
    window.SetEventHandler([this](const void* event) {
        input_->HandleSdlEvent(event, world_->screen().width, world_->screen().height);
    });
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    const char* uncappedVar = std::getenv("TANKBATTLE_UNCAPPED");
    const bool uncapped = uncappedVar != nullptr && std::string(uncappedVar) == "1";
    bool shotTaken = options_.screenshotFile.empty();
    for (int64_t frame = 0; !world.screen().quitRequested; ++frame) {
        if ((options_.frames && frame >= *options_.frames) ||
            (options_.seconds && world.time().unscaledTime() >= *options_.seconds)) {
            break;
        }
        window.PollEvents();
        if (window.closeRequested()) {
            break;
        }
        window.UpdateScreen(world.screen());
        const auto now = Clock::now();
        const float delta = std::chrono::duration<float>(now - last).count();
        last = now;
        BeforeFrame(delta);
        world.Frame(delta);
        AfterFrame();
        if (WatchRequested()) {
            break;
        }
        if (!shotTaken && world.time().timeAsDouble() >= options_.screenshotAt) {
            // Read back before the swap: afterwards the back buffer is undefined.
            shotTaken = true;
            if (!SaveScreenshot()) {
                return 2;
            }
        }
        window.SwapBuffers();
        // Without vsync a target frame rate holds the loop back (not while measuring).
        const int target = world.time().targetFrameRate();
        if (target > 0 && !uncapped) {
            std::this_thread::sleep_until(last + std::chrono::duration<double>(1.0 / target));
        }
    }
    return 0;
}
