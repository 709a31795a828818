/*
 * Keeps a tank's hit points and carries each hit through to the HUD, the health bar, the AI and
 * finally death. Start fills the hit points and splits tanks into the player's, shown on the HUD,
 * and all others, shown on a floating bar. TakeDamge then either subtracts the damage and informs
 * those parties, or marks the tank dead and calls Die, which ends the game for the player or shuts
 * down and deregisters another tank. The flag isAlive makes death happen once per tank through
 * TakeDamge.
 */
#include "combat/SimpleTankStatus.h"

#include "ai/AI.h"
#include "battle/GameManager.h"
#include "battle/ScoreManager.h"
#include "cameras/Camera_Distance_CS.h"
#include "combat/SimpleTank.h"
#include "combat/SimpleTurret.h"
#include "core/Constants.h"
#include "core/Layers.h"
#include "core/PassID.h"
#include "input/Haptics.h"
#include "input/MobileInput.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/scene/World.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/HealthBar.h"
#include "vehicle/Tank_ID_Control_CS.h"

void SimpleTankStatus::DeclareFields(engine::FieldList<SimpleTankStatus>& f) {
    f("fullHP", &SimpleTankStatus::fullHP)("reloadTime", &SimpleTankStatus::reloadTime)(
        "currentHP", &SimpleTankStatus::currentHP)("selfAI", &SimpleTankStatus::selfAI)(
        "simpleTank", &SimpleTankStatus::simpleTank)("explosionEffect",
                                                     &SimpleTankStatus::explosionEffect)(
        "mainBody", &SimpleTankStatus::mainBody)("isAlive", &SimpleTankStatus::isAlive)(
        "healthBar", &SimpleTankStatus::healthBar)(
        "tankIDControl", &SimpleTankStatus::tankIDControl)("isPlayer", &SimpleTankStatus::isPlayer)(
        "attackEnemy", &SimpleTankStatus::attackEnemy)(
        "simpleTurret", &SimpleTankStatus::simpleTurret)("cameraCS", &SimpleTankStatus::cameraCS)(
        "hitByPlayerCount", &SimpleTankStatus::hitByPlayerCount)("damageByPlayer",
                                                                 &SimpleTankStatus::damageByPlayer);
}

void SimpleTankStatus::Start() {
    tankIDControl = GetComponent<Halvard::Gearwork::Tank_ID_Control_CS>();
    if (tankIDControl) {
        isPlayer = tankIDControl->isPlayer;
        currentHP = fullHP;
        if (isPlayer) {
            const int tankId = PassID::instance != nullptr ? PassID::instance->selectTankId : 0;
            // The upgrade must come before the hit points and the HUD bar are filled from fullHP:
            // 750 at level 2 becomes 950. Without a PassID the level of tank 0 is used.
            fullHP += 100 * prefs().GetInt(Constants::PerTank(Constants::HpLevel, tankId), 0);
            currentHP = fullHP;
            simpleTurret = GetComponentInChildren<SimpleTurret>();
            // A camera that is already assigned is kept; the lookup by path only fills a gap.
            if (!cameraCS) {
                if (engine::Transform* camera =
                        transform().Find("MainBody/Look_At_Point/Main Camera")) {
                    cameraCS =
                        camera->gameObject().GetComponent<Halvard::Gearwork::Camera_Distance_CS>();
                }
            }
            if (ScoreManager::instance != nullptr) {
                ScoreManager::instance->InitPlayerHpBar(static_cast<float>(fullHP),
                                                        gameObject().name(), cameraCS.get());
            }
            // The player's hit points are shown by the HUD, not by a floating bar.
            return;
        }
    }
    // Reached by tanks without a Tank_ID_Control_CS as well as by those whose control is not the
    // player's.
    isPlayer = false;
    currentHP = fullHP;
    healthBar = GetComponentInChildren<engine::HealthBar>();
    if (healthBar) {
        engine::Camera* camera =
            GameManager::instance != nullptr ? GameManager::instance->mainCamera.get() : nullptr;
        healthBar->SetCamera(camera);
        healthBar->SetMaxValue(fullHP);
        healthBar->SetValue(currentHP);
    }
}

