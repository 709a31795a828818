#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"
#include "platform/tween/TweenHandle.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>

namespace engine {
class Button;
class PanelAnimation;
class Slider;
class Text;
class UiRect;
}  // namespace engine
namespace Halvard::Gearwork {
class Camera_Distance_CS;
}

/// The battle HUD (player name and hit points, enemies left, damage dealt, kills, the two
/// damage pop-ups) and the battle end: win and loss panels, the scoring count-downs, the
/// pay-out into the wallet and the OK button back to the menu.
class ScoreManager : public engine::Component {
  public:
    /// The battle's HUD.
    static ScoreManager* instance;

    /// Enemy tanks still alive.
    int tankCount = 0;
    /// Shows tankCount.
    engine::Ref<engine::Text> tankCountText;
    /// Total damage dealt by the player, as counted so far.
    int allDamage = 0;
    /// The player's tank name.
    engine::Ref<engine::Text> nameText;
    /// The player's hit points; maximum = full hit points.
    engine::Ref<engine::Slider> playerHpBar;
    /// Current and maximum hit points, "current/max".
    engine::Ref<engine::Text> hpText;
    /// Pop-up for damage the player deals.
    engine::Ref<engine::Text> playerDamageHUD;
    /// Pop-up for damage the player takes.
    engine::Ref<engine::Text> damageHUD;
    /// Damage taken while damageHUD is showing.
    int currentDamge = 0;
    /// The gun's front sight, placed each frame by the player's turret.
    engine::Ref<engine::UiRect> frontSightRectTransform;
    /// Screen position of damageHUD at creation.
    glm::vec3 startDamagePos{0.0f};
    /// Colour of damageHUD at creation.
    glm::vec4 startDmageColor{1.0f};
    /// Shows allDamage.
    engine::Ref<engine::Text> damageText;
    /// Shows killCount.
    engine::Ref<engine::Text> killedText;
    /// Enemies destroyed by the player.
    int killCount = 0;
    /// The player's third-person camera.
    engine::Ref<Halvard::Gearwork::Camera_Distance_CS> cameraCS;
    /// Rise of the pop-ups in pixels: screen height × 55 / 1080.
    float flyHeight = 0.0f;

    /// The score being counted up; the number of coins paid.
    int score = 0;
    /// The win panel.
    engine::Ref<engine::PanelAnimation> gameWinTween;
    /// The loss panel; its child "Text" receives the rank.
    engine::Ref<engine::PanelAnimation> gameOverTween;
    /// Shows the base reward; carries its own PanelAnimation.
    engine::Ref<engine::Text> rewardCoinsText;
    /// The score panel, hidden until scoring starts.
    engine::Ref<engine::UiRect> scoreBackground;
    /// The damage-total block that slides into the score panel.
    engine::Ref<engine::UiRect> allDamageTran;
    /// The kill-count block that slides into the score panel.
    engine::Ref<engine::UiRect> killCountTran;
    /// Target place of the damage block; has a child "RateText".
    engine::Ref<engine::UiRect> allDamagePos;
    /// Target place of the kill block; has a child "RateText".
    engine::Ref<engine::UiRect> killCountPos;
    /// Coin picture of the score panel.
    engine::Ref<engine::UiRect> coinImage;
    /// Shows the score.
    engine::Ref<engine::Text> scoreText;
    /// Hidden until the pay-out is done.
    engine::Ref<engine::Button> okButton;
    /// Space ends the battle as a loss (a test key); off in the shipped battle, where Space
    /// fires the cannon.
    bool testKeys = true;

    static void DeclareFields(engine::FieldList<ScoreManager>& f);

    /// Sets the enemy count and shows it.
    void SetTankCountAndText(int count);
    /// One enemy fewer; at exactly 0 the battle is won.
    void EnemyTankDied();
    /// Shows the player's name and full hit points; keeps the camera for the battle end.
    void InitPlayerHpBar(float maxHp, const std::string& tankName,
                         Halvard::Gearwork::Camera_Distance_CS* camera);
    /// Shows the hit points as the bar slides.
    void SetHpText(float hp);
    /// The player lost `damage` hit points: the bar slides down and the pop-up shows.
    void TakeDamage(int damage);
    /// The pop-up for damage taken; a second hit while it shows adds to its number.
    void ShowDamageHUD(int damage);
    /// The player dealt `damage`: a pop-up flies from the front sight to the damage total.
    void ShowPlayerDamageHUD(int damage);
    /// Counts the dealt-damage total up by `damage`.
    void AddDamage(int damage);
    /// The player destroyed an enemy.
    void AddKillCount();

    /// The battle is won: win panel, then scoring from a base reward of 5000.
    void GameWin();
    /// The battle is lost: loss panel with the rank, then scoring from the rank's reward.
    void GameOver();
    /// The scoring routine (started by GameWin and GameOver).
    engine::Routine CaculateScore(int baseReward);
    /// The pay-out routine: pays the score, offers an interstitial ad, shows OK.
    engine::Routine CaculateOver();
    /// OK button: back to the start menu on tank selection.
    void OkButtonClicked();

  protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    struct ScoreRun;
    // Counts the damage total, then the kills, down into the score.
    void CountDown(const std::shared_ptr<ScoreRun>& run);

    engine::TweenHandle damageCountUp_;  // the running count-up of allDamage
    int damageTarget_ = 0;               // where it ends: every damage added so far
};
