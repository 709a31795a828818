/*
 * Drives the battle HUD and, when the battle ends, adds up the score and pays it out. During play,
 * hits and deaths arrive through the public methods, which update counters and start tweens on the
 * labels. EnemyTankDied starts GameWin when the last enemy falls; GameOver is the losing end. Both
 * start CaculateScore, which slides the totals into place and hands over to CountDown, which turns
 * damage and kills into score; CaculateOver then pays the coins and brings up the OK button. These
 * stages are chained by tween completions, and they share allDamage, killCount and score.
 */
#include "battle/ScoreManager.h"

#include "ads/AdManager.h"
#include "battle/GameManager.h"
#include "cameras/Camera_Distance_CS.h"
#include "core/DataManager.h"
#include "core/GameRoot.h"
#include "core/PassID.h"
#include "core/SoundManager.h"
#include "input/MobileInput.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/scene/World.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/MenuFocus.h"
#include "platform/ui/PanelAnimation.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// Also the length of the health bar's slide in TakeDamage, so the bar and the pop-up of a first
// hit finish together.
constexpr float kDamagePopupTime = 2.0f;
constexpr float kDealtRiseTime = 0.75f;
constexpr float kDealtFlyTime = 0.75f;
constexpr float kCountUpTime = 1.0f;
constexpr float kSlideTime = 1.2f;
constexpr float kScaleTime = 0.3f;
constexpr float kDamageCountDownTime = 3.0f;
// Shortest time between two coin sounds while the damage is counted down.
constexpr float kCoinSoundInterval = 0.15f;
constexpr int kWinReward = 5000;
constexpr int kKillReward = 300;

// General number format: whole values without a decimal point, else up to 7 digits.
std::string General(float value) {
    char buffer[32];
    // 100.0 becomes "100" and 87.5 becomes "87.5".
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
    return buffer;
}

// A missing label is skipped, so the counters go on working in a scene that lacks some of the
// texts.
void Show(engine::Text* label, const std::string& text) {
    if (label != nullptr) {
        label->SetText(text);
    }
}

engine::UiRect* RectOf(const engine::Component* component) {
    return component != nullptr ? component->GetComponent<engine::UiRect>() : nullptr;
}

// The screen position of an element's pivot; (0, 0, 0) when it has no rectangle.
glm::vec3 ScreenPosition(const engine::Component* component) {
    const engine::UiRect* rect = RectOf(component);
    return rect != nullptr ? rect->position() : glm::vec3(0.0f);
}

// Moves an element's pivot to a screen position, keeping its depth.
engine::TweenHandle MoveOnScreen(engine::World& world, engine::UiRect& rect, const glm::vec3& end,
                                 float duration) {
    // The two lambdas hold this plain pointer, so the element has to exist for as long as the
    // tween runs.
    engine::UiRect* r = &rect;
    return engine::Tweens(world).Vec3(
        rect, [r] { return r->position(); }, [r](const glm::vec3& p) { r->SetPosition(p); }, end,
        duration);
}

// Ranks up to 2 earn 3000, ranks 3 to 9 earn 500, and from rank 10 on there is nothing.
int RankReward(int rank) {
    if (rank <= 2) {
        return 3000;
    }
    return rank <= 9 ? 500 : 0;
}

}  // namespace

ScoreManager* ScoreManager::instance = nullptr;