void SimpleTankStatus::TakeDamge(int damage, SimpleTankStatus& enemyTank) {
    if (!isAlive) {
        return;
    }
    attackEnemy = &enemyTank;
    ScoreManager* hud = ScoreManager::instance;
    if (isPlayer) {
        Haptics::Pulse(world(), Haptics::Kind::Hit);
    }
    // Damage equal to the remaining points is lethal: 175 against 175 left kills, while 174 leaves
    // 1.
    if (damage < currentHP) {
        currentHP -= damage;
        if (isPlayer) {
            if (hud != nullptr) {
                hud->TakeDamage(damage);
            }
            return;
        }
        // A wandering AI turns on whoever hit it at the first surviving hit; in other states only
        // the player's repeated hits, counted below, change its target.
        if (selfAI && selfAI->aiState == AIState::Wander) {
            selfAI->SetTarget(enemyTank);
        }
        // Hits between other tanks update the bar at once and stop here, so they neither count
        // towards the player's totals nor reach the HUD.
        if (!enemyTank.isPlayer) {
            if (healthBar) {
                healthBar->SetValue(currentHP);
            }
            return;
        }
        hitByPlayerCount += 1;
        damageByPlayer += damage;
        // This hit is already included. Three hits of 175 make 525 and pass the damage limit,
        // while weaker hits pass on the fourth by count.
        if ((hitByPlayerCount > 3 || damageByPlayer > 500) && selfAI) {
            selfAI->SetTarget(enemyTank);
        }
        if (hud != nullptr) {
            hud->ShowPlayerDamageHUD(damage);
        }
        if (healthBar) {
            engine::HealthBar* bar = healthBar.get();
            // The bar moves from the value it shows to the hit points already lowered above; only
            // the display lags behind.
            engine::Tweens(world()).Int(
                *bar, [bar] { return bar->value(); }, [bar](int v) { bar->SetValue(v); }, currentHP,
                0.5f);
        }
        return;
    }
    // A lethal hit reports the hit points that were left, not the full damage.
    if (hud != nullptr) {
        if (isPlayer) {
            hud->TakeDamage(currentHP);
        } else if (enemyTank.isPlayer) {
            hud->ShowPlayerDamageHUD(currentHP);
            hud->AddKillCount();
        }
    }
    // Set before Die, so a further hit arriving while death is being handled returns at the top of
    // TakeDamge.
    isAlive = false;
    Die();
}

void SimpleTankStatus::Die() {
    if (isPlayer) {
        if (MobileInput::instance != nullptr) {
            MobileInput::instance->StopController();
        }
        if (explosionEffect) {
            explosionEffect->SetActive(true);
        }
        // A turret on the hull object takes precedence; the one found in Start is the fallback.
        SimpleTurret* turret = mainBody ? mainBody->GetComponent<SimpleTurret>() : nullptr;
        if (turret == nullptr) {
            turret = simpleTurret.get();
        }
        if (turret != nullptr) {
            turret->TankDie();
        }
        if (ScoreManager::instance != nullptr) {
            ScoreManager::instance->GameOver();
        }
        // The player's path ends here, so TankDieEvent, RemoveTank and EnemyTankDied concern other
        // tanks only.
        return;
    }
    GameManager* manager = GameManager::instance;
    if (manager != nullptr && manager->TankDieEvent.HasSubscribers()) {
        manager->TankDieEvent.Invoke();
    }
    if (healthBar) {
        healthBar->SetEnabled(false);
    }
    if (selfAI) {
        selfAI->StartDie();
    }
    if (simpleTank) {
        // Disabling the drive ends its per-frame updates, so it no longer hands torque to the
        // wheels.
        simpleTank->SetEnabled(false);
    }
    if (mainBody) {
        if (auto* body = mainBody->GetComponent<engine::Rigidbody>()) {
            // A kinematic body no longer answers to forces or impacts, so the wreck stays put.
            body->SetIsKinematic(true);
        }
        mainBody->SetLayer(Layers::Default);
    }
    if (explosionEffect) {
        explosionEffect->SetActive(true);
    }
    if (manager != nullptr) {
        manager->RemoveTank(*this);
    }
    if (ScoreManager::instance != nullptr) {
        // Reported whoever fired the last shot; the player's own kill count was settled in
        // TakeDamge.
        ScoreManager::instance->EnemyTankDied();
    }
}
