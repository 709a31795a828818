#include "battle/ScoreManager.h"

#include "cameras/Camera_Distance_CS.h"
#include "platform/ui/Button.h"
#include "platform/ui/PanelAnimation.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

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
        .Op("TakeDamage", &ScoreManager::TakeDamage)
        .Op("ShowPlayerDamageHUD", &ScoreManager::ShowPlayerDamageHUD)
        .Op("AddDamage", &ScoreManager::AddDamage)
        .Op("AddKillCount", &ScoreManager::AddKillCount)
        .Op("GameWin", &ScoreManager::GameWin)
        .Op("GameOver", &ScoreManager::GameOver)
        .Op("OkButtonClicked", &ScoreManager::OkButtonClicked);
}

void ScoreManager::Awake() {
    instance = this;
}
void ScoreManager::Update() {}
void ScoreManager::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}
void ScoreManager::SetTankCountAndText(int count) {
    tankCount = count;
}
void ScoreManager::EnemyTankDied() {}
void ScoreManager::InitPlayerHpBar(float maxHp, const std::string& tankName,
                                   Halvard::Gearwork::Camera_Distance_CS* camera) {
    (void)maxHp;
    (void)tankName;
    cameraCS = camera;
}
void ScoreManager::SetHpText(float hp) {
    (void)hp;
}
void ScoreManager::TakeDamage(int damage) {
    (void)damage;
}
void ScoreManager::ShowDamageHUD(int damage) {
    (void)damage;
}
void ScoreManager::ShowPlayerDamageHUD(int damage) {
    (void)damage;
}
void ScoreManager::AddDamage(int damage) {
    (void)damage;
}
void ScoreManager::AddKillCount() {}
void ScoreManager::GameWin() {}
void ScoreManager::GameOver() {}
engine::Routine ScoreManager::CaculateScore(int baseReward) {
    (void)baseReward;
    co_return;
}
engine::Routine ScoreManager::CaculateOver() {
    co_return;
}
void ScoreManager::OkButtonClicked() {}