void ScoreManager::DeclareFields(engine::FieldList<ScoreManager>& f) {
    f("tankCount", &ScoreManager::tankCount)("tankCountText", &ScoreManager::tankCountText)(
        "allDamage", &ScoreManager::allDamage)("nameText", &ScoreManager::nameText)(
        "playerHpBar", &ScoreManager::playerHpBar)("hpText", &ScoreManager::hpText)(
        "playerDamageHUD", &ScoreManager::playerDamageHUD)("damageHUD", &ScoreManager::damageHUD)(
        "currentDamge", &ScoreManager::currentDamge)("frontSightRectTransform",
                                                     &ScoreManager::frontSightRectTransform)(
        "startDamagePos", &ScoreManager::startDamagePos)(
        "startDmageColor", &ScoreManager::startDmageColor)("damageText", &ScoreManager::damageText)(
        "killedText", &ScoreManager::killedText)("killCount", &ScoreManager::killCount)(
        "cameraCS", &ScoreManager::cameraCS)("flyHeight", &ScoreManager::flyHeight)(
        "score", &ScoreManager::score)("gameWinTween", &ScoreManager::gameWinTween)(
        "gameOverTween", &ScoreManager::gameOverTween)("rewardCoinsText",
                                                       &ScoreManager::rewardCoinsText)(
        "scoreBackground", &ScoreManager::scoreBackground)("allDamageTran",
                                                           &ScoreManager::allDamageTran)(
        "killCountTran", &ScoreManager::killCountTran)("allDamagePos", &ScoreManager::allDamagePos)(
        "killCountPos", &ScoreManager::killCountPos)("coinImage", &ScoreManager::coinImage)(
        "scoreText", &ScoreManager::scoreText)("okButton", &ScoreManager::okButton)(
        "testKeys", &ScoreManager::testKeys);
    f.Op("SetTankCountAndText", &ScoreManager::SetTankCountAndText)
        .Op("EnemyTankDied", &ScoreManager::EnemyTankDied)
        .Op("SetHpText", &ScoreManager::SetHpText)
        .Op("TakeDamage", &ScoreManager::TakeDamage)
        .Op("ShowDamageHUD", &ScoreManager::ShowDamageHUD)
        .Op("ShowPlayerDamageHUD", &ScoreManager::ShowPlayerDamageHUD)
        .Op("AddDamage", &ScoreManager::AddDamage)
        .Op("AddKillCount", &ScoreManager::AddKillCount)
        .Op("GameWin", &ScoreManager::GameWin)
        .Op("GameOver", &ScoreManager::GameOver)
        .Op("OkButtonClicked", &ScoreManager::OkButtonClicked);
}

void ScoreManager::Awake() {
    instance = this;
    if (damageHUD) {
        // ShowDamageHUD moves the label and fades it out, so its resting place and colour are
        // saved here for the start of each new pop-up.
        startDamagePos = ScreenPosition(damageHUD.get());
        startDmageColor = damageHUD->color;
    }
    // The height is 55 pixels on a screen 1080 high and grows in proportion, for example 110
    // pixels at 2160. This replaces whatever value the field was given before.
    flyHeight = static_cast<float>(world().screen().height) * 55.0f / 1080.0f;
    if (okButton) {
        engine::MenuFocus::Mark(okButton->gameObject(), okButton.get());  // the result's OK
    }
}

void ScoreManager::OnDestroy() {
    // An instance that has already replaced this one keeps the static pointer.
    if (instance == this) {
        instance = nullptr;
    }
}

void ScoreManager::Update() {
    const engine::Input* input = world().GetSystem<engine::Input>();
    if (testKeys && input != nullptr && input->GetKeyDown(engine::Key::Space)) {
        GameOver();
    }
}

// ---- HUD ----

void ScoreManager::SetTankCountAndText(int count) {
    tankCount = count;
    Show(tankCountText.get(), std::to_string(tankCount));
}

void ScoreManager::EnemyTankDied() {
    tankCount -= 1;
    Show(tankCountText.get(), std::to_string(tankCount));
    // The test is for exactly 0, so the win starts on the step from 1 to 0. A further call takes
    // the count to -1 and does not start it again.
    if (tankCount == 0) {
        engine::Log::Info("游戏胜利！");
        GameWin();
    }
}

void ScoreManager::InitPlayerHpBar(float maxHp, const std::string& tankName,
                                   Halvard::Gearwork::Camera_Distance_CS* camera) {
    cameraCS = camera;
    // The instance suffix of a scene object's name starts with "(".
    Show(nameText.get(), tankName.substr(0, tankName.find('(')));
    Show(hpText.get(), General(maxHp) + "/" + General(maxHp));
    if (playerHpBar) {
        playerHpBar->SetMaxValue(maxHp);
        playerHpBar->SetValue(maxHp);
        // From here on the text follows the bar: a change of the bar's value, as in TakeDamage,
        // reaches SetHpText through this handler.
        playerHpBar->onValueChanged.Subscribe(*this, [this](float hp) { SetHpText(hp); });
    }
}

void ScoreManager::SetHpText(float hp) {
    // Called on every step of the bar's slide: formatted in place, no temporaries.
    if (!hpText) {
        return;
    }
    // Without a bar there is no known maximum, so the current value stands in on both sides, as in
    // "80/80".
    const float max = playerHpBar ? playerHpBar->maxValue() : hp;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.7g/%.7g", static_cast<double>(hp),
                  static_cast<double>(max));
    // Steps of the slide that round to the same digits leave the label untouched.
    if (hpText->text != buffer) {
        hpText->text.assign(buffer);
    }
}

void ScoreManager::TakeDamage(int damage) {
    if (playerHpBar) {
        engine::Slider* bar = playerHpBar.get();
        engine::TweenManager& tweens = engine::Tweens(world());
        // A slide still running jumps to its end before the next one starts.
        tweens.Kill(*bar, true);
        // The end is worked out from the bar's present value, which is why the old slide has to
        // finish first. From 100, a hit of 30 slides to 70; if a hit of 20 comes when the bar
        // shows 85, it jumps to 70 and slides on to 50. Starting from 85 would end at 65 and lose
        // part of the first hit.
        tweens.Float(
            *bar, [bar] { return bar->value(); }, [bar](float v) { bar->SetValue(v); },
            bar->value() - static_cast<float>(damage), kDamagePopupTime);
    }
    ShowDamageHUD(damage);
}

void ScoreManager::ShowDamageHUD(int damage) {
    if (!damageHUD) {
        return;
    }
    engine::Text* label = damageHUD.get();
    // The label's active state is the sign that a pop-up is running. Hits of 40 and 25 in one run
    // show as "-65".
    if (label->gameObject().activeSelf()) {
        // A second hit while the pop-up shows raises its number; the animation goes on.
        currentDamge += damage;
        label->SetText("-" + std::to_string(currentDamge));
        return;
    }
    currentDamge = damage;
    label->SetText("-" + std::to_string(currentDamge));
    label->gameObject().SetActive(true);
    engine::UiRect* rect = RectOf(label);
    if (rect != nullptr) {
        rect->SetPosition(startDamagePos);
    }
    // The last run faded the alpha to 0, so without this the next pop-up would be invisible.
    label->color = startDmageColor;
    engine::TweenManager& tweens = engine::Tweens(world());
    tweens.Float(
        *label, [label] { return label->color.a; }, [label](float a) { label->color.a = a; }, 0.0f,
        kDamagePopupTime);
    if (rect != nullptr) {
        const glm::vec3 start = rect->position();
        // The move takes as long as the fade. Its completion clears the sum and hides the label,
        // and that makes the next hit start a new pop-up.
        MoveOnScreen(world(), *rect, start + glm::vec3(0.0f, flyHeight, 0.0f), kDamagePopupTime)
            .OnComplete([this, label] {
                currentDamge = 0;
                label->gameObject().SetActive(false);
            });
    }
}

void ScoreManager::ShowPlayerDamageHUD(int damage) {
    // Each way out of this method adds the damage to the total once: at once when no pop-up can
    // fly, otherwise at the end of the flight.
    if (!frontSightRectTransform || frontSightRectTransform->z < 0.0f || !playerDamageHUD) {
        // The hit point lies behind the camera: no pop-up, only the total.
        AddDamage(damage);
        return;
    }
    engine::Text* label = playerDamageHUD.get();
    engine::UiRect* rect = RectOf(label);
    label->SetText("-" + std::to_string(damage));
    label->gameObject().SetActive(true);
    if (rect == nullptr) {
        AddDamage(damage);
        return;
    }
    const glm::vec3 sight = frontSightRectTransform->position();
    const glm::vec3 raised = sight + glm::vec3(0.0f, flyHeight, 0.0f);
    // The number starts one flyHeight above the sight and rises by another, so at a screen height
    // of 1080 it turns round 110 pixels above the sight.
    rect->SetPosition(raised);
    // The flight ends to the right of the damage total by a twentieth of the screen width, 96
    // pixels on a screen 1920 wide.
    const glm::vec3 total =
        ScreenPosition(damageText.get()) +
        glm::vec3(static_cast<float>(world().screen().width) * 0.05f, 0.0f, 0.0f);
    engine::TweenManager& tweens = engine::Tweens(world());
    engine::Sequence chain = tweens.CreateSequence(label);
    // The number rises as "-30", turns into "+30" and flies to the total. The damage is added only
    // on arrival, 1.5 seconds after the hit, so allDamage lags behind the shots by that long.
    chain
        .Append(
            MoveOnScreen(world(), *rect, raised + glm::vec3(0.0f, flyHeight, 0.0f), kDealtRiseTime))
        .AppendCallback([label, damage] { label->SetText("+" + std::to_string(damage)); })
        .Append(MoveOnScreen(world(), *rect, glm::vec3(total.x, total.y, rect->z), kDealtFlyTime)
                    .SetEase(engine::Ease::OutQuad))
        .AppendCallback([this, label, damage] {
            AddDamage(damage);
            label->gameObject().SetActive(false);
        });
}

void ScoreManager::AddDamage(int damage) {
    // Each count-up runs to the sum of every damage added so far: a count-up that took its
    // end from a half-counted total would lose the rest of the earlier hit.
    if (!damageCountUp_.IsActive()) {
        damageTarget_ = allDamage;
    }
    damageTarget_ += damage;
    damageCountUp_.Kill();
    damageCountUp_ = engine::Tweens(world()).Int(
        *this, [this] { return allDamage; },
        [this](int v) {
            allDamage = v;
            Show(damageText.get(), std::to_string(allDamage));
        },
        damageTarget_, kCountUpTime);
}

void ScoreManager::AddKillCount() {
    killCount += 1;
    Show(killedText.get(), std::to_string(killCount));
}

// ---- Battle end ----

void ScoreManager::GameWin() {
    // The managers are looked up through their static pointers and skipped when null, so the
    // result still runs in a scene without sound, touch input or a GameManager.
    if (SoundManager::instance != nullptr) {
        SoundManager::instance->PlayWin();
    }
    if (gameWinTween) {
        gameWinTween->Toggle();
    }
    if (cameraCS) {
        cameraCS->ResetZoom();
    }
    if (MobileInput::instance != nullptr) {
        MobileInput::instance->StopController();
    }
    // This marks the battle as ended as well as closing the menu, so the back key does nothing
    // during the result.
    if (GameManager::instance != nullptr) {
        GameManager::instance->CloseGamingMenu();
    }
    StartRoutine(CaculateScore(kWinReward));
}

void ScoreManager::GameOver() {
    if (SoundManager::instance != nullptr) {
        SoundManager::instance->PlayGameOver();
    }
    // The player is placed behind the enemies still alive: with 6 left he is ranked 7, sees "RANK
    // 7/20" and gets a base reward of 500.
    const int rank = tankCount + 1;
    if (gameOverTween) {
        if (engine::Transform* label = gameOverTween->transform().Find("Text")) {
            Show(label->gameObject().GetComponent<engine::Text>(),
                 "RANK " + std::to_string(rank) + "/20");
        }
        gameOverTween->Toggle();
    }
    if (cameraCS) {
        cameraCS->ResetZoom();
    }
    if (MobileInput::instance != nullptr) {
        MobileInput::instance->StopController();
    }
    if (GameManager::instance != nullptr) {
        GameManager::instance->CloseGamingMenu();
    }
    StartRoutine(CaculateScore(RankReward(rank)));
}

// The counters of one scoring run, shared by its tween callbacks.
struct ScoreManager::ScoreRun {
    int baseReward = 0;
    int tempAllDamage = 0;
    int tempKillCount = 0;
    int tempScore = 0;
    float timer = 0.0f;
    float soundScore = 0.0f;
};

namespace {

void PlayCoin() {
    if (SoundManager::instance != nullptr) {
        SoundManager::instance->PlayAddCoinSound();
    }
}

engine::TweenHandle ScaleTo1(engine::World& world, engine::Component* element) {
    // A missing element is replaced by a pause of the same length, so the steps after it keep
    // their timing.
    if (element == nullptr) {
        return engine::Tweens(world).CreateSequence().AppendInterval(kScaleTime);
    }
    return engine::Tweens(world).ScaleLocal(element->transform(), glm::vec3(1.0f), kScaleTime);
}

// Looks for a child by the name "RateText" and gives null when the block or the child is missing,
// which ScaleTo1 accepts.
engine::UiRect* RateText(engine::UiRect* block) {
    engine::Transform* child = block != nullptr ? block->transform().Find("RateText") : nullptr;
    return child != nullptr ? child->gameObject().GetComponent<engine::UiRect>() : nullptr;
}

}  // namespace

// Runs the result screen as far as the end of the slides; the scoring itself goes on from the
// completion callback. The reward is taken by value, so it survives the waits.
engine::Routine ScoreManager::CaculateScore(int baseReward) {
    co_await engine::WaitSeconds{0.5f};
    Show(rewardCoinsText.get(), "+" + std::to_string(baseReward));
    if (rewardCoinsText) {
        if (auto* panel = rewardCoinsText->GetComponent<engine::PanelAnimation>()) {
            panel->Toggle();
        }
    }
    co_await engine::WaitSeconds{1.0f};
    if (scoreBackground) {
        scoreBackground->gameObject().SetActive(true);
    }
    auto run = std::make_shared<ScoreRun>();
    run->baseReward = baseReward;
    engine::World& w = world();
    engine::Sequence slide = engine::Tweens(w).CreateSequence(this);
    // Adds one slide and one scaling step per total. The references it captures hold because it is
    // called only below, with no wait in between.
    auto slideInto = [&](engine::UiRect* block, engine::UiRect* place) {
        if (block != nullptr && place != nullptr) {
            slide.Append(MoveOnScreen(w, *block, place->position(), kSlideTime)
                             .SetEase(engine::Ease::OutQuad));
        } else {
            slide.AppendInterval(kSlideTime);
        }
        slide.Append(ScaleTo1(w, RateText(place)));
    };
    slideInto(allDamageTran.get(), allDamagePos.get());
    slideInto(killCountTran.get(), killCountPos.get());
    // The totals are read when the slides are done: damage pop-ups of the last shots are
    // still flying to the total when the battle ends, and their damage belongs to the score.
    slide.Append(ScaleTo1(w, coinImage.get())).OnComplete([this, run] {
        if (allDamage == 0) {
            // Nothing to count down: the base reward is the score and is paid.
            score = run->baseReward;
            Show(scoreText.get(), std::to_string(score));
            StartRoutine(CaculateOver());
            return;
        }
        CountDown(run);
    });
}

// Counts the damage down to 0 and then the kills, raising the score by what has been taken off.
// Both tweens change the real counters, so allDamage and killCount are used up afterwards and
// score holds the result.
void ScoreManager::CountDown(const std::shared_ptr<ScoreRun>& run) {
    run->tempAllDamage = allDamage;
    run->tempKillCount = killCount;
    run->tempScore = 0;
    run->timer = 0.0f;
    engine::TweenManager& tweens = engine::Tweens(world());
    engine::Sequence count = tweens.CreateSequence(this);
    count.Append(tweens
                     .Int(
                         *this, [this] { return allDamage; },
                         [this](int v) {
                             allDamage = v;
                             Show(damageText.get(), std::to_string(allDamage));
                         },
                         0, kDamageCountDownTime)
                     .OnUpdate([this, run] {
                         // Base reward plus the damage already taken off: with a base of 5000 and
                         // 1200 damage, the score is 5900 when 300 are left and 6200 at the end.
                         // That last value stays in tempScore as the starting point for the kills.
                         score = run->baseReward + run->tempAllDamage - allDamage;
                         run->tempScore = score;
                         run->timer += time().deltaTime();
                         // The score changes on nearly each frame, so the sound is limited by time
                         // and not by change.
                         if (run->timer >= kCoinSoundInterval) {
                             PlayCoin();
                             run->timer = 0.0f;
                         }
                         Show(scoreText.get(), std::to_string(score));
                     })
                     .OnComplete([this] {
                         // With kills to count, the second tween ends the run instead.
                         // CaculateOver pays out the coins, so it must be started once per battle.
                         if (killCount == 0) {
                             StartRoutine(CaculateOver());
                         }
                     }));
    run->soundScore = static_cast<float>(score);
    if (killCount < 1) {
        return;
    }
    // One second per kill, but no more than three: 2 kills take 2 seconds, and 7 kills take 3.
    const float killTime = static_cast<float>(std::clamp(run->tempKillCount, 0, 3));
    count.Append(tweens
                     .Int(
                         *this, [this] { return killCount; },
                         [this](int v) {
                             killCount = v;
                             Show(killedText.get(), std::to_string(killCount));
                         },
                         0, killTime)
                     .OnUpdate([this, run] {
                         // Each kill taken off adds 300. Starting from 6200 with 4 kills, the
                         // score is 3 * 300 + 6200 = 7100 when one is left and 7400 at the end.
                         score = (run->tempKillCount - killCount) * kKillReward + run->tempScore;
                         // The score moves in steps of a whole kill here, so a sound for each
                         // change gives about one coin per kill.
                         if (static_cast<float>(score) != run->soundScore) {
                             PlayCoin();
                             run->soundScore = static_cast<float>(score);
                         }
                         Show(scoreText.get(), std::to_string(score));
                     })
                     .OnComplete([this] { StartRoutine(CaculateOver()); }));
}

engine::Routine ScoreManager::CaculateOver() {
    DataManager* wallet = GameRoot::Instance != nullptr ? GameRoot::Instance->Data() : nullptr;
    if (wallet != nullptr) {
        // The coins are credited before the first wait, so neither the ad nor leaving the scene
        // can come between the player and the reward.
        wallet->AddCoins(score);
    }
    co_await engine::WaitSeconds{0.3f};
    // GameRoot is looked up again because the routine was suspended and the pointer may have
    // changed meanwhile.
    AdManager* ads = GameRoot::Instance != nullptr ? GameRoot::Instance->AdManager() : nullptr;
    // An ad that is not ready is skipped, and the button then appears without the extra second.
    if (ads != nullptr && ads->IsInterstitialAdReady()) {
        ads->ShowInterstitialAd();
        co_await engine::WaitSeconds{1.0f};
    } else {
        engine::Log::Info("广告没有加载完！");
    }
    if (okButton) {
        // The button is shown and given its handler only now, so it cannot leave the scene through
        // this class before the score has been paid.
        okButton->gameObject().SetActive(true);
        okButton->onClick.Subscribe(*this, [this] { OkButtonClicked(); });
    }
}

void ScoreManager::OkButtonClicked() {
    // The flag is set before the load is requested. Both managers are optional here, and the start
    // menu is loaded even when they are missing.
    if (PassID::instance != nullptr) {
        PassID::instance->isFirst = false;
    }
    world().LoadScene("01StartMenu");
    if (SoundManager::instance != nullptr) {
        SoundManager::instance->StopBgMusic();
    }
}
